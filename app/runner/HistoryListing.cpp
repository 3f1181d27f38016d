/*
 * Formats one recorded run as a single line, tab-separated or JSON; ListHistory picks the form and
 * adds the line end. The text form words the result through ResultText, while JSON keeps the
 * stored result and the exit code as separate fields.
 */
#include "runner/HistoryListing.h"

#include <nlohmann/json.hpp>

#include "common/TimeText.h"

namespace vantrel {
namespace {

// Only 1 takes the bare word: 0 gives "0 errors", 1 gives "1 error".
std::string Counted(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string ResultText(const HistoryRun& run) {
  if (run.result == kRunFailed) return "failed (code " + std::to_string(run.exit_code) + ")";
  return run.result;
}

std::string HistoryLine(const HistoryRun& run) {
  return LocalTimeText(run.started_ms) + "\t" + run.project_name + "\t" + run.title + "\t" +
         ResultText(run) + "\t" + DurationText(run.duration_ms) + "\t" +
         Counted(run.errors, "error") + "\t" + Counted(run.warnings, "warning");
}

std::string HistoryJson(const HistoryRun& run) {
  // ordered_json keeps the order of insertion, so the fields print in the order assigned here.
  nlohmann::ordered_json object;
  object["start"] = IsoLocalTimeText(run.started_ms);
  object["project"] = run.project_name;
  object["project_file"] = run.project;
  object["title"] = run.title;
  object["result"] = run.result;
  object["exit_code"] = run.exit_code;
  object["duration_ms"] = run.duration_ms;
  object["errors"] = run.errors;
  object["warnings"] = run.warnings;
  object["notes"] = run.notes;
  // Titles and paths are 8-bit text of any encoding: bytes that are not UTF-8 become U+FFFD.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vantrel
