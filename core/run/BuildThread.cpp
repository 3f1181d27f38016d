#include "run/BuildThread.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "output/RuleFormats.h"
#include "platform/FileSystem.h"
#include "run/CommandLine.h"

namespace vantrel {
namespace {

// The longest the watcher sleeps between looks at the child. Output and the child's end wake
// it at once; a child stopped by a signal is only noticed by looking, and the picture of the
// child's process tree is refreshed on these looks too.
constexpr std::chrono::milliseconds kLookPeriod{100};
// While ending a tree: how often the worker looks whether it is gone. The child's end wakes it
// at once; the end of the other members is only seen by looking.
constexpr std::chrono::milliseconds kEndCheckPeriod{20};
// How long processes sent SIGKILL may take to disappear before the worker ends regardless (one
// in an uninterruptible wait ends only when that wait does).
constexpr std::chrono::milliseconds kKillWait{500};

// How many batches of output may wait for the main thread, and for the location stage, before
// the stage and the worker wait in turn.
constexpr std::size_t kMaxQueuedBatches = 4;
constexpr std::size_t kMaxBatchesToLocate = 2;
// The pipe is read in pieces of this size, and handed over in batches of about this much.
constexpr std::size_t kReadSize = 256 * 1024;
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kBatchLines = 64 * 1024;

// The command's rules; what the filter has to say about its file and its "locate" rules goes to
// the log at once, so it stands before everything the command itself adds.
FilterRules LoadRules(std::string_view filter_name, std::string_view project_dir, OutputLog& log) {
  LoadedFilter loaded = LoadFilterRules(filter_name, project_dir);
  if (!loaded.message.empty()) log.Add(loaded.message);
  for (const std::string& problem : FormatsOfRules(loaded.rules).problems) {
    log.Add("Filter \"" + std::string(filter_name) + "\", " + problem);
  }
  return std::move(loaded.rules);
}

// The folder a command starts in, made absolute: the place where a file its output names
// relatively is looked for, whatever the program's own current folder is later.
std::string StartFolder(std::string_view work_dir) {
  std::string folder = TrimControl(work_dir).empty() ? std::string(".") : std::string(work_dir);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (!error) folder = absolute.lexically_normal().string();
  return platform::WithTrailingDelimiter(std::move(folder));
}

}  // namespace

std::string CannotStartMessage(std::string_view cmd_line, const std::system_error& error) {
  return "Unable to launch '" + std::string(cmd_line) + "': could not start a thread (" +
         error.what() + ")";
}

std::string SuspendedMessage(std::string_view signal_name) {
  return "Command suspended by " + std::string(signal_name) + "; ending it";
}

TBuildThread::TBuildThread(std::string piece, bool via_interpreter, OutputLog& log,
                           std::string filter_name, std::string start_dir,
                           WorkerEnvironment environment)
    : log_(log),
      environment_(std::move(environment)),
      work_dir_(std::move(start_dir)),
      // A log that keeps its lines shows a line that may still be joined onto at once, and
      // amends it; one that only passes lines on gets each line once, final.
      delivery_(LoadRules(filter_name, environment_.project_dir, log),
                log.RetainsLines() ? OutputDelivery::HeldLine::kShowAndAmend
                                   : OutputDelivery::HeldLine::kHoldBack),
      locate_stage_(kMaxBatchesToLocate) {
  delivery_.SetStartDir(StartFolder(work_dir_));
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
  // Batches posted before the stop still refer to this worker: run them now (they do nothing).
  environment_.hand_over.RunPending();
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
  if (process_.Start({cmd_line_, argv_}, work_dir_)) {
    start_failed_ = true;
    log_.Add("Unable to launch '" + cmd_line_ + "' in directory '" + work_dir_ + "'");
    return;
  }
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
  } catch (const std::system_error& error) {
    // The system's limit of processes or threads is reached: with no thread to watch it, the
    // child is ended at once and the piece fails as one that could not start.
    running_.store(false, std::memory_order_release);
    process_.Kill();
    start_failed_ = true;
    log_.Add(CannotStartMessage(cmd_line_, error));
  }
}

void TBuildThread::Stop() {
  stop_asked_.store(true, std::memory_order_release);
  process_.Wake();
}

void TBuildThread::Execute(std::stop_token stop) {
  stop_ = stop;
  std::vector<char> buffer(kReadSize);
  while (!stop.stop_requested()) {
    if (StopAsked()) {
      EndStopped(stop);
      break;
    }
    // Ask about the end before reading: the pass that sees the end then also reads everything
    // the child wrote before it ended (and, the process layer sees to it, nothing written later).
    std::optional<std::uint32_t> exit_code = process_.PollExit();
    if (!exit_code) {
      if (std::optional<std::string> signal_name = process_.StoppedBy()) {
        EndSuspended(*signal_name, buffer, stop);
        // Reaped by now, unless the tree would not die or the thread is asked to stop.
        exit_code = process_.PollExit().value_or(0);
      }
    }
    ReadOutput(buffer, exit_code.has_value());
    if (exit_code) delivery_.Finish();
    HandOverLines();
    if (exit_code) {
      DrainStage();
      environment_.hand_over.RunOnMain([&] { DeliverStatus("...Finished"); });
      exit_code_.store(*exit_code, std::memory_order_relaxed);
      break;
    }
    process_.WatchTree();
    process_.WaitForActivity(kLookPeriod);
  }
  // Every batch is posted (or, when the thread is asked to stop, dropped) before the main
  // thread learns that the worker has ended.
  DrainStage();
  running_.store(false, std::memory_order_release);
  finished_.store(true, std::memory_order_release);
  environment_.hand_over.Notify();
}

void TBuildThread::ReadOutput(std::vector<char>& buffer, bool to_end) {
  std::size_t fed = 0;
  while ((to_end || fed < kBatchBytes) && !StopAsked()) {
    std::size_t got = process_.ReadSome(buffer.data(), buffer.size());
    if (got == 0) break;
    delivery_.Feed(std::string_view(buffer.data(), got));
    fed += got;
    // Each line costs a record besides its text, so a flood of short lines goes over in
    // batches of a bounded number of lines, not only of bytes.
    if (delivery_.ReadyLines() >= kBatchLines) HandOverLines();
  }
}

void TBuildThread::HandOverLines() {
  std::size_t warnings = delivery_.TakeUnknownActions();
  // Nothing to hand over: the batch being filled keeps its memory (a batch dropped here would
  // make the next one start in fresh memory).
  if (delivery_.ReadyLines() == 0 && warnings == 0) return;
  LineBatch lines = delivery_.TakeUnlocatedLines(TakeSpareBatch());
  // The batch goes with the task, so the worker can read and filter on while the stage locates
  // and the main thread appends; a few batches at most wait at each step, so a slow main thread
  // slows the child instead of filling memory.
  locate_stage_.Post([this, batch = std::move(lines), warnings, stop = stop_]() mutable {
    LocateAndPost(batch, warnings, stop);
  });
}

void TBuildThread::LocateAndPost(LineBatch& lines, std::size_t warnings,
                                 const std::stop_token& stop) {
  // Asked to stop (the destructor): the main thread takes nothing more, and may be waiting for
  // the worker to end.
  if (stop.stop_requested()) return;
  delivery_.Locator().Locate(lines);
  environment_.hand_over.Post(
      [this, batch = std::move(lines), warnings]() mutable { DeliverOutput(batch, warnings); },
      kMaxQueuedBatches);
}

void TBuildThread::EndSuspended(const std::string& signal_name, std::vector<char>& buffer,
                                std::stop_token stop) {
  // What the child wrote before it was stopped stands before the message; what the tree writes
  // while it ends is not read.
  ReadOutput(buffer, false);
  delivery_.Finish();
  HandOverLines();
  DrainStage();
  environment_.hand_over.Post([this, text = SuspendedMessage(signal_name)] { DeliverStatus(text); },
                              kMaxQueuedBatches);
  suspended_ = true;
  process_.CloseOutput();
  EndTree(stop);
}

void TBuildThread::EndStopped(std::stop_token stop) {
  process_.CloseOutput();
  delivery_.Finish();
  HandOverLines();
  EndTree(stop);
  if (std::optional<std::uint32_t> exit_code = process_.PollExit()) {
    exit_code_.store(*exit_code, std::memory_order_relaxed);
  }
  // Every batch handed over is in the log before Running drops, so the runner's next line
  // follows them.
  DrainStage();
  if (!stop.stop_requested()) environment_.hand_over.RunOnMain([] {});
}

void TBuildThread::EndTree(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  process_.Terminate();
  const Clock::time_point asked = Clock::now();
  std::optional<Clock::time_point> killed;
  while (!stop.stop_requested() && process_.TreeAlive()) {
    const Clock::time_point now = Clock::now();
    if (killed) {
      if (now - *killed >= kKillWait) return;
      process_.Kill();  // also members that appeared since
    } else if (now - asked >= kStopGracePeriod) {
      process_.Kill();
      killed = now;
    } else {
      process_.Terminate();  // members that appeared since are asked too
    }
    process_.WaitForActivity(kEndCheckPeriod);
  }
}

LineBatch TBuildThread::TakeSpareBatch() {
  std::lock_guard lock(spare_mutex_);
  if (spare_batches_.empty()) return LineBatch();
  LineBatch batch = std::move(spare_batches_.back());
  spare_batches_.pop_back();
  return batch;
}

void TBuildThread::DeliverOutput(LineBatch& lines, std::size_t warnings) {
  if (!thread_.get_stop_token().stop_requested() && !environment_.host.ShuttingDown()) {
    for (std::size_t i = 0; i < warnings; ++i) {
      environment_.host.ShowWarning(kUnknownActionWarning);
    }
    log_.Append(lines);
  }
  std::lock_guard lock(spare_mutex_);
  spare_batches_.push_back(std::move(lines));
}

void TBuildThread::DeliverStatus(const std::string& text) {
  if (thread_.get_stop_token().stop_requested()) return;
  log_.Add(text);
}

}  // namespace vantrel
