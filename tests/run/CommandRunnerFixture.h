#pragma once

// A command runner on a project of its own, with a host that records what the runner asks of it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "run/CommandRunner.h"
#include "support/TempDir.h"

namespace vantrel::testing {

// A run's result as the tests spell it: "succeeded", "failed 2", "stopped", "not started".
inline std::string Describe(const RunResult& result) {
  switch (result.outcome) {
    case RunOutcome::kSucceeded:
      return "succeeded";
    case RunOutcome::kFailed:
      return "failed " + std::to_string(result.exit_code);
    case RunOutcome::kStopped:
      return "stopped";
    case RunOutcome::kNotStarted:
      return "not started";
  }
  return "?";
}

// A host without a window: waits block on the hand-over, and every call is recorded. The hooks
// let a test act from inside a run, where the window's event handlers would.
class RecordingHost : public RunHost {
 public:
  explicit RecordingHost(OutputLog& log) : log_(log) {}
  // Forgets every call and hook.
  void Reset() {
    calls.clear();
    warnings.clear();
    started.clear();
    finished.clear();
    red = false;
    waits = 0;
    on_wait = on_rebuild = on_enable = nullptr;
  }
  void ClearLog() override {
    log_.Clear();
    calls.push_back("clear");
  }
  void RebuildView() override {
    if (on_rebuild) on_rebuild();
  }
  void UpdateScrollWidth() override {}
  void SetLogColour(LogColour colour) override { red = colour == LogColour::kRed; }
  void SetCommandColumnEnabled(bool enabled) override {
    calls.push_back(enabled ? "enable" : "disable");
    if (enabled && on_enable) on_enable();
  }
  void ShowOutputPage() override {}
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override {
    ++waits;
    auto deadline = std::chrono::steady_clock::now() + period;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      hand_over.WaitForWork(std::chrono::milliseconds(20));
      hand_over.RunPending();
      if (on_wait) on_wait();
    }
    hand_over.RunPending();
  }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  bool ShuttingDown() const override { return false; }
  void CommandStarted(const std::string& title, std::size_t position, std::size_t count) override {
    started.push_back(title + " " + std::to_string(position) + "/" + std::to_string(count));
  }
  void RunFinished(const RunResult& result) override { finished.push_back(Describe(result)); }

  std::vector<std::string> calls, warnings;
  std::vector<std::string> started;   // "title position/count"
  std::vector<std::string> finished;  // as Describe gives them
  bool red = false;
  int waits = 0;
  std::function<void()> on_wait;     // on each turn of a wait
  std::function<void()> on_rebuild;  // on each RebuildView
  std::function<void()> on_enable;   // when the command column is enabled (a command ended)

 private:
  OutputLog& log_;
};

class CommandRunnerTest : public ::testing::Test {
 protected:
  CommandRunnerTest() : host_(log_), runner_(project_, log_, host_, hand_over_) {
    project_.ProjectDir = dir_.path();
    project_.LoadProject("P", nullptr);
  }

  // Adds a command with the given values; returns its number.
  std::int32_t Add(const std::string& title, const std::string& command,
                   const std::string& start_dir = "", bool use_interpreter = true,
                   bool ignore = false, const std::string& filter = "",
                   const std::string& environment = "") {
    project_.NewCommand();
    project_.WriteSelectedTitle(title);
    project_.WriteCommandField("Command", command);
    project_.WriteCommandField("StartDir", start_dir);
    project_.WriteCommandField("Filter", filter);
    project_.WriteCommandFlag("UseCommand", use_interpreter);
    project_.WriteCommandFlag("IgnoreRetCode", ignore);
    if (!environment.empty()) project_.WriteCommandField("Environment", environment);
    return project_.Commands.back().number;
  }

  std::vector<std::string> Log() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < log_.size(); ++i) texts.emplace_back(log_[i].text);
    return texts;
  }

  bool LogHas(const std::string& text) const {
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (log_[i].text == text) return true;
    }
    return false;
  }

  ScopedTempDir dir_;
  ProjectFile project_;
  OutputLog log_;
  HandOver hand_over_;
  RecordingHost host_;
  CommandRunner runner_;
};

}  // namespace vantrel::testing
