/*
 * Copies one run's output out of the log: a backward search finds the latest matching start, then
 * a forward pass collects the lines marked as error until the run ends.
 */
#include "output/LastRunLines.h"

namespace vantrel {

std::vector<std::string> LastRunLines(const OutputLog& log, std::string_view title) {
  constexpr std::string_view kStart = "Running Command: ";
  const auto is_start = [&](const OutputLog::Line& line) {
    return !line.error && line.text.starts_with(kStart);
  };
  // Without a match this stays log.size(), so the second loop never runs and the result is empty.
  std::size_t start = log.size();
  for (std::size_t i = log.size(); i-- > 0;) {
    const OutputLog::Line line = log[i];
    if (is_start(line) && line.text.substr(kStart.size()) == title) {
      start = i;
      break;
    }
  }
  std::vector<std::string> lines;
  for (std::size_t i = start + 1; i < log.size(); ++i) {
    const OutputLog::Line line = log[i];
    if (!line.error) {
      // The program's own lines between (an unknown variable, say) are no output.
      if (line.text == "...Finished" || is_start(line)) break;
      continue;
    }
    lines.emplace_back(line.text);
  }
  return lines;
}

}  // namespace vantrel
