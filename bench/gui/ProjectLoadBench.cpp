// A project of thousands of commands in the real main window, on Qt's offscreen platform:
//   open       from making the window (which loads the project it finds) to the whole command
//              list shown (target <= 1,000 ms for 5,000 commands)
//   select     the slowest of selecting the first, the middle and the last command, which shows
//              the command's fields read from the file
// It is not a test and CTest does not run it: start build/bin/vantrel_project_bench by hand,
//   vantrel_project_bench [--commands N]   (default 5,000)
// It works in a temporary folder of its own (home, settings, project) and removes it at the end.
#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "BenchWindow.h"
#include "platform/FileSystem.h"
#include "platform/qt/FormSettings.h"
#include "ui/window/ToolForm.h"

namespace vantrel::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string ProjectOf(std::size_t commands, const std::string& start_dir) {
  std::string ini = "[__Config__]\r\nVersion=1\r\n\r\n";
  for (std::size_t i = 0; i < commands; ++i) {
    const std::string n = std::to_string(i + 1);
    ini += "[Command" + n + "]\r\nTitle=Step " + n + "\r\nCommand=make -C part" + n +
           " all\r\nStartDir=" + start_dir +
           "\r\nFilter=\r\nUseCommand=1\r\nIgnoreRetCode=0\r\n\r\n";
  }
  ini += "[__Order__]\r\nCount=" + std::to_string(commands) + "\r\n";
  for (std::size_t i = 0; i < commands; ++i) {
    ini += "Item" + std::to_string(i) + "=Command" + std::to_string(i + 1) + "\r\n";
  }
  return ini;
}

int Run(const Workspace& work, std::size_t commands) {
  const std::string projects = work.root + "projects/";
  WriteText(projects + "Big.ini", ProjectOf(commands, projects));
  QSettings(QSettings::UserScope, platform::kSettingsOrganization, platform::kSettingsApplication)
      .setValue(QStringLiteral("MakeToolForm/ProjectDirEdit.Text"),
                QString::fromStdString(projects));

  QuietDialogs dialogs;
  const Clock::time_point open_start = Clock::now();
  TMakeToolForm window(dialogs, {std::nullopt, platform::ExecutableDirectory()});
  window.show();
  QApplication::processEvents();
  auto* list = window.findChild<QListWidget*>(QStringLiteral("CommandList"));
  const double open_ms = Ms(Clock::now() - open_start);
  const int shown = list ? list->count() : 0;

  double select_ms = 0;
  for (int row : {0, shown / 2, shown - 1}) {
    if (row < 0) continue;
    const Clock::time_point start = Clock::now();
    list->setCurrentRow(row);
    QApplication::processEvents();
    select_ms = std::max(select_ms, Ms(Clock::now() - start));
  }
  std::printf("project: %zu commands, %d listed\n", commands, shown);
  std::printf("open: %.1f ms (target <= 1000 ms at 5,000 commands)\n", open_ms);
  std::printf("select: %.1f ms, slowest of first, middle and last\n", select_ms);
  return shown == static_cast<int>(commands) ? 0 : 1;
}

}  // namespace
}  // namespace vantrel::bench

int main(int argc, char** argv) {
  std::size_t commands = 5000;
  if (argc == 3 && std::string_view(argv[1]) == "--commands") {
    commands = std::strtoull(argv[2], nullptr, 10);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--commands N]\n", argv[0]);
    return 2;
  }
  if (commands == 0 || commands > 1'000'000) {
    std::fprintf(stderr, "--commands: from 1 to 1000000\n");
    return 2;
  }
  const vantrel::bench::Workspace work;
  QApplication app(argc, argv);
  return vantrel::bench::Run(work, commands);
}
