#include "locate/ErrorNavigation.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

// A view's rows by severity: E error, W warning, N note, anything else names no file.
ErrorSeverity SeverityOf(const std::string& rows, std::size_t row) {
  switch (rows[row]) {
    case 'E':
      return ErrorSeverity::kError;
    case 'W':
      return ErrorSeverity::kWarning;
    case 'N':
      return ErrorSeverity::kNote;
    default:
      return ErrorSeverity::kNone;
  }
}

// Errors and warnings come before notes; notes are visited only when no error or warning is
// left that way; without a current row forward starts at the top and backward at the bottom.
TEST(ErrorNavigationTest, StepsToTheNearestErrorOrWarningThenToNotes) {
  struct Case {
    const char* name;
    std::string rows;
    std::optional<std::size_t> current;
    bool forward;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"from nothing, forward", "-N-E-W", std::nullopt, true, 3},
      {"from nothing, backward", "-W-E-N", std::nullopt, false, 3},
      {"skips a note", "E-N-W", 0, true, 4},
      {"skips a note backward", "E-N-W", 4, false, 0},
      {"a note when no error is left", "E-N-", 0, true, 2},
      {"a note backward when no error is left", "-N-W", 3, false, 1},
      {"warnings count like errors", "EW", 0, true, 1},
      {"nothing left at the end", "E-E-", 2, true, std::nullopt},
      {"nothing left at the start", "-E-E", 1, false, std::nullopt},
      {"nothing located", "----", std::nullopt, true, std::nullopt},
      {"empty view", "", std::nullopt, false, std::nullopt},
      {"a current row past the end", "E-", 7, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextErrorRow(c.rows.size(), c.current, c.forward,
                           [&](std::size_t row) { return SeverityOf(c.rows, row); }),
              c.expected);
  }
}

TEST(ErrorNavigationTest, CountsErrorsAndWarnings) {
  SeverityCounts counts;
  EXPECT_EQ(CountsText(counts), "0 errors, 0 warnings");
  for (ErrorSeverity severity :
       {ErrorSeverity::kError, ErrorSeverity::kWarning, ErrorSeverity::kWarning,
        ErrorSeverity::kNote, ErrorSeverity::kNone}) {
    counts.Count(severity);
  }
  EXPECT_EQ(CountsText(counts), "1 error, 2 warnings");
  counts.Uncount(ErrorSeverity::kWarning);
  counts.Uncount(ErrorSeverity::kNote);
  EXPECT_EQ(CountsText(counts), "1 error, 1 warning");
  counts.Uncount(ErrorSeverity::kError);
  counts.Uncount(ErrorSeverity::kError);  // never below zero
  EXPECT_EQ(counts, (SeverityCounts{0, 1}));
}

}  // namespace
}  // namespace vantrel
