// Lines that tools redraw in place (progress bars, build status lines), through the delivery:
// the log keeps what a terminal shows at each line's end, and the window shows such a line once,
// amended while it is redrawn.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "output/DeliveryCheck.h"
#include "output/OutputDelivery.h"

namespace vantrel {
namespace {

using HeldLine = OutputDelivery::HeldLine;
using testing::DeliverPieces;
using testing::DeliveryStream;
using testing::LoggedLine;

struct Fixture {
  const char* name;
  std::vector<std::string> writes;  // the bytes as the tool writes them to a terminal
  // The lines the terminal shows at the end, with the escapes that colour them.
  std::vector<std::string> shown;
  // The window's last line after write `live_after`: the line while it is redrawn.
  std::size_t live_after;
  std::string live;
};

const Fixture kFixtures[] = {
    {"tqdm",
     {"\r  0%|          | 0/10 [00:00<?, ?it/s]",
      "\r 30%|\u2588\u2588\u2588       | 3/10 [00:00<00:01, 10.01it/s]",
      // tqdm pads a shorter state with blanks over the longer one before it.
      "\r 60%|\u2588\u2588\u2588\u2588\u2588\u2588    | 6/10 [00:00<00:00, 9.98it/s] ",
      "\r100%|\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588| 10/10 "
      "[00:01<00:00, 9.97it/s]",
      "\n", "done\n"},
     {"100%|\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588| 10/10 "
      "[00:01<00:00, 9.97it/s]",
      "done"},
     1,
     " 30%|\u2588\u2588\u2588       | 3/10 [00:00<00:01, 10.01it/s]"},
    {"pip (rich)",
     {"\x1b[?25l",
      "\r\x1b[2K   "
      "\x1b[38;5;237m\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\x1b[0m "
      "\x1b[32m0.0/1.6 MB\x1b[0m \x1b[31m?\x1b[0m eta \x1b[36m-:--:--\x1b[0m",
      "\r\x1b[2K   \x1b[38;2;249;38;114m\u2501\u2501\u2501\u2501\u2501\x1b[0m\x1b[38;5;237m"
      "\u257a\u2501\u2501\u2501\u2501\x1b[0m \x1b[32m0.8/1.6 MB\x1b[0m \x1b[31m3.1 MB/s\x1b[0m "
      "eta \x1b[36m0:00:01\x1b[0m",
      "\r\x1b[2K   \x1b[38;2;114;156;31m\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501"
      "\u2501\x1b[0m \x1b[32m1.6/1.6 MB\x1b[0m \x1b[31m3.2 MB/s\x1b[0m eta \x1b[36m0:00:00\x1b[0m",
      "\n\x1b[?25h", "Installing collected packages: six\n"},
     {"   \x1b[38;2;114;156;31m\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\u2501\x1b[0m "
      "\x1b[32m1.6/1.6 MB\x1b[0m \x1b[31m3.2 MB/s\x1b[0m eta \x1b[36m0:00:00\x1b[0m",
      "Installing collected packages: six"},
     2,
     "   \u2501\u2501\u2501\u2501\u2501\u257a\u2501\u2501\u2501\u2501 0.8/1.6 MB 3.1 MB/s eta "
     "0:00:01"},
    // ninja on a smart terminal: each status over the last, the rest of a longer one erased;
    // a command's output on lines of its own.
    {"ninja",
     {"\r[1/3] Building CXX object CMakeFiles/app.dir/src/main.cpp.o\x1b[K",
      "\r[2/3] Building CXX object CMakeFiles/app.dir/src/b.cpp.o\x1b[K",
      "\n../src/b.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]\n",
      "\r[3/3] Linking CXX executable app\x1b[K", "\n"},
     {"[2/3] Building CXX object CMakeFiles/app.dir/src/b.cpp.o",
      "../src/b.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]",
      "[3/3] Linking CXX executable app"},
     0,
     "[1/3] Building CXX object CMakeFiles/app.dir/src/main.cpp.o"},
    // cargo: its progress bar, left with the cursor at its start or drawn after a CR and an
    // erase, is erased before each message.
    {"cargo",
     {"\x1b[1m\x1b[32m   Compiling\x1b[0m libc v0.2.150\n",
      "\x1b[1m\x1b[36m    Building\x1b[0m [=====>                  ] 2/8: libc(build), cfg-if\r",
      "\x1b[K\x1b[1m\x1b[32m   Compiling\x1b[0m cfg-if v1.0.0\n",
      "\r\x1b[K\x1b[1m\x1b[36m    Building\x1b[0m [===============>        ] 6/8: libc",
      "\r\x1b[K\x1b[1m\x1b[36m    Building\x1b[0m [=====================>  ] 7/8: app(bin)\r",
      "\x1b[K\x1b[1m\x1b[32m    Finished\x1b[0m `dev` profile [unoptimized + debuginfo] "
      "target(s) in 3.21s\n"},
     {"\x1b[1m\x1b[32m   Compiling\x1b[0m libc v0.2.150",
      "\x1b[1m\x1b[32m   Compiling\x1b[0m cfg-if v1.0.0",
      "\x1b[1m\x1b[32m    Finished\x1b[0m `dev` profile [unoptimized + debuginfo] target(s) in "
      "3.21s"},
     1,
     "    Building [=====>                  ] 2/8: libc(build), cfg-if"},
    // Node's readline: to column 1 and erase, with no CR at all (webpack, npm).
    {"node",
     {"\x1b[1G\x1b[0K 10% building 1/10 modules 9 active",
      "\x1b[1G\x1b[0K 55% building 6/10 modules 4 active", "\x1b[1G\x1b[0K 92% sealing",
      "\x1b[1G\x1b[0K", "asset main.js 1.2 KiB [emitted]\n"},
     {"asset main.js 1.2 KiB [emitted]"},
     1,
     " 55% building 6/10 modules 4 active"},
};

// Each tool's output gives the lines its terminal shows at the end, whatever the cuts, in both
// ways of delivering; the window shows a redrawn line once, live while it is redrawn, and
// amends it rather than adding a line per redraw.
TEST(RedrawnLinesTest, ProgressOutputOfTools) {
  const FilterRules no_rules;
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    std::string output;
    for (const std::string& write : fixture.writes) output += write;
    const std::vector<LoggedLine> expected = testing::UnfilteredLog(fixture.shown);
    testing::ExpectLogForEveryCut(output, no_rules, expected);

    const std::vector<std::string_view> writes(fixture.writes.begin(), fixture.writes.end());
    DeliveryStream window;
    EXPECT_EQ(DeliverPieces(writes, no_rules, HeldLine::kShowAndAmend, &window), expected);
    EXPECT_EQ(window.appended, expected.size());
    EXPECT_GT(window.amendments, 0u);
    EXPECT_EQ(window.last_line[fixture.live_after], fixture.live);
    DeliveryStream console;
    EXPECT_EQ(DeliverPieces(writes, no_rules, HeldLine::kHoldBack, &console), expected);
    EXPECT_EQ(console.appended, expected.size());
  }
}

// A line as the delivery hands it over.
using Taken = std::tuple<std::string, bool /*hidden*/, bool /*amends*/>;

std::vector<Taken> Take(OutputDelivery& delivery) {
  std::vector<Taken> taken;
  LineBatch lines = delivery.TakeLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    taken.emplace_back(std::string(lines[i].text), lines[i].hidden, lines[i].amends);
  }
  return taken;
}

// Each state shown is filtered as the line would be if it ended there: a rule hides one state
// and not the next; a blank state is not shown and leaves the one before; a line that ends
// blank gives its place to the next line, and at the output's end is left empty and hidden.
TEST(RedrawnLinesTest, ShownStatesAreFilteredAndReplaced) {
  const FilterRules rules = ParseFilterRules("\"eta\",0,delete\r\n\"keep:\",0,keepafter\r\n");
  OutputDelivery delivery(rules, HeldLine::kShowAndAmend);
  delivery.Feed("\rdownloading eta 3s");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"downloading eta 3s", true, false}}));
  delivery.Feed("\r                  ");
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("\rdownloaded");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"downloaded        ", false, true}}));
  delivery.Feed("\r");  // a CR at the piece's end: the state stands
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("\x1b[2K\n");
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("next\n");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"next", false, true}}));
  // A rule cuts each state as it would cut the line.
  delivery.Feed("\rkeep:1 of 2");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"1 of 2", false, false}}));
  delivery.Feed("\rkeep:2 of 2\n");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"2 of 2", false, true}}));
  delivery.Feed("\rworking");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"working", false, false}}));
  delivery.Feed("\r\x1b[K");
  delivery.Finish();
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"", true, true}}));
}

// The end of a line shown while it was redrawn amends it: kept by the location step only when
// it changed or has a place. A line that is only written on, or coloured with gcc's erase at its
// end, is not shown before it ends.
TEST(RedrawnLinesTest, TheLineEndAmendsTheLastStateShown) {
  const FilterRules no_rules;
  OutputDelivery delivery(no_rules, HeldLine::kShowAndAmend);
  delivery.Feed("\rbuilding 1/2");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"building 1/2", false, false}}));
  delivery.Feed("\rbuilding 2/2");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"building 2/2", false, true}}));
  delivery.Feed("\n");  // as shown: nothing new
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("\ra.c:3:5: error: x");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"a.c:3:5: error: x", false, false}}));
  delivery.Feed("\n");  // as shown, but located now
  LineBatch located = delivery.TakeLines();
  ASSERT_EQ(located.size(), 1u);
  EXPECT_TRUE(located[0].amends);
  EXPECT_EQ(located[0].source_file, "a.c");
  // A line left with the cursor at its start is shown at once: it is about to be redrawn.
  delivery.Feed("downloading\r");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"downloading", false, false}}));
  delivery.Feed("\n");
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("\rstep\b\b\bX");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"sXep", false, false}}));
  delivery.Feed("\r\n");
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("written on");
  delivery.Feed(" and on");
  delivery.Feed("\x1b[01m\x1b[K, coloured\x1b[m\x1b[K");
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
  delivery.Feed("\n");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"written on and on, coloured", false, false}}));
}

// While an "append" rule holds a line, that line is the log's last and the redrawn line after
// it is not shown before it ends; once the held line is final, it is shown as usual.
TEST(RedrawnLinesTest, AHeldLineKeepsTheRedrawnLineBack) {
  const FilterRules rules = ParseFilterRules("\"*** \",1,append,5,200\r\n");
  OutputDelivery delivery(rules, HeldLine::kShowAndAmend);
  delivery.Feed("\rfirst 1");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"first 1", false, false}}));
  delivery.Feed("\rfirst 2\n");  // held now: it may be joined onto
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"first 2", false, true}}));
  delivery.Feed("*** joined\n\rprogress 1");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"first 2: joined", false, true}}));
  // The held line is final as shown (no place): it stands, and the line after it is held.
  delivery.Feed("\rprogress 2\n");
  EXPECT_EQ(Take(delivery), (std::vector<Taken>{{"progress 2", false, false}}));
  delivery.Finish();
  EXPECT_EQ(Take(delivery), std::vector<Taken>{});
}

}  // namespace
}  // namespace vantrel
