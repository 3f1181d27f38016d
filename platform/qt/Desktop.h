// The windows' contact with the desktop (platform/qt/), through Qt: the documents folder, the
// shell's open, the clipboard, starting a program detached, and the storage of window settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the window asks of the desktop: the user's documents folder, the shell's "open", the
// clipboard and starting a program. Texts are UTF-8, the program's 8-bit text on this platform.
namespace vantrel::platform {

// The user's documents folder as the desktop names it; std::nullopt when it names none.
std::optional<std::string> DocumentsFolder();

// Hands `target` (a web address, a mailto: link, or the absolute path of a file) to the program
// the desktop uses for it. Nothing is reported when that fails.
void OpenWithDesktop(const std::string& target);

// Puts `text` on the clipboard as plain text.
void SetClipboardText(const std::string& text);

// Whether `program` can be started: a path naming an executable file, or a name found on PATH.
bool IsInstalledProgram(const std::string& program);

// Starts `program` with `arguments` and does not wait for it. No shell is involved: each argument
// reaches the program exactly as given, whatever blanks, quotes or shell characters it holds. A
// program name without a path is looked up on PATH. False when the program could not be started
// (missing, not executable).
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace vantrel::platform
