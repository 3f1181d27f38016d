#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace vantrel {

struct LineLocation;

// The folders GNU make is working in, as its "make[1]: Entering directory '/src/lib'" and
// "Leaving directory" lines tell: a recursive make (`make -C lib`) runs the compilers there, so
// the relative file names they print are relative to that folder, not to the command's start
// directory. Under `make -j` the sub-makes of several folders run at once and their lines mix,
// so every folder entered and not yet left may be the one; ninja's "ninja: Entering directory
// `build'" (ninja -C, cmake --build) names its folder for the rest of the output. One object
// follows one command's output, line by line.
class MakeDirectories {
 public:
  // Takes note of `line` when it is one of make's directory lines. True when it was.
  bool Notice(std::string_view line);
  // Gives a relative file name of `place` that is named as the tool saw it the folders entered
  // and not yet left (LineLocation::folders), at most kMaxGiven, the most recently entered
  // first; leaves absolute names, names looked for under the source paths, and every place
  // outside such a folder alone.
  // make's own lines (`line`, "make[1]: *** [Makefile:2: all] Error 1") get only the folders
  // that their level of make entered.
  void Resolve(LineLocation& place, std::string_view line) const;

  static constexpr std::size_t kMaxGiven = 4;

 private:
  // Innermost last. A deque: at the depth limit the outermost is dropped for each folder
  // entered, in constant time.
  struct Entered {
    std::string folder;
    int level;  // make's: "make[2]" is 2
  };
  std::deque<Entered> folders_;
  std::string given_;  // what Resolve gives, made again when folders_ changes
};

}  // namespace vantrel
