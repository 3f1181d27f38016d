#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "output/OutputLog.h"
#include "output/RunProblems.h"
#include "run/RunHost.h"
#include "runner/RunnerOptions.h"

namespace vantrel {

// The console runner's stand-in for the window: there is no view to rebuild or colour, warnings
// go to standard error, and the waits block on the hand-over until the worker has news.
//
// A request to stop (SIGINT, SIGTERM) is raised by a signal handler, which can do no more than
// set a flag. The host looks at the flag in every Wait (at least every few hundredths of a second)
// and in every RebuildView; the runner calls RebuildView after each step of a run (a command's
// first lines, each wait, a failure), so the request is seen also between commands and when no
// child runs at all (--dont-run). While the flag is up, each look calls `on_stop` (the runner's
// Stop, which does nothing the second time).
class ConsoleHost : public RunHost {
 public:
  // `stop_signal` is the number of the signal that asked to stop, 0 while none did.
  ConsoleHost(OutputLog& log, const std::atomic<int>& stop_signal, std::function<void()> on_stop);

  void ClearLog() override { log_.Clear(); }
  void RebuildView() override { CheckStop(); }
  void UpdateScrollWidth() override {}
  void SetLogColour(LogColour) override {}
  void SetCommandColumnEnabled(bool) override {}
  void ShowOutputPage() override {}
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override;
  void ShowWarning(const std::string& text) override;
  bool ShuttingDown() const override { return false; }
  void CommandStarted(const std::string&, std::size_t, std::size_t) override {}
  void RunFinished(const RunResult&) override {}

 private:
  void CheckStop();

  OutputLog& log_;
  const std::atomic<int>& stop_signal_;
  std::function<void()> on_stop_;
};

// Prints log lines as they are added: as the filtered view shows them (lines hidden by a
// "delete" rule left out) or, unfiltered, all of them; all lines or only those that name a file
// (`errors_only`); as plain text lines or as one JSON object per line: {"text": ...,
// "file": ..., "line": ..., "column": ..., "severity": ..., "hidden": ..., "new": ...}, all but
// "text" only for lines of a child's output ("severity" is "error", "warning", "note" or "" for
// none; "new" only for lines that name a file).
//
// Plain lines that name a file are printed, with `errors_only`, in the GNU format
// "file:line:col: severity: message" (":col" left out when the column is unknown), which
// editors and other tools read. A relative file name is given from the command's start
// directory, so that it can be opened from anywhere; a name of the Keil family, which is looked
// for under the source paths, as it is.
class LogPrinter : public OutputLog::Listener {
 public:
  // With colour (always, or on a terminal with kAuto), plain lines (not JSON, not --errors) are
  // printed with their spans written back as SGR sequences (SgrWriter.h).
  LogPrinter(const OutputLog& log, std::FILE* out, bool unfiltered, bool json,
             bool errors_only = false, ColourMode colour = ColourMode::kNever);
  void LinesAppended(std::size_t first) override;
  void Cleared() override {}

  // Called once, at the first write that fails (a full disk, /dev/full, a pipe whose reader is
  // gone); nothing more is written after it.
  void OnWriteError(std::function<void()> handler) { on_write_error_ = std::move(handler); }
  // The system's error number of that failed write; 0 while every write went through.
  int WriteError() const { return write_error_; }

  // The tally that says which located lines are new ("new" in JSON); none: no line is.
  void SetProblems(const RunProblems* problems) { problems_ = problems; }

  // The project's source paths, where the places' files are looked for too.
  void SetSourcePaths(std::vector<std::string> paths) { source_paths_ = std::move(paths); }

  // A located line in the GNU format, without a line end, its file given as `path`.
  static std::string GnuLine(std::string_view text, const TFileErrorView& error,
                             std::string_view path);
  // The file a located line names as the window's double click finds it (LookForErrorFile),
  // its path normalised; when it is found nowhere, the name from the start folder.
  std::string PathOf(const TFileErrorView& error) const;
  // The file found, alone; std::nullopt when it is found nowhere.
  std::optional<std::string> FoundPath(const TFileErrorView& error) const;

 private:
  // LinesAppended for the usual listing, each line's text as it stands: it reads no more of a
  // line's record than whether it is hidden.
  void PrintPlain(std::size_t first);
  // Writes what buffer_ holds and, unless the output is a file on disk, flushes it, so that a
  // pipe's reader (tee, a CI log) or a terminal gets each batch as it comes; notes the first
  // failure (a file's last failure shows at the runner's final flush).
  void Write();
  // Writes `bytes` unless a write failed already.
  void Put(std::string_view bytes);

  const OutputLog& log_;
  std::FILE* out_;
  bool unfiltered_;
  bool json_;
  bool errors_only_;
  bool interactive_;       // a terminal: colour by default
  bool flush_each_batch_;  // a pipe, a terminal: anything but a file on disk
  bool colour_;
  std::string buffer_;
  std::vector<std::string> source_paths_;
  const RunProblems* problems_ = nullptr;
  // FoundPath's answers by start folder and name, at most kMaxFound.
  static constexpr std::size_t kMaxFound = 4096;
  mutable std::unordered_map<std::string, std::optional<std::string>> found_;
  std::function<void()> on_write_error_;
  int write_error_ = 0;
};

}  // namespace vantrel
