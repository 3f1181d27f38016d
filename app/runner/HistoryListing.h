#pragma once

#include <string>

#include "history/RunHistory.h"

namespace vantrel {

// A run as --history prints it, tab-separated: start, project, title, result, duration, errors,
// warnings: "2026-12-18 10:15:02	Build	Compile	failed (code 2)	1 min 32 s	3 errors
// 1 warning".
std::string HistoryLine(const HistoryRun& run);
// The same as one JSON object: {"start", "project", "project_file", "title", "result",
// "exit_code", "duration_ms", "errors", "warnings", "notes"}.
std::string HistoryJson(const HistoryRun& run);
// How a run ended, in words: "succeeded", "failed (code 2)", "stopped", "not started".
std::string ResultText(const HistoryRun& run);

}  // namespace vantrel
