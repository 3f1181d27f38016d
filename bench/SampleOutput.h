#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "filter/FilterRules.h"

namespace vantrel::bench {

// The six rules every benchmark filters with, as a rule file holds them: two lines kept, the
// continuation lines joined onto the line before, and the banner lines hidden. run.sh writes the
// same file.
inline constexpr std::string_view kSampleFilter =
    "# \"String to find\",position in line or 0 to be anwhere\n"
    "\"ERROR \",0,keepline\n"
    "\"WARNING \",0,keepline\n"
    "\"*** \",1,append,5,200\n"
    "\"Copyright\",0,delete\n"
    "\"COMPILER V\",0,delete\n"
    "\"ASSEMBLER V\",0,delete\n";

FilterRules SampleRules();

// Line `n` (from 0) of a compiler run's output, without its line end. The lines repeat in a
// cycle of 16: a banner and a copyright line, blank lines, "compiling ..." lines, long tool
// command lines (about 360 characters), error and warning lines with their "*** " continuation
// lines, a listing line and a summary. Over a cycle a line is about 100 bytes long, LF included.
// run.sh generates the very same lines with awk.
std::string SampleLine(std::size_t n);

// Whole sample lines, each ended by LF, until at least `min_bytes` are written.
std::string SampleOutput(std::size_t min_bytes);

}  // namespace vantrel::bench
