// Any rule file and any output: rules read, write back and read again as the same rules, and
// putting the output through them as a run does never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "filter/FilterPreview.h"
#include "filter/FilterRules.h"
#include "filter/RuleLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the rule file, a NUL, then the output.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view rule_file = input.substr(0, split);
  const std::string_view output =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const vantrel::FilterRules rules = vantrel::ParseFilterRules(rule_file);
  for (const vantrel::FilterRule& rule : rules) {
    if (rule.search.find('"') != std::string::npos) continue;  // no line can say it
    const vantrel::FilterRule again = vantrel::ParseRuleLine(vantrel::ComposeRuleLine(rule));
    if (again.search != rule.search || again.Position() != rule.Position() ||
        again.Action() != rule.Action()) {
      std::abort();
    }
  }
  const std::vector<std::string> lines = vantrel::SplitOutputLines(output);
  for (const vantrel::PreviewLine& line : vantrel::PreviewFilter(rules, lines)) {
    if (line.source >= lines.size()) std::abort();
    if (line.rule && *line.rule >= rules.size()) std::abort();
  }
  return 0;
}
