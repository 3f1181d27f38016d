#pragma once

#include <optional>
#include <string>

// What the window asks of the desktop: the user's documents folder, the shell's "open" and the
// clipboard. Texts are UTF-8, the program's 8-bit text on this platform.
namespace vantrel::platform {

// The user's documents folder as the desktop names it; std::nullopt when it names none.
std::optional<std::string> DocumentsFolder();

// Hands `target` (a web address or a mailto: link) to the program the desktop uses for it.
// Nothing is reported when that fails.
void OpenWithDesktop(const std::string& target);

// Puts `text` on the clipboard as plain text.
void SetClipboardText(const std::string& text);

}  // namespace vantrel::platform
