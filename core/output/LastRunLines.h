#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/OutputLog.h"

namespace vantrel {

// The output lines of the last run of the command titled `title` that the log holds: the
// child's lines (hidden ones included) after the last "Running Command: <title>" line, up to
// its "...Finished" or the next command's start; empty when the log holds no run of it. They
// are the lines as the log keeps them: a line that the command's filter changed (keep, cut,
// a line joined onto it) comes changed. The filter editor previews its rules on them.
std::vector<std::string> LastRunLines(const OutputLog& log, std::string_view title);

}  // namespace vantrel
