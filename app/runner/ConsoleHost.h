#pragma once

#include <atomic>
#include <cstdio>
#include <functional>

#include "run/OutputLog.h"
#include "run/RunHost.h"

namespace vantrel {

// The console runner's stand-in for the window: there is no view to rebuild or colour, warnings
// go to standard error, and the waits block on the hand-over until the worker has news.
class ConsoleHost : public RunHost {
 public:
  // `interrupted` is raised from a signal handler; while it is up, `on_interrupt` is called
  // (once) from the next wait.
  ConsoleHost(OutputLog& log, const std::atomic<bool>& interrupted,
              std::function<void()> on_interrupt);

  void ClearLog() override { log_.Clear(); }
  void RebuildView() override {}
  void UpdateScrollWidth() override {}
  void SetLogColour(LogColour) override {}
  void SetCommandColumnEnabled(bool) override {}
  void ShowOutputPage() override {}
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override;
  void ShowWarning(const std::string& text) override;
  bool ShuttingDown() const override { return false; }

 private:
  OutputLog& log_;
  const std::atomic<bool>& interrupted_;
  std::function<void()> on_interrupt_;
  bool interrupt_handled_ = false;
};

// Prints log lines as they are added: as the filtered view shows them (lines hidden by a
// "delete" rule left out) or, unfiltered, all of them; as plain text lines or as one JSON object
// per line: {"text": ..., "file": ..., "line": ..., "hidden": ...}, the last three only for
// lines of a child's output.
class LogPrinter : public OutputLog::Listener {
 public:
  LogPrinter(const OutputLog& log, std::FILE* out, bool unfiltered, bool json);
  void LinesAppended(std::size_t first) override;
  void Cleared() override {}

 private:
  const OutputLog& log_;
  std::FILE* out_;
  bool unfiltered_;
  bool json_;
  bool interactive_;  // flush after every batch so a terminal shows lines as they come
  std::string buffer_;
};

}  // namespace vantrel
