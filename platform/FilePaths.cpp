// The path texts of the program, the same code on every system; what differs follows
// kWindowsPaths.
#include <array>

#include "platform/FileSystem.h"

namespace vantrel::platform {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` must already be in lower case, since only `text` is folded.
bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::size_t LastPathSeparator(std::string_view path) {
  // Counts from the size down to 1 and looks at i - 1, because an unsigned index could not go
  // below zero to end the loop.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  // Reached only when there is no separator: "C:name" gives 1, while "C:\dir\name" has already
  // given 6.
  if (kWindowsPaths && path.size() >= 2 && path[1] == ':') return 1;
  return std::string_view::npos;
}

bool IsWindowsDeviceName(std::string_view name) {
  // The system looks at the part before the first dot, with trailing dots and blanks dropped.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
  for (std::string_view device : kPlain) {
    if (EqualsLowerAscii(base, device)) return true;
  }
  // The fourth character must be 1 to 9: "com1.txt" is cut to "com1" and matches, while "com0" and
  // "com10" do not.
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return EqualsLowerAscii(base.substr(0, 3), "com") || EqualsLowerAscii(base.substr(0, 3), "lpt");
}

bool IsPlainFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\0' || IsPathSeparator(c) || (kWindowsPaths && c == ':')) return false;
  }
  return !kWindowsPaths || !IsWindowsDeviceName(name);
}

bool IsRootedPath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path.front())) return true;
  return kWindowsPaths && path.size() >= 2 && path[1] == ':';
}

std::string WithTrailingDelimiter(std::string folder) {
  // back() needs a non-empty text, and a delimiter added to an empty one would turn it into the
  // root folder.
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += kPathDelimiter;
  return folder;
}

}  // namespace vantrel::platform
