#include "run/CommandPieces.h"

#include <algorithm>

namespace vantrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that ends a word for the shell's reserved words: "for i in 1; do" has the words "for",
// "i", "in", "1", "do".
bool EndsWord(char c) {
  return IsBlank(c) || c == ';' || c == '&' || c == '|' || c == '(' || c == ')';
}

// The reserved words that open a compound command, and those that close one. A reserved word
// counts only where a command may begin: at the start, after ";", "&", "|", "(" or a newline, or
// after another reserved word ("then", "do", "else", ...), so that "echo done" closes nothing.
constexpr std::string_view kOpeners[] = {"for", "while", "until", "select", "if", "case", "{"};
constexpr std::string_view kClosers[] = {"done", "fi", "esac", "}"};
constexpr std::string_view kLeaders[] = {"then", "do", "else", "elif", "!", "time"};

template <std::size_t N>
bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

std::vector<std::string> SplitCommandPieces(std::string_view line, Shell shell) {
  const bool posix = shell == Shell::kPosix;
  std::vector<std::string> pieces;
  std::size_t piece_start = 0;
  // What is open at this point: '(' a parenthesis, 'k' a compound command. A ")" closes only a
  // parenthesis: in "case $x in a) ...;; esac" it ends a pattern.
  std::vector<char> open;
  bool command_start = true;  // a reserved word here would count
  const auto cut = [&](std::size_t end) {
    std::string_view piece = line.substr(piece_start, end - piece_start);
    if (piece.find_first_not_of(" \t\r\n") != std::string_view::npos) pieces.emplace_back(piece);
    piece_start = end + 1;
  };
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == '\\' && posix) {  // the next byte is taken as it is
      at += 2;
      command_start = false;
      continue;
    }
    if (c == '\'' && posix) {  // nothing is special up to the closing quote
      const std::size_t close = line.find('\'', at + 1);
      at = close == std::string_view::npos ? line.size() : close + 1;
      command_start = false;
      continue;
    }
    if (c == '"' || (c == '`' && posix)) {  // a backslash still escapes inside, for a POSIX shell
      std::size_t close = at + 1;
      while (close < line.size() && line[close] != c) {
        close += line[close] == '\\' && posix ? 2 : 1;
      }
      at = std::min(close + 1, line.size());
      command_start = false;
      continue;
    }
    if (c == '(') {  // "( ... )", "$( ... )", "$(( ... ))"
      open.push_back('(');
      ++at;
      command_start = true;
      continue;
    }
    if (c == ')') {
      if (!open.empty() && open.back() == '(') open.pop_back();
      ++at;
      command_start = !open.empty() && open.back() == 'k';  // after a case pattern
      continue;
    }
    if (c == ';' || c == '&' || c == '|' || c == '\n') {
      if (c == ';' && open.empty() && !(at + 1 < line.size() && line[at + 1] == ';')) cut(at);
      // ";;" ends a case branch: it is inside "case ... esac" and never cuts.
      at += (c == ';' && at + 1 < line.size() && line[at + 1] == ';') ? 2 : 1;
      command_start = true;
      continue;
    }
    if (IsBlank(c)) {
      ++at;
      continue;
    }
    // A word: up to the next blank or operator (quotes inside it are read on the next turns).
    std::size_t end = at + 1;
    while (end < line.size() && !EndsWord(line[end]) && line[end] != '\'' && line[end] != '"' &&
           line[end] != '`' && line[end] != '\\') {
      ++end;
    }
    if (!posix) {  // cmd.exe has no such reserved words
      at = end;
      continue;
    }
    const std::string_view word = line.substr(at, end - at);
    if (command_start && OneOf(word, kOpeners)) {
      open.push_back('k');
    } else if (command_start && OneOf(word, kClosers) && !open.empty() && open.back() == 'k') {
      open.pop_back();
    }
    command_start =
        command_start && (OneOf(word, kLeaders) || OneOf(word, kOpeners) || OneOf(word, kClosers));
    at = end;
  }
  cut(line.size());
  return pieces;
}

std::string JoinCommandPieces(const std::vector<std::string>& pieces) {
  std::string line;
  for (const std::string& piece : pieces) {
    if (!line.empty()) line += "; ";
    line += piece;
  }
  return line;
}

}  // namespace vantrel
