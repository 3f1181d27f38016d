// The run history's store on real database files: what is recorded comes back, only the last
// runs of each command stay, writers in several threads share the file, a damaged file is set
// aside and an older layout is brought up to date.
#include "history/RunHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "history/HistorySchema.h"
#include "history/Sqlite.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Builds a run with a fixed project and start time, so that a test varies only what it passes.
// Errors and warnings are counted from the problems, and a note raises neither count. A failed run
// gets exit code 2, a succeeded or stopped one gets 0.
HistoryRun MakeRun(const std::string& title, const std::string& result, std::int64_t duration_ms,
                   std::vector<Problem> problems = {}) {
  HistoryRun run;
  run.project = "/p/Build.ini";
  run.project_name = "Build";
  run.title = title;
  run.started_ms = 1'766'000'000'000;
  run.duration_ms = duration_ms;
  run.result = result;
  run.exit_code = result == kRunFailed ? 2 : 0;
  for (const Problem& problem : problems) {
    if (problem.severity == ErrorSeverity::kError) ++run.errors;
    if (problem.severity == ErrorSeverity::kWarning) ++run.warnings;
  }
  // Moved last, because the loop above still reads the vector.
  run.problems = std::move(problems);
  return run;
}

std::uintmax_t SizeWithLog(const std::string& path) {
  std::uintmax_t size = std::filesystem::file_size(ScopedTempDir::Path(path));
  std::error_code none;
  // A missing log file sets the error code instead of throwing, and then the main file's size
  // counts alone.
  const std::uintmax_t wal = std::filesystem::file_size(ScopedTempDir::Path(path + "-wal"), none);
  return none ? size : size + wal;
}

// Three runs go in: a failed one, a stopped one, then one of another project. They carry the same
// start time, so newest first here means the order of recording, and the failed run comes out at
// index 2. Nothing in the test makes the folder "sub" itself.
TEST(RunHistoryTest, WhatIsRecordedComesBackNewestFirst) {
  ScopedTempDir dir;
  RunHistory history(dir / "sub/history.sqlite");
  const std::vector<Problem> problems = {
      {"a.c", 3, 5, ErrorSeverity::kError, "x undeclared", true},
      {"a.c", 9, 0, ErrorSeverity::kWarning, "unused y", false},
      {"a.c", 9, 0, ErrorSeverity::kNote, "declared here", false}};
  HistoryRun failed = MakeRun("Compile", kRunFailed, 1500, problems);
  // Recording also fills in the id of the run passed in, which the lookups below rely on.
  ASSERT_TRUE(history.Record(failed));
  HistoryRun stopped = MakeRun("Compile", kRunStopped, 700);
  ASSERT_TRUE(history.Record(stopped));
  HistoryRun other = MakeRun("Test", kRunSucceeded, 300);
  other.project = "/q/Other.ini";
  other.project_name = "Other";
  ASSERT_TRUE(history.Record(other));
  EXPECT_TRUE(history.TakeWarning().empty());

  const std::vector<HistoryRun> runs = history.Runs({});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].title, "Test");
  EXPECT_EQ(runs[2].id, failed.id);
  EXPECT_EQ(runs[2].result, kRunFailed);
  EXPECT_EQ(runs[2].exit_code, 2u);
  EXPECT_EQ(runs[2].duration_ms, 1500);
  EXPECT_EQ(runs[2].started_ms, failed.started_ms);
  EXPECT_EQ(runs[2].errors, 1u);
  EXPECT_EQ(runs[2].warnings, 1u);
  // Vectors compare element by element, so the problems must come back in the order they were
  // recorded.
  EXPECT_EQ(history.ProblemsOf(failed.id), problems);

  // The last run that ran to its end is the failed one, not the stopped one after it.
  const std::optional<HistoryRun> last = history.LastCompletedRun("/p/Build.ini", "Compile");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, failed.id);
  EXPECT_EQ(last->problems, problems);
  EXPECT_FALSE(history.LastCompletedRun("/p/Build.ini", "Link"));
}

// Build gets Compile, Test and Compile, and Other gets one Compile. An empty project or title
// leaves that field open and a limit of 0 sets no limit, so Build with Compile gives 2 while
// Compile alone gives 3.
TEST(RunHistoryTest, QueriesByProjectFileOrNameTitleAndLimit) {
  ScopedTempDir dir;
  RunHistory history(dir / "history.sqlite");
  for (const char* title : {"Compile", "Test", "Compile"}) {
    HistoryRun run = MakeRun(title, kRunSucceeded, 10);
    ASSERT_TRUE(history.Record(run));
  }
  HistoryRun other = MakeRun("Compile", kRunSucceeded, 10);
  other.project = "/q/Other.ini";
  other.project_name = "Other";
  ASSERT_TRUE(history.Record(other));

  const struct {
    HistoryQuery query;
    std::size_t count;
  } cases[] = {
      {{}, 4},
      {{"/p/Build.ini", "", 0}, 3},
      {{"build", "", 0}, 3},  // the name, in any letter case
      {{"Build", "Compile", 0}, 2},
      {{"", "Compile", 0}, 3},
      {{"", "", 2}, 2},
      {{"Nothing", "", 0}, 0},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(history.Runs(each.query).size(), each.count)
        << each.query.project << " " << each.query.title << " " << each.query.limit;
  }
}

// Of 100, 900 and 300 ms the middle one is 300; a fourth run of 500 puts 300 and 500 in the
// middle, which gives 400. The failed run of 99,000 ms must not count, or the first check would
// see the median of four values, 600.
TEST(RunHistoryTest, TypicalDurationIsTheMedianOfTheLastSuccessfulRuns) {
  ScopedTempDir dir;
  RunHistory history(dir / "history.sqlite");
  EXPECT_FALSE(history.TypicalDuration("/p/Build.ini", "Compile"));
  for (std::int64_t ms : {100, 900, 300}) {
    HistoryRun run = MakeRun("Compile", kRunSucceeded, ms);
    history.Record(run);
  }
  HistoryRun failed = MakeRun("Compile", kRunFailed, 99'000);
  history.Record(failed);
  EXPECT_EQ(history.TypicalDuration("/p/Build.ini", "Compile"), 300);
  HistoryRun fourth = MakeRun("Compile", kRunSucceeded, 500);
  history.Record(fourth);
  EXPECT_EQ(history.TypicalDuration("/p/Build.ini", "Compile"), 400);  // (300 + 500) / 2
  // Only the last kTypicalOf successful runs count: a slow past is forgotten.
  for (std::size_t i = 0; i < RunHistory::kTypicalOf; ++i) {
    HistoryRun run = MakeRun("Compile", kRunSucceeded, 20);
    history.Record(run);
  }
  EXPECT_EQ(history.TypicalDuration("/p/Build.ini", "Compile"), 20);
}

// Five runs more than the limit are recorded, so ids[0] to ids[4] must be gone and ids[5] is the
// oldest one left.
TEST(RunHistoryTest, KeepsTheLastRunsOfEachCommandWithTheirProblemsOnly) {
  ScopedTempDir dir;
  RunHistory history(dir / "history.sqlite");
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < RunHistory::kRunsKept + 5; ++i) {
    HistoryRun run =
        MakeRun("Compile", kRunFailed, 10,
                {{"a.c", 1, 1, ErrorSeverity::kError, "e" + std::to_string(i), false}});
    ASSERT_TRUE(history.Record(run));
    ids.push_back(run.id);
  }
  HistoryRun other = MakeRun("Test", kRunSucceeded, 10);
  // A run of another command must not push out one of Compile's runs, since the limit holds for
  // each command by itself.
  history.Record(other);

  EXPECT_EQ(history.Runs({"", "Compile", 0}).size(), RunHistory::kRunsKept);
  EXPECT_EQ(history.Runs({"", "Test", 0}).size(), 1u);
  EXPECT_EQ(history.Runs({"", "Compile", 0}).back().id, ids[5]);
  // Problems go with their run; left behind, they would keep the file growing although the number
  // of runs is bounded.
  EXPECT_TRUE(history.ProblemsOf(ids[4]).empty());
  EXPECT_EQ(history.ProblemsOf(ids[5]).size(), 1u);
}

TEST(RunHistoryTest, AThousandRunsOfATypicalBuildStayUnderFiveMegabytes) {
  ScopedTempDir dir;
  const std::string path = dir / "history.sqlite";
  {
    // The store lives in a block of its own, so that it is closed before the size is taken.
    RunHistory history(path);
    // Five commands, 200 runs each; a build with a dozen warnings and a few errors a run.
    for (int i = 0; i < 1000; ++i) {
      std::vector<Problem> problems;
      for (int p = 0; p < 15; ++p) {
        // Three errors and twelve warnings a run make 15,000 problems in all, so five megabytes
        // allow about 5,200 bytes a run, or under 350 for each problem with its share of the run.
        problems.push_back({"src/module" + std::to_string(p) + "/implementation_file.cpp", 100 + p,
                            17, p < 3 ? ErrorSeverity::kError : ErrorSeverity::kWarning,
                            "unused variable 'result_of_the_computation_" + std::to_string(p) +
                                "' [-Wunused-variable]",
                            p == 0});
      }
      HistoryRun run = MakeRun("Command " + std::to_string(i % 5), kRunFailed, 90'000, problems);
      ASSERT_TRUE(history.Record(run));
    }
    // Confirms that nothing was trimmed: with 200 runs a command, a smaller limit would make the
    // size check measure a shorter history.
    EXPECT_EQ(history.Runs({}).size(), 1000u);
  }
  EXPECT_LT(SizeWithLog(path), 5u * 1024 * 1024);
}

// Each thread opens a store of its own on the same path, so the writers meet in the database file
// and not in a shared object.
TEST(RunHistoryTest, WritersInSeveralThreadsShareTheFile) {
  ScopedTempDir dir;
  const std::string path = dir / "history.sqlite";
  constexpr int kThreads = 4;
  constexpr int kRuns = 25;
  // Sized before the threads start, so that each one writes its own element and needs no lock.
  std::vector<std::string> warnings(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop changes it while the threads run; what is taken
    // by reference outlives them, thanks to the join below.
    threads.emplace_back([&, t] {
      RunHistory history(path);
      for (int i = 0; i < kRuns; ++i) {
        HistoryRun run = MakeRun("T" + std::to_string(t), kRunSucceeded, i,
                                 {{"a.c", i, 0, ErrorSeverity::kWarning, "w", false}});
        if (!history.Record(run)) break;
      }
      warnings[t] = history.TakeWarning();
    });
  }
  // The warnings may be read only once the threads that write them have ended.
  for (std::thread& thread : threads) thread.join();
  for (const std::string& warning : warnings) EXPECT_EQ(warning, "");
  RunHistory reader(path);
  EXPECT_EQ(reader.Runs({}).size(), std::size_t{kThreads * kRuns});
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(reader.Runs({"", "T" + std::to_string(t), 0}).size(), std::size_t{kRuns});
  }
}

// A file that is no database, and a database whose pages were overwritten: either is set aside
// whole, under a name that says so, and a new history takes its place; the run is recorded.
TEST(RunHistoryTest, ADamagedFileIsSetAsideAndANewOneStarted) {
  for (const bool real_database : {false, true}) {
    SCOPED_TRACE(real_database ? "damaged database" : "not a database");
    ScopedTempDir dir;
    const std::string path = dir / "history.sqlite";
    if (real_database) {
      {
        RunHistory history(path);
        for (int i = 0; i < 50; ++i) {
          // Fifty runs with 800 bytes of path and message each come to 40,000 bytes of text,
          // enough to pass the 16,384 checked below and leave several pages to damage.
          HistoryRun run = MakeRun(
              "Compile", kRunFailed, 10,
              {{std::string(300, 'f'), i, 0, ErrorSeverity::kError, std::string(500, 'm'), false}});
          history.Record(run);
        }
      }
      // Read after the block above has closed the store, so that no open connection writes over
      // the damage.
      std::string bytes = ReadFile(path);
      ASSERT_GT(bytes.size(), 16384u);
      // Every page after the first, which keeps a valid header.
      for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
      WriteFile(path, bytes);
    } else {
      WriteFile(path, std::string(8192, 'x'));
    }
    // Kept to show at the end that the file was set aside byte for byte.
    const std::string damaged = ReadFile(path);

    RunHistory history(path);
    HistoryRun run = MakeRun("Compile", kRunSucceeded, 10);
    // Damage costs the old runs but not this one: recording still succeeds, and the query below
    // finds exactly one run.
    EXPECT_TRUE(history.Record(run));
    const std::string warning = history.TakeWarning();
    EXPECT_NE(warning.find("was damaged: it was set aside as " + path + ".corrupt-"),
              std::string::npos)
        << warning;
    EXPECT_EQ(history.TakeWarning(), "");  // said once
    EXPECT_EQ(history.Runs({}).size(), 1u);

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(ScopedTempDir::Path(dir.path()))) {
      const std::string name = entry.path().filename().string();
      // A log file set aside beside the database is left out, so that the count is of databases.
      if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal")) {
        aside.push_back(name);
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir / aside[0]), damaged);
  }
}

// A plain file stands where the path needs a folder, so the database cannot be created. Recording
// fails and reading gives an empty list; the warning does not come back when both are tried after
// it was taken, and the plain file keeps its content.
TEST(RunHistoryTest, AHistoryThatCannotBeOpenedIsOffAndSaysSoOnce) {
  ScopedTempDir dir;
  WriteFile(dir / "file", "a file where the folder should be");
  RunHistory history(dir / "file/history.sqlite");
  HistoryRun run = MakeRun("Compile", kRunSucceeded, 10);
  EXPECT_FALSE(history.Record(run));
  EXPECT_NE(history.TakeWarning().find("The run history is off"), std::string::npos);
  EXPECT_FALSE(history.Record(run));
  EXPECT_TRUE(history.Runs({}).empty());
  EXPECT_EQ(history.TakeWarning(), "");
  EXPECT_EQ(ReadFile(dir / "file"), "a file where the folder should be");

  RunHistory nowhere("");
  EXPECT_FALSE(nowhere.Record(run));
  EXPECT_NE(nowhere.TakeWarning().find("no folder"), std::string::npos);
}

TEST(RunHistoryTest, AnOlderLayoutIsBroughtUpToDateAndKeepsItsRuns) {
  ScopedTempDir dir;
  const std::string path = dir / "history.sqlite";
  {
    sqlite::Database db(path, 1000);
    // Brings the new database to layout 1 only, so that opening the store below has an upgrade to
    // do.
    ASSERT_TRUE(MigrateHistory(db, 1));
    // The values go in by position and so have to fit the columns of layout 1. After the upgrade
    // this run must count as complete and its problem as not new.
    db.Execute(
        "INSERT INTO runs VALUES(7, '/p/Build.ini', 'Build', 'Compile', 1766000000000, 4200, "
        "'failed', 2, 1, 0, 0);"
        "INSERT INTO problems VALUES(7, 'a.c', 3, 5, 'error', 'x undeclared');");
    EXPECT_EQ(db.QueryInteger("PRAGMA user_version"), 1);
  }
  RunHistory history(path);
  const std::optional<HistoryRun> last = history.LastCompletedRun("/p/Build.ini", "Compile");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, 7);
  EXPECT_EQ(last->duration_ms, 4200);
  EXPECT_TRUE(last->complete);
  EXPECT_EQ(last->problems,
            (std::vector<Problem>{{"a.c", 3, 5, ErrorSeverity::kError, "x undeclared", false}}));
  HistoryRun run =
      MakeRun("Compile", kRunSucceeded, 10, {{"a.c", 1, 0, ErrorSeverity::kWarning, "w", true}});
  // This run and its problem hold the opposite of what the upgraded rows show, so a store that
  // dropped either field would fail the checks below.
  run.complete = false;
  ASSERT_TRUE(history.Record(run));
  EXPECT_FALSE(history.Runs({}).front().complete);
  EXPECT_TRUE(history.ProblemsOf(run.id).front().is_new);
  sqlite::Database db(path, 1000);
  EXPECT_EQ(db.QueryInteger("PRAGMA user_version"), kHistorySchemaVersion);
}

// A layout number above the known one makes recording fail with a warning. Unlike a damaged file,
// this one is neither replaced nor changed: it keeps version 99 and gains no runs table.
TEST(RunHistoryTest, ALaterLayoutIsLeftAlone) {
  ScopedTempDir dir;
  const std::string path = dir / "history.sqlite";
  {
    sqlite::Database db(path, 1000);
    db.Execute("CREATE TABLE future(x); PRAGMA user_version = 99;");
  }
  RunHistory history(path);
  HistoryRun run = MakeRun("Compile", kRunSucceeded, 10);
  EXPECT_FALSE(history.Record(run));
  EXPECT_NE(history.TakeWarning().find("newer version"), std::string::npos);
  // Looks at the file through a separate connection, so the answer does not depend on what the
  // store reports.
  sqlite::Database db(path, 1000);
  EXPECT_EQ(db.QueryInteger("PRAGMA user_version"), 99);
  EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM sqlite_master WHERE name = 'runs'"), 0);
}

}  // namespace
}  // namespace vantrel
