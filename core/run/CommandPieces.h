#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The pieces of a stored command line, each run in turn, a failing one stopping the rest: the
// line is cut at each ";" that stands between two commands as a POSIX shell reads them, never
// at one inside single or double quotes, after a backslash, inside a grouping ("( ... )",
// "{ ...; }", "$( ... )", backquotes) or inside a compound command ("for ...; do ...; done",
// "while"/"until" ... "done", "if ...; then ...; fi", "case ... esac"). Such a ";" stays in its
// piece, which the command interpreter reads as written. Empty pieces (a trailing ";") are
// dropped; a line without such a ";" is one piece. Windows' cmd.exe reads only double quotes and
// parentheses so: there a backslash separates folders and a single quote is a letter.
enum class Shell { kPosix, kWindows };
#ifdef _WIN32
inline constexpr Shell kThisShell = Shell::kWindows;
#else
inline constexpr Shell kThisShell = Shell::kPosix;
#endif
std::vector<std::string> SplitCommandPieces(std::string_view line, Shell shell = kThisShell);

// The stored command line of `pieces`, each as written, joined by "; ": what SplitCommandPieces
// cuts into the same pieces again (a piece that holds a ";" of its own is cut there too).
std::string JoinCommandPieces(const std::vector<std::string>& pieces);

}  // namespace vantrel
