// Typing into a command's field writes the project file through at every keystroke. Target: with
// a history of 10,000 copies, 2,000 keystrokes take under 2 ms each and make one backup.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "project/ProjectFile.h"

namespace {

namespace fs = std::filesystem;

std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void BM_KeystrokesIntoLongHistory(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = pattern;
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before LoadProject reads it.
  std::ofstream(dir / "P.ini", std::ios::binary)
      << "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
         "[Command1]\r\nTitle=Build\r\nCommand=\r\nStartDir=src\r\n";
  fs::create_directory(dir / "__History");
  const auto history_size = static_cast<std::size_t>(state.range(0));
  // With the argument of 10,000, the empty files take the numbers 0 to 9999 without a gap, so the
  // first free one is 10000.
  for (std::size_t n = 0; n < history_size; ++n) {
    std::ofstream(dir / "__History" / ("P.ini~" + std::to_string(n) + "~"));
  }

  vantrel::ProjectFile project;
  project.ProjectDir = dir.string() + "/";
  project.LoadProject("P", nullptr);
  project.BeginFieldEditing();
  // Counted after loading, so that the backups counter holds only what the keystrokes add.
  const std::size_t before = FilesIn(dir / "__History");
  std::string typed;
  double slowest_ms = 0;
  // Negative until a keystroke has been timed; steady_clock never runs backwards, so only the
  // first iteration sees it, and its time stays out of slowest_ms.
  double first_ms = -1;
  for (auto _ : state) {
    // The letter follows from the length so far: 0 gives 'a', 25 'z', 26 'a' again.
    typed += static_cast<char>('a' + typed.size() % 26);
    const auto start = std::chrono::steady_clock::now();
    project.WriteCommandField("Command", typed);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (first_ms < 0) {
      first_ms = took.count();  // takes the backup
    } else {
      slowest_ms = std::max(slowest_ms, took.count());
    }
  }
  state.counters["backups"] = static_cast<double>(FilesIn(dir / "__History") - before);
  state.counters["first_ms"] = first_ms;
  state.counters["slowest_later_ms"] = slowest_ms;
  fs::remove_all(dir);
}
// The fixed iteration count also fixes the length the typed text reaches, 2,000 characters.
BENCHMARK(BM_KeystrokesIntoLongHistory)
    ->Arg(10000)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
