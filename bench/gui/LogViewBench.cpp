// The output log under load: the real main window, on Qt's offscreen platform, runs one command
// that streams compiler output (cat of a generated file, filtered by the six sample rules) until
// the log holds about 1,000,000 lines (or as many as --lines asks for), and measures what the
// user would feel:
//   event loop    the worst lateness of a 16 ms heartbeat timer during the run (target <= 50 ms)
//                 and the share of beats more than 16 ms late (target <= 1 %)
//   end to view   from the child's end to the last line painted in the view
//   console       the run, start to last line painted, against vantrel-run printing the same
//                 project's output to /dev/null (target <= 1.5 times)
//   toggle        "Filtered" switched at full size, until the view is laid out and painted
//                 (target <= 100 ms, worst of four)
//   memory        peak resident memory (getrusage) per log line, in all and above the start,
//                 and above the start less the text (target <= 24 bytes)
//   problems      the problems list under the log takes in every located line as it comes
//                 (a hundred thousand and more at a million lines), within the run's beats
// It is not a test and CTest does not run it: start build/bin/vantrel_gui_bench by hand, e.g.
//   vantrel_gui_bench --lines 10000000
// It works in a temporary folder of its own (home, settings, project) and removes it at the end.
#include <sys/resource.h>
#include <time.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "BenchWindow.h"
#include "SampleOutput.h"
#include "platform/FileSystem.h"
#include "platform/qt/FormSettings.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/log/LogView.h"
#include "ui/window/ToolForm.h"

namespace vantrel::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDefaultLogLines = 1'000'000;
// Of each cycle of 16 sample lines the filter keeps 12 in the log: two blank lines are dropped
// and two "*** " lines are joined onto the line before.
std::size_t InputLines(std::size_t log_lines) { return (log_lines + 11) / 12 * 16; }
constexpr int kBeatMs = 16;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time the calling thread has used.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A timer that should fire every kBeatMs; how late it fires is how long the event loop was
// kept from running.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kBeatMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
  }
  void Start() {
    worst_ = {};
    late_beats_ = slow_beats_ = beats_ = 0;
    last_ = Clock::now();
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double WorstLatenessMs() const { return Ms(worst_); }
  int LateBeats() const { return late_beats_; }
  int SlowBeats() const { return slow_beats_; }
  int Beats() const { return beats_; }

 private:
  void Beat() {
    const Clock::time_point now = Clock::now();
    const Clock::duration late = now - last_ - std::chrono::milliseconds(kBeatMs);
    worst_ = std::max(worst_, late);
    if (late > std::chrono::milliseconds(50)) ++late_beats_;
    if (late > std::chrono::milliseconds(kBeatMs)) ++slow_beats_;
    ++beats_;
    last_ = now;
  }

  QTimer timer_;
  Clock::time_point last_;
  Clock::duration worst_{};
  int late_beats_ = 0;
  int slow_beats_ = 0;
  int beats_ = 0;
};

void WriteInput(const std::string& path, std::size_t input_lines) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  for (std::size_t n = 0; n < input_lines; ++n) {
    chunk.append(SampleLine(n)).push_back('\n');
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
}

// How long the console runner takes for the same project, its output thrown away.
double ConsoleMs(const std::string& projects) {
  const std::string runner = platform::ExecutableDirectory() + "/vantrel-run";
  const std::string command =
      "'" + runner + "' --no-history --dir '" + projects + "' Bench > /dev/null 2>&1";
  const Clock::time_point start = Clock::now();
  const int status = std::system(command.c_str());
  const double ms = Ms(Clock::now() - start);
  return status == 0 ? ms : -1;
}

// Waits until the view has laid out and painted what it shows.
void Settle(QAbstractItemView& view) {
  QApplication::processEvents();
  view.viewport()->grab();
}

int Run(const Workspace& work, std::size_t log_lines) {
  const std::string projects = work.root + "projects/";
  const std::size_t input_lines = InputLines(log_lines);
  WriteInput(projects + "compiler-output.txt", input_lines);
  WriteText(projects + "Bench.flt", std::string(kSampleFilter));
  WriteText(projects + "Bench.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
            "[Command1]\r\nTitle=Compile\r\nFilter=Bench\r\nUseCommand=1\r\nStartDir=" +
                projects + "\r\nCommand=cat compiler-output.txt && touch child-ended\r\n");
  QSettings(QSettings::UserScope, platform::kSettingsOrganization, platform::kSettingsApplication)
      .setValue(QStringLiteral("MakeToolForm/ProjectDirEdit.Text"),
                QString::fromStdString(projects));

  QuietDialogs dialogs;
  TMakeToolForm window(dialogs, {std::nullopt, platform::ExecutableDirectory()});
  window.show();
  QApplication::processEvents();
  auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("OutputListBox"));
  auto* filtered = window.findChild<QAction*>(QStringLiteral("OutputFiltered"));
  window.findChild<QListWidget*>(QStringLiteral("CommandList"))->setCurrentRow(0);
  const double rss_before_kb = static_cast<double>(PeakRssKb());

  Heartbeat heartbeat;
  heartbeat.Start();
  const Clock::time_point run_start = Clock::now();
  const double main_cpu_before = ThreadCpuMs();
  window.findChild<QPushButton*>(QStringLiteral("RunButton"))->click();
  Settle(*view);
  const auto visible_at = std::chrono::system_clock::now();
  const Clock::time_point run_end = Clock::now();
  const double main_cpu_ms = ThreadCpuMs() - main_cpu_before;
  heartbeat.Stop();

  QAbstractItemModel* model = view->model();
  const int rows = model->rowCount();
  const QModelIndex last = model->index(rows - 1, 0);
  const bool last_in_view = view->viewport()->rect().intersects(view->visualRect(last));
  const auto ended_at =
      std::chrono::file_clock::to_sys(fs::last_write_time(projects + "child-ended"));

  double worst_toggle = 0;
  int all_rows = 0;
  std::size_t text_bytes = 0;
  auto* log_model = qobject_cast<LogModel*>(model);
  for (int i = 0; i < 4; ++i) {
    QElapsedTimer toggle;
    toggle.start();
    filtered->trigger();
    Settle(*view);
    worst_toggle = std::max(worst_toggle, static_cast<double>(toggle.nsecsElapsed()) / 1e6);
    if (i == 0) {
      // Unfiltered now: every log line is a row.
      all_rows = model->rowCount();
      for (int row = 0; row < all_rows; ++row) text_bytes += log_model->Line(row).text.size();
    }
  }
  const double rss_peak_kb = static_cast<double>(PeakRssKb());

  // Every located line is in the problems list: files, and their entries under them.
  auto* problems = window.findChild<QTreeView*>(QStringLiteral("ProblemsView"));
  std::size_t entries = 0;
  const QAbstractItemModel* tree = problems->model();
  for (int group = 0; group < tree->rowCount(); ++group) {
    const QModelIndex file = tree->index(group, 0);
    entries += static_cast<std::size_t>(tree->rowCount(file));
    for (int row = 0; row < tree->rowCount(file); ++row) {
      entries += static_cast<std::size_t>(tree->rowCount(tree->index(row, 0, file)));
    }
  }

  const double console_ms = ConsoleMs(projects);
  const double lateness = heartbeat.WorstLatenessMs();
  const double end_to_view = Ms(visible_at - ended_at);
  std::printf("log view: %zu lines of compiler output in, %d log lines (%d shown filtered)\n",
              input_lines, all_rows, rows);
  const double run_ms = Ms(run_end - run_start);
  std::printf("  run, start to last line painted   %8.0f ms\n", run_ms);
  std::printf("  the window's thread busy           %8.0f ms  of the run\n", main_cpu_ms);
  std::printf("  the console runner, same output   %8.0f ms  target run <= 1.5x   %s  (%.2fx)\n",
              console_ms, console_ms > 0 && run_ms <= 1.5 * console_ms ? "ok" : "MISSED",
              console_ms > 0 ? run_ms / console_ms : 0.0);
  std::printf("  last line in view, following      %8s     (\"%s\")\n", last_in_view ? "yes" : "NO",
              qPrintable(last.data().toString()));
  std::printf(
      "  event loop, worst lateness        %8.1f ms  target <= 50 ms   %s  (%d of %d beats "
      "over 50 ms)\n",
      lateness, lateness <= 50 ? "ok" : "MISSED", heartbeat.LateBeats(), heartbeat.Beats());
  const double slow_share = 100.0 * heartbeat.SlowBeats() / std::max(1, heartbeat.Beats());
  std::printf("  beats more than 16 ms late        %8.2f %%   target <= 1 %%    %s  (%d of %d)\n",
              slow_share, slow_share <= 1.0 ? "ok" : "MISSED", heartbeat.SlowBeats(),
              heartbeat.Beats());
  std::printf("  child's end to last line painted  %8.1f ms\n", end_to_view);
  std::printf("  problems list, entries taken in   %8zu     (in the same run and beats)\n",
              entries);
  std::printf("  \"Filtered\" toggle, worst of 4    %8.1f ms  target <= 100 ms  %s\n", worst_toggle,
              worst_toggle <= 100 ? "ok" : "MISSED");
  std::printf("  peak memory (max RSS)             %8.1f MiB, %.1f MiB before the run\n",
              rss_peak_kb / 1024.0, rss_before_kb / 1024.0);
  const double text_per_line = static_cast<double>(text_bytes) / all_rows;
  const double above_start = (rss_peak_kb - rss_before_kb) * 1024.0 / all_rows;
  std::printf(
      "  per log line                      %8.1f bytes in all, %.1f above the start, of "
      "which %.1f bytes of text\n",
      rss_peak_kb * 1024.0 / all_rows, above_start, text_per_line);
  std::printf("  per log line beyond its text      %8.1f bytes     target <= 24 bytes  %s\n",
              above_start - text_per_line, above_start - text_per_line <= 24 ? "ok" : "MISSED");
  return last_in_view && all_rows >= static_cast<int>(log_lines) ? 0 : 1;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  std::size_t log_lines = vantrel::bench::kDefaultLogLines;
  if (argc == 3 && std::string_view(argv[1]) == "--lines") {
    log_lines = std::strtoull(argv[2], nullptr, 10);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--lines LOG_LINES]\n", argv[0]);
    return 2;
  }
  if (log_lines == 0 || log_lines > 100'000'000) {
    std::fprintf(stderr, "--lines: from 1 to 100000000\n");
    return 2;
  }
  const vantrel::bench::Workspace work;
  QApplication app(argc, argv);
  return vantrel::bench::Run(work, log_lines);
}
