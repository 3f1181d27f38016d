#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace vantrel {

struct LineLocation;

// The folder GNU make is working in, as its "make[1]: Entering directory '/src/lib'" and
// "Leaving directory" lines tell: a recursive make (`make -C lib`) runs the compilers there, so
// the relative file names they print are relative to that folder, not to the command's start
// directory. One object follows one command's output, line by line.
class MakeDirectories {
 public:
  // Takes note of `line` when it is one of make's directory lines. True when it was.
  bool Notice(std::string_view line);
  // Puts the folder make is in before a relative file name of `place` that is named as the
  // tool saw it; leaves absolute names, names looked for under the source paths, and every
  // place outside a make's folder alone.
  void Resolve(LineLocation& place) const;

 private:
  // Innermost last. A deque: at the depth limit the outermost is dropped for each folder
  // entered, in constant time.
  std::deque<std::string> folders_;
};

}  // namespace vantrel
