#include "run/ExpandEnvVars.h"

#include "common/Environment.h"

namespace vantrel {

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) { return GetEnvironmentVariableNoCase(name); };
}

std::string ExpandEnvVars(std::string text, OutputLog& log, const EnvironmentLookup& lookup) {
  // Everything before `from` is free of "%", so each search may start there instead of at the
  // beginning of the text; the result is the same.
  std::size_t from = 0;
  int substitutions = 0;
  for (;;) {
    std::size_t open = text.find('%', from);
    if (open == std::string::npos) return text;
    std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      text.erase(open, 1);  // a lone "%" is dropped; no other "%" follows it
      return text;
    }
    std::string name = text.substr(open + 1, close - open - 1);
    if (++substitutions > kMaxSubstitutions) {
      log.Add("Environment Var expansion stopped: " + name);
      return text;
    }
    std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
    if (!value || value->empty()) {
      log.Add("Couldn't find Environment Var: " + name);
      value = std::string();
    }
    if (text.size() - (close - open + 1) + value->size() > kMaxExpandedSize) {
      log.Add("Environment Var expansion stopped: " + name);
      return text;
    }
    text.replace(open, close - open + 1, *value);
    from = open;
  }
}

}  // namespace vantrel
