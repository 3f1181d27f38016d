// Which problems of a run are new against the command's run before, and the tally of located
// lines that the problems list, the JSON output and the run history read.
#include "output/RunProblems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

Problem P(std::string file, std::string message, std::int32_t line = 1) {
  return {std::move(file), line, 0, ErrorSeverity::kError, std::move(message), false};
}

TEST(NewProblemsTest, AProblemIsTheSameFileAndMessageWhereverItsLineMoved) {
  const std::vector<Problem> before = {P("a.c", "x undeclared", 3), P("a.c", "unused y", 9),
                                       P("b.c", "warning twice"), P("b.c", "warning twice")};
  const struct {
    const char* file;
    const char* message;
    bool is_new;
  } cases[] = {
      {"a.c", "x undeclared", false},  // the line moved: not new
      {"a.c", "  unused y ", false},   // blanks at the ends aside
      {"a.c", "x undeclared", true},   // the run before reported it once
      {"a.c", "z undeclared", true},   // a changed message
      {"c.c", "unused y", true},       // another file
      {"A.C", "x undeclared", true},   // file names as printed
      {"b.c", "warning twice", false}, {"b.c", "warning twice", false},
      {"b.c", "warning twice", true},
  };
  NewProblems matcher(before);
  for (const auto& each : cases) {
    EXPECT_EQ(matcher.Take(each.file, each.message), each.is_new)
        << each.file << ": " << each.message;
  }

  NewProblems no_baseline;
  EXPECT_FALSE(no_baseline.Take("a.c", "anything"));
  NewProblems empty_baseline(std::vector<Problem>{});
  EXPECT_TRUE(empty_baseline.Take("a.c", "anything"));
}

TFileError Located(const char* file, std::int32_t line, ErrorSeverity severity,
                   std::uint32_t message_start, bool hidden = false) {
  TFileError error(file, line, hidden);
  error.SourceColumn = 2;
  error.Severity = severity;
  error.MessageStart = message_start;
  return error;
}

LineLocation Place(const char* file, std::int32_t line, std::uint32_t message_start) {
  LineLocation place;
  place.source_file = file;
  place.source_line = line;
  place.source_column = 2;
  place.severity = ErrorSeverity::kError;
  place.message_start = message_start;
  return place;
}

class Recorder : public RunProblems::Listener {
 public:
  void ProblemsChanged(std::size_t from) override { changes.push_back(from); }
  void ProblemsCleared() override { ++cleared; }
  std::vector<std::size_t> changes;
  int cleared = 0;
};

TEST(RunProblemsTest, TalliesTheLocatedLinesOfEachCommandAndMarksTheNewOnes) {
  OutputLog log;
  RunProblems problems(log);
  Recorder recorder;
  problems.SetListener(&recorder);
  log.SetObserver(&problems);

  log.Add("Running Command: Compile");
  problems.BeginCommand(NewProblems({P("a.c", "x undeclared", 3)}));
  log.Add("a.c:4:2: error: x undeclared", Located("a.c", 4, ErrorSeverity::kError, 16));
  log.Add("plain output", TFileError());
  log.Add("a.c:9:2: warning: unused y", Located("a.c", 9, ErrorSeverity::kWarning, 18));
  log.Add("a.c:9:2: note: here", Located("a.c", 9, ErrorSeverity::kNote, 15));
  log.Add("b.c:1:2: error: hidden", Located("b.c", 1, ErrorSeverity::kError, 16, true));

  ASSERT_EQ(problems.Entries().size(), 4u);
  EXPECT_EQ(problems.Entries()[0].line, 1u);
  EXPECT_FALSE(problems.IsNew(1));
  EXPECT_FALSE(problems.IsNew(2));  // no entry: names no file
  EXPECT_TRUE(problems.IsNew(3));
  EXPECT_TRUE(problems.IsNew(4));
  EXPECT_TRUE(problems.IsNew(5));
  EXPECT_EQ(problems.NewCounts(false).errors, 1u);
  EXPECT_EQ(problems.NewCounts(false).warnings, 1u);
  EXPECT_EQ(problems.NewCounts(true).errors, 0u);  // the new error is hidden
  EXPECT_EQ(recorder.changes, (std::vector<std::size_t>{0, 1, 2, 3}));

  RunProblems::CommandTally tally = problems.TakeCommand();
  EXPECT_EQ(tally.errors, 2u);
  EXPECT_EQ(tally.warnings, 1u);
  EXPECT_EQ(tally.notes, 1u);
  EXPECT_TRUE(tally.complete);
  ASSERT_EQ(tally.problems.size(), 4u);
  EXPECT_EQ(tally.problems[0],
            (Problem{"a.c", 4, 2, ErrorSeverity::kError, "x undeclared", false}));
  EXPECT_EQ(tally.problems[1].message, "unused y");
  EXPECT_TRUE(tally.problems[1].is_new);
  EXPECT_TRUE(problems.TakeCommand().problems.empty());

  // The log's entries outlive the command; a clear ends them.
  EXPECT_EQ(problems.Entries().size(), 4u);
  log.Clear();
  EXPECT_TRUE(problems.Entries().empty());
  EXPECT_EQ(problems.NewCounts(false).errors, 0u);
  EXPECT_EQ(recorder.cleared, 1);
}

TEST(RunProblemsTest, ALineThatChangesReplacesItsEntry) {
  OutputLog log;
  RunProblems problems(log);
  Recorder recorder;
  problems.SetListener(&recorder);
  log.SetObserver(&problems);
  problems.BeginCommand(NewProblems({P("a.c", "x undeclared")}));

  LineBatch first;
  const LineLocation place = Place("a.c", 4, 16);
  first.Add("a.c:4:2: error: x undeclared", false, false, &place);
  log.Append(first);
  ASSERT_EQ(problems.Entries().size(), 1u);
  EXPECT_FALSE(problems.IsNew(0));

  // An "append" rule joined a line onto it: its message changed, so it is new now, and the
  // report of the run before it used is free again for a later line.
  LineBatch second;
  second.Add("a.c:4:2: error: x undeclared in f", false, true, &place);
  second.Add("a.c:7:2: error: x undeclared", false, false, &place);
  log.Append(second);
  ASSERT_EQ(log.size(), 2u);
  ASSERT_EQ(problems.Entries().size(), 2u);
  EXPECT_TRUE(problems.IsNew(0));
  EXPECT_FALSE(problems.IsNew(1));
  EXPECT_EQ(recorder.changes, (std::vector<std::size_t>{0, 0, 1}));
  const RunProblems::CommandTally tally = problems.TakeCommand();
  EXPECT_EQ(tally.errors, 2u);
  ASSERT_EQ(tally.problems.size(), 2u);
  EXPECT_EQ(tally.problems[0].message, "x undeclared in f");
}

TEST(RunProblemsTest, KeepsTheFirstProblemsOfACommandAndCountsTheRest) {
  OutputLog log;
  RunProblems problems(log);
  log.SetObserver(&problems);
  problems.BeginCommand({});
  for (std::size_t i = 0; i < RunProblems::kKeptPerCommand + 3; ++i) {
    log.Add("w", Located("a.c", static_cast<std::int32_t>(i), ErrorSeverity::kWarning, 0));
  }
  const RunProblems::CommandTally tally = problems.TakeCommand();
  EXPECT_EQ(tally.warnings, RunProblems::kKeptPerCommand + 3);
  EXPECT_EQ(tally.problems.size(), RunProblems::kKeptPerCommand);
  EXPECT_FALSE(tally.complete);
}

// The console runner's log keeps no line: each batch is numbered from 0 again, and the "new"
// marks of the batch being told are right while the command's tally goes on.
TEST(RunProblemsTest, ALogThatKeepsNoLinesStillTalliesEveryBatch) {
  OutputLog log;
  log.SetRetainLines(false);
  RunProblems problems(log);
  log.SetObserver(&problems);
  problems.BeginCommand(NewProblems({P("a.c", "old")}));
  const LineLocation old_place = Place("a.c", 1, 0);
  for (const char* text : {"old", "fresh"}) {
    LineBatch batch;
    batch.Add("noise", false);
    batch.Add(text, false, false, &old_place);
    log.Append(batch);
    ASSERT_EQ(problems.Entries().size(), 1u);
    EXPECT_EQ(problems.Entries()[0].line, 1u);
    EXPECT_EQ(problems.Entries()[0].is_new, std::string(text) == "fresh");
  }
  EXPECT_EQ(problems.TakeCommand().errors, 2u);
}

}  // namespace
}  // namespace vantrel
