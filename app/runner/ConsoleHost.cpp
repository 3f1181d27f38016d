#include "runner/ConsoleHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/Text.h"
#include "editor/ErrorFileSearch.h"
#include "locate/ErrorNavigation.h"
#include "platform/FileSystem.h"
#include "run/HandOver.h"
#include "runner/SgrWriter.h"

namespace vantrel {

ConsoleHost::ConsoleHost(OutputLog& log, const std::atomic<int>& stop_signal,
                         std::function<void()> on_stop)
    : log_(log), stop_signal_(stop_signal), on_stop_(std::move(on_stop)) {}

void ConsoleHost::CheckStop() {
  if (stop_signal_.load() != 0 && on_stop_) on_stop_();
}

void ConsoleHost::Wait(std::chrono::milliseconds period, HandOver& hand_over,
                       const std::function<bool()>& done) {
  // Wake up now and then to notice a stop request: a signal does not end a condition-variable
  // wait.
  constexpr std::chrono::milliseconds kStopCheck{50};
  const auto deadline = std::chrono::steady_clock::now() + period;
  for (;;) {
    hand_over.RunPending();
    CheckStop();
    if (done()) return;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    hand_over.WaitForWork(std::min(
        kStopCheck, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
  }
}

void ConsoleHost::ShowWarning(const std::string& text) { std::cerr << text << std::endl; }

namespace {

// True when `out` is a file on disk, which nobody reads line by line while it is written.
bool IsRegularFile(std::FILE* out) {
  struct stat info {};
  return ::fstat(::fileno(out), &info) == 0 && S_ISREG(info.st_mode);
}

// Lines at least this long are written without going through the batch's buffer.
constexpr std::size_t kWriteThrough = 64 * 1024;

}  // namespace

LogPrinter::LogPrinter(const OutputLog& log, std::FILE* out, bool unfiltered, bool json,
                       bool errors_only, ColourMode colour)
    : log_(log),
      out_(out),
      unfiltered_(unfiltered),
      json_(json),
      errors_only_(errors_only),
      interactive_(::isatty(::fileno(out)) != 0),
      flush_each_batch_(!IsRegularFile(out)),
      colour_(PrintsColour(colour, interactive_)) {}

std::optional<std::string> LogPrinter::FoundPath(const TFileErrorView& error) const {
  // A build names the same files again and again, and a file found nowhere costs a look through
  // the folders below the start folder: each is looked for once.
  std::string key(error.StartDir);
  key.append(1, '\0').append(error.SourceFile);
  if (const auto known = found_.find(key); known != found_.end()) return known->second;
  // Messages about unknown variables in the source paths are no output of the run.
  OutputLog quiet;
  std::optional<std::string> found = LookForErrorFile(source_paths_, error.Copy(), quiet).file;
  if (found_.size() == kMaxFound) found_.clear();
  found_.emplace(std::move(key), found);
  return found;
}

std::string LogPrinter::PathOf(const TFileErrorView& error) const {
  if (std::optional<std::string> found = FoundPath(error)) return *found;
  // Found nowhere: the name as the tool meant it, from the start folder.
  const std::string start = SplitStartDir(error.StartDir).start;
  if (start.empty() || platform::IsRootedPath(error.SourceFile)) {
    return std::string(error.SourceFile);
  }
  return NormalPath(start + std::string(error.SourceFile));
}

std::string LogPrinter::GnuLine(std::string_view text, const TFileErrorView& error,
                                std::string_view path) {
  return GnuErrorLine(text, error, path);
}

void LogPrinter::LinesAppended(std::size_t first) {
  if (!json_ && !errors_only_ && !colour_) {
    PrintPlain(first);
    return;
  }
  // One write per batch of lines, from a buffer kept between batches.
  std::string& text = buffer_;
  text.clear();
  for (std::size_t i = first; i < log_.size(); ++i) {
    const OutputLog::Line& line = log_[i];
    if (!unfiltered_ && line.error && line.error->Hidden) continue;
    if (errors_only_ && !(line.error && line.error->Located())) continue;
    if (json_) {
      nlohmann::ordered_json object;
      object["text"] = line.text;
      if (line.error) {
        object["file"] = std::string(line.error->SourceFile);
        if (line.error->Located()) {
          if (std::optional<std::string> found = FoundPath(*line.error)) object["path"] = *found;
        }
        object["line"] = line.error->SourceLine;
        object["column"] = line.error->SourceColumn;
        object["severity"] = std::string(SeverityName(line.error->Severity));
        object["hidden"] = line.error->Hidden;
        if (line.error->Located()) object["new"] = problems_ && problems_->IsNew(i);
      }
      // Output is 8-bit text of any encoding: bytes that are not UTF-8 become U+FFFD.
      text += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else if (errors_only_) {
      text += GnuLine(line.text, *line.error, PathOf(*line.error));
    } else {
      AppendWithSgr(text, line.text, line.spans);
    }
    text += '\n';
  }
  Write();
}

void LogPrinter::PrintPlain(std::size_t first) {
  std::string& text = buffer_;
  text.clear();
  for (std::size_t i = first; i < log_.size(); ++i) {
    const OutputLog::TextLine line = log_.TextOf(i);
    if (!unfiltered_ && line.hidden) continue;
    if (line.text.size() >= kWriteThrough) {
      // A long line goes out from the log itself: a copy in the buffer would double what the
      // line costs while it is printed.
      Put(text);
      text.clear();
      Put(line.text);
    } else {
      text += line.text;
    }
    text += '\n';
  }
  Write();
}

void LogPrinter::Put(std::string_view bytes) {
  if (write_error_ == 0) std::fwrite(bytes.data(), 1, bytes.size(), out_);
}

void LogPrinter::Write() {
  if (write_error_ != 0) return;
  errno = 0;
  Put(buffer_);
  if ((!flush_each_batch_ || std::fflush(out_) == 0) && !std::ferror(out_)) return;
  // errno is the failed write's; a stream may fail without setting it.
  write_error_ = errno != 0 ? errno : EIO;
  if (on_write_error_) on_write_error_();
}

}  // namespace vantrel
