#include "run/BuildThread.h"

#include <chrono>
#include <utility>

#include "common/Text.h"
#include "platform/FileSystem.h"
#include "run/CommandLine.h"

namespace vantrel {
namespace {

// The longest the watcher sleeps between looks at the child; output and the child's end wake
// it at once, so this only bounds how late a missed wake-up could be noticed.
constexpr std::chrono::milliseconds kMaxWait{1000};

}  // namespace

TBuildThread::TBuildThread(std::string piece, bool via_interpreter, OutputLog& log,
                           std::string filter_name, std::string start_dir,
                           WorkerEnvironment environment)
    : log_(log),
      environment_(std::move(environment)),
      work_dir_(std::move(start_dir)),
      rules_(LoadFilterRules(filter_name, environment_.project_dir, log)),
      delivery_(rules_) {
  PreparedCommand prepared = PrepareCommand(piece, via_interpreter);
  cmd_line_ = std::move(prepared.cmd_line);
  argv_ = std::move(prepared.argv);
}

TBuildThread::~TBuildThread() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  process_.Wake();
  // The thread may be waiting for a hand-over; run it (it does nothing now) until it ends.
  while (!finished_.load(std::memory_order_acquire)) {
    environment_.hand_over.RunPending();
    environment_.hand_over.WaitForWork(std::chrono::milliseconds(10));
  }
  thread_.join();
}

void TBuildThread::Launch() {
  if (TrimControl(work_dir_).empty()) work_dir_.assign(1, '.');  // the current folder
  if (process_.Started()) {
    environment_.host.ShowWarning(kAlreadyRunningWarning);
    return;
  }
  if (!process_.PipeOk()) {
    start_failed_ = true;
    environment_.host.ShowWarning(kNoPipeWarning);
    return;
  }
  if (!platform::DirectoryExists(work_dir_)) {
    start_failed_ = true;
    log_.Add("Can't find directory '" + work_dir_ + "'");
    return;
  }
  if (process_.Start(argv_, work_dir_)) {
    start_failed_ = true;
    log_.Add("Unable to launch '" + cmd_line_ + "' in directory '" + work_dir_ + "'");
    return;
  }
  running_.store(true, std::memory_order_release);
  thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TBuildThread::Execute(std::stop_token stop) {
  std::string bytes;
  while (!stop.stop_requested()) {
    // Ask about the end before draining the pipe: the pass that sees the end then also reads
    // everything the child wrote before it ended.
    std::optional<std::uint32_t> exit_code = process_.PollExit();
    bytes.clear();
    process_.ReadAvailable(bytes);
    if (!bytes.empty()) delivery_.Feed(bytes);
    if (exit_code) delivery_.Finish();

    std::vector<OutputLog::Line> lines = delivery_.TakeLines();
    std::size_t warnings = delivery_.TakeUnknownActions();
    if (!lines.empty() || warnings > 0) {
      batch_ = std::move(lines);
      batch_warnings_ = warnings;
      environment_.hand_over.RunOnMain([&] { DeliverOutput(); });
    }
    if (exit_code) {
      environment_.hand_over.RunOnMain([&] { DeliverFinished(); });
      exit_code_.store(*exit_code, std::memory_order_relaxed);
      running_.store(false, std::memory_order_release);
      break;
    }
    process_.WaitForActivity(kMaxWait);
  }
  running_.store(false, std::memory_order_release);
  finished_.store(true, std::memory_order_release);
  environment_.hand_over.Notify();
}

void TBuildThread::DeliverOutput() {
  std::vector<OutputLog::Line> lines = std::move(batch_);
  batch_.clear();
  std::size_t warnings = std::exchange(batch_warnings_, 0);
  if (thread_.get_stop_token().stop_requested() || environment_.host.ShuttingDown()) return;
  for (std::size_t i = 0; i < warnings; ++i) environment_.host.ShowWarning(kUnknownActionWarning);
  log_.Append(std::move(lines));
}

void TBuildThread::DeliverFinished() {
  if (thread_.get_stop_token().stop_requested()) return;
  log_.Add("...Finished");
}

}  // namespace vantrel
