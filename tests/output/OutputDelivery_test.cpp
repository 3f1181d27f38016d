#include "output/OutputDelivery.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "locate/LocationParser.h"
#include "output/DeliveryCheck.h"

namespace vantrel {
namespace {

struct Shown {
  std::string text;
  TFileError error;
  bool operator==(const Shown&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "\"" << s.text << "\" " << s.error.SourceFile << ":" << s.error.SourceLine
               << (s.error.Hidden ? " hidden" : "");
  }
};

// The whole output at once, the plain way: split into the lines a terminal shows, filter the
// whole list, then locate and keep every line that is not empty. The incremental delivery must
// always agree.
std::vector<Shown> FilterAllAtOnce(std::string_view output, const FilterRules& rules) {
  LineList lines;
  for (std::string& line : testing::ScreenLines(output)) lines.push_back({std::move(line), false});
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(lines.size()); ++i) {
    FilterLine(rules, lines, i, nullptr);
  }
  std::vector<Shown> shown;
  LocationChain chain = DefaultLocationChain();
  for (const OutputLine& line : lines) {
    if (line.text.empty()) continue;
    const std::optional<LineLocation> place = chain.Parse(line.text);
    if (!place) {
      shown.push_back({line.text, {"", 0, line.filtered_out}});
      continue;
    }
    TFileError error(place->source_file, place->source_line, line.filtered_out);
    error.SourceColumn = place->source_column;
    error.Severity = place->severity;
    error.MessageStart = place->message_start;
    shown.push_back({place->shown_text.value_or(line.text), error});
  }
  return shown;
}

using HeldLine = OutputDelivery::HeldLine;

// The log the batches make: as a log that cannot amend a line sees them (kHoldBack gives no
// amendments), or as the window's log applies them.
std::vector<Shown> Deliver(const std::vector<std::string_view>& batches, const FilterRules& rules,
                           HeldLine held = HeldLine::kHoldBack) {
  OutputDelivery delivery(rules, held);
  OutputLog log;
  std::vector<Shown> shown;
  auto take = [&] {
    LineBatch lines = delivery.TakeLines();
    if (held == HeldLine::kShowAndAmend) {
      log.Append(lines);
      return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_FALSE(lines[i].amends);
      shown.push_back({std::string(lines[i].text), lines[i].Error()});
    }
  };
  for (std::string_view batch : batches) {
    delivery.Feed(batch);
    take();
  }
  delivery.Finish();
  take();
  for (std::size_t i = 0; i < log.size(); ++i)
    shown.push_back({std::string(log[i].text), log[i].error->Copy()});
  // A line shown while it was redrawn, erased at the output's end, keeps its place as an empty
  // hidden line (see DeliverPieces).
  if (!shown.empty() && shown.back().text.empty() && shown.back().error.Hidden) shown.pop_back();
  return shown;
}

using namespace std::string_view_literals;

const std::string_view kSamples[] = {
    "C51 COMPILER V3.12\r\nCopyright KEIL\r\n\r\n"
    "ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined\r\n*** declare it\r\n*** first\r\n"
    "   \r\nWARNING C280 IN LINE 3 OF UTIL.SRC: 'i': unused\r\n\r\n*** after a blank\r\n"
    "MAIN.SRC - 1 WARNING(S), 1 ERROR(S)"sv,
    "*** append on the first line\nplain\r\r\nCR CR LF above\rlone CR\n\n\nend\n"sv,
    "keep only ERROR here\nleft KEEPBEFORE right\nKEEPAFTER tail\nx\0y NUL inside\n"sv
    "Copyright 1993\n*** joins a hidden line\n"sv,
    ""sv,
    "no line end at all"sv,
    // A parser that remembers a line: the message after a traceback's "File" line is located
    // there, also when a line joins onto the message.
    "Traceback (most recent call last):\n  File \"tool.py\", line 7, in <module>\n"
    "ValueError: bad\n*** joined\nsrc/a.c:3:5: error: held\n\nnext\n"sv,
    // Lines redrawn in place: the log keeps what a terminal shows at each line's end.
    "progress 10%\rprogress 50%\rprogress 100%\ndone\r\n"
    "step 1 of 3\rstep 2 of 3\r           \rnext line\nabc\b\bZ\n\b\bbefore the start\n"sv,
    "compiling MAIN.SRC\rERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined\n*** declare it\r\n"
    "Copyright\rplain again\na\r\0\nb\rc\0\rd\n"sv,
    // Shown while it is redrawn, then erased with nothing after it.
    "kept\nworking...\r          "sv,
};

FilterRules SampleRules() {
  return ParseFilterRules(
      "\"Copyright\",0,delete\r\n\"*** \",1,append,5,200\r\n\"ERROR\",3,keepline\r\n"
      "\"only \",0,keepafter\r\n\" KEEPBEFORE\",0,keepbefore\r\n\"KEEPAFTER\",1,keep\r\n");
}

// However the child's output is cut into batches, the log is the same as for one batch, which
// is the same as filtering the whole output at once.
TEST(OutputDeliveryTest, AnySplitGivesTheSameLog) {
  const FilterRules rule_sets[] = {SampleRules(), FilterRules{}};
  std::mt19937 random(20261216);
  for (const FilterRules& rules : rule_sets) {
    for (std::string_view sample : kSamples) {
      SCOPED_TRACE(std::string(sample.substr(0, 30)));
      const std::vector<Shown> expected = FilterAllAtOnce(sample, rules);
      EXPECT_EQ(Deliver({sample}, rules), expected);
      // Byte by byte: every cut at once, including between CR and LF.
      std::vector<std::string_view> bytes;
      for (std::size_t i = 0; i < sample.size(); ++i) bytes.push_back(sample.substr(i, 1));
      EXPECT_EQ(Deliver(bytes, rules), expected);
      EXPECT_EQ(Deliver(bytes, rules, HeldLine::kShowAndAmend), expected);
      for (int round = 0; round < 200; ++round) {
        std::vector<std::string_view> batches;
        std::size_t at = 0;
        while (at < sample.size()) {
          std::size_t length = std::uniform_int_distribution<std::size_t>(0, 12)(random);
          batches.push_back(sample.substr(at, length));
          at += std::min(length, sample.size() - at);
        }
        ASSERT_EQ(Deliver(batches, rules), expected) << "round " << round;
        ASSERT_EQ(Deliver(batches, rules, HeldLine::kShowAndAmend), expected) << "round " << round;
      }
    }
  }
}

TEST(OutputDeliveryTest, FiltersJoinsHidesAndLocates) {
  std::vector<Shown> shown = Deliver({kSamples[0]}, SampleRules());
  const auto keil = [](const char* file, std::int32_t line, ErrorSeverity severity) {
    TFileError error(file, line, false);
    error.Severity = severity;
    return error;
  };
  const std::vector<Shown> expected = {
      {"C51 COMPILER V3.12", {"", 0, false}},
      {"Copyright KEIL", {"", 0, true}},
      {"ERROR C202  'x': undefined: declare it: first @ Line12",
       keil("main.src", 12, ErrorSeverity::kError)},
      {"WARNING C280  'i': unused: after a blank @ Line3",
       keil("util.src", 3, ErrorSeverity::kWarning)},
      {"MAIN.SRC - 1 WARNING(S), 1 ERROR(S)", {"", 0, false}},
  };
  EXPECT_EQ(shown, expected);
}

// A file named as the tool saw it carries the command's start directory in every batch; a Keil
// file (looked for under the source paths) and a line without a place carry none.
TEST(OutputDeliveryTest, ToolNamedFilesCarryTheStartDirectory) {
  const FilterRules no_rules;
  OutputDelivery delivery(no_rules);
  delivery.SetStartDir("/work/");
  delivery.Feed("a.c:1:2: error: x\nplain\nE IN LINE 3 OF M.C: y\n");
  LineBatch first = delivery.TakeLines();
  delivery.Feed("b.c:4: warning: z\n");
  delivery.Finish();
  LineBatch second = delivery.TakeLines(LineBatch());
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].Error().StartDir, "/work/");
  EXPECT_EQ(first[0].Error().SourceColumn, 2);
  EXPECT_EQ(first[0].Error().MessageStart, 16u);
  EXPECT_EQ(first[1].Error(), TFileError("", 0, false));
  EXPECT_EQ(first[2].Error().StartDir, "");
  EXPECT_EQ(first[2].Error().SourceFile, "m.c");
  EXPECT_EQ(second[0].Error().StartDir, "/work/");
  EXPECT_EQ(second[0].Error().Severity, ErrorSeverity::kWarning);
}

TEST(OutputDeliveryTest, LinesWaitUntilTheyAreFinal) {
  FilterRules no_rules;
  OutputDelivery plain(no_rules);
  plain.Feed("first\nsec");
  EXPECT_EQ(plain.TakeLines().size(), 1u);  // "sec" may go on
  plain.Feed("ond\r");
  EXPECT_TRUE(plain.TakeLines().empty());  // "second" may be written over
  plain.Feed("\nthird");
  EXPECT_EQ(plain.TakeLines()[0].text, "second");
  plain.Finish();
  EXPECT_EQ(plain.TakeLines()[0].text, "third");

  FilterRules rules = SampleRules();
  OutputDelivery joining(rules);
  joining.Feed("line one\n\n");
  EXPECT_TRUE(joining.TakeLines().empty());  // the next line may still join onto it
  joining.Feed("*** more\nline two\n");
  LineBatch lines = joining.TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "line one: more");
}

// For the window, a line that a later line may still join onto is shown at once, with a
// provisional place, and a line joined onto it comes as an amendment of it; once final it is
// located for good, and comes once more if it names a place.
TEST(OutputDeliveryTest, HeldLineIsShownAtOnceAndAmended) {
  FilterRules rules = SampleRules();
  OutputDelivery delivery(rules, HeldLine::kShowAndAmend);
  const auto take = [&] {
    std::vector<std::tuple<std::string, bool, std::string>> taken;
    LineBatch lines = delivery.TakeLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      taken.emplace_back(std::string(lines[i].text), lines[i].amends,
                         std::string(lines[i].source_file));
    }
    return taken;
  };
  using Taken = std::vector<std::tuple<std::string, bool, std::string>>;
  delivery.Feed("compiling step 1\n\n");
  EXPECT_EQ(take(), (Taken{{"compiling step 1", false, ""}}));
  delivery.Feed("*** more\n*** again\n");
  EXPECT_EQ(take(), (Taken{{"compiling step 1: more", true, ""},
                           {"compiling step 1: more: again", true, ""}}));
  delivery.Feed("a.c:3: error: x\n");
  EXPECT_EQ(take(), (Taken{{"a.c:3: error: x", false, "a.c"}}));
  delivery.Feed("step 2\n");
  EXPECT_EQ(take(), (Taken{{"a.c:3: error: x", true, "a.c"}, {"step 2", false, ""}}));
  delivery.Finish();
  EXPECT_EQ(take(), Taken{});
}

// An amendment replaces the log's last line only while that is the child's line it amends:
// after a status line or a clear it is appended. The listener hears of the change first.
TEST(OutputLogTest, AmendmentReplacesOnlyTheLastChildLine) {
  struct Recorder : OutputLog::Listener {
    void LinesAppended(std::size_t first) override {
      heard += "append " + std::to_string(first) + ";";
    }
    void Cleared() override { heard += "clear;"; }
    void LineChanged(std::size_t index) override {
      heard += "change " + std::to_string(index) + ";";
    }
    std::string heard;
  } recorder;
  OutputLog log;
  log.SetListener(&recorder);
  LineBatch batch;
  batch.Add("held", false);
  log.Append(batch);
  batch.Clear();
  LineLocation place;
  place.source_file = "a.c";
  place.source_line = 3;
  batch.Add("held: joined", false, true, &place);
  batch.Add("next", false);
  log.Append(batch);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "held: joined");
  EXPECT_EQ(log[0].error->SourceFile, "a.c");
  EXPECT_EQ(log[1].text, "next");
  EXPECT_EQ(recorder.heard, "append 0;change 0;append 1;");

  log.Add("...Finished");
  batch.Clear();
  batch.Add("late amendment", false, true);
  log.Append(batch);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].text, "...Finished");
  EXPECT_EQ(log[3].text, "late amendment");
  log.SetListener(nullptr);
}

// A line as the log keeps it, with its spans.
struct Coloured {
  std::string text;
  TFileError error;
  std::vector<StyleSpan> spans;
  bool operator==(const Coloured&) const = default;
};

std::vector<Coloured> DeliverColoured(std::string_view output, std::size_t cut,
                                      const FilterRules& rules, HeldLine held) {
  OutputDelivery delivery(rules, held);
  OutputLog log;
  for (std::size_t at = 0; at < output.size(); at += cut) {
    delivery.Feed(output.substr(at, cut));
    LineBatch lines = delivery.TakeLines();
    log.Append(lines);
  }
  delivery.Finish();
  LineBatch lines = delivery.TakeLines();
  log.Append(lines);
  std::vector<Coloured> shown;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const OutputLog::Line line = log[i];
    shown.push_back(
        {std::string(line.text), line.error->Copy(), {line.spans.begin(), line.spans.end()}});
  }
  return shown;
}

// Terminal colours are taken out before the rules and the parsers see a line: a coloured
// compiler message is located and filtered as plain text and keeps its colours in the log, also
// when a batch ends inside an escape sequence; a rule that cuts a line drops its colours, a
// colour left on carries into the next line, and a sequence in the UTF-8 C1 form is one too.
TEST(OutputDeliveryTest, ColouredLinesAreFilteredAndLocatedAsPlainText) {
  const std::string_view error_line = "\x1b[01;31mmain.c:3:5: error: x\x1b[0m";
  const std::string output = std::string(error_line) +
                             "\r\n\x1b[32mnote: hidden\x1b[0m\n\x1b[1mdrop this\x1b[0m\n"
                             "\x1b[34mstill blue\nno escape here\x1b[0m\n"
                             "\xC2\x9B"
                             "33mC1 only\xC2\x9B"
                             "0m\n";
  // The spans a decoder of its own gives the same lines, in order.
  AnsiDecoder decoder;
  std::vector<std::vector<StyleSpan>> spans;
  for (std::string_view line :
       {error_line, "\x1b[32mnote: hidden\x1b[0m"sv, "\x1b[1mdrop this\x1b[0m"sv,
        "\x1b[34mstill blue"sv, "no escape here\x1b[0m"sv,
        "\xC2\x9B"
        "33mC1 only\xC2\x9B"
        "0m"sv}) {
    std::string plain;
    spans.emplace_back();
    ASSERT_TRUE(decoder.Decode(line, plain, spans.back()));
    ASSERT_FALSE(spans.back().empty()) << plain;
  }
  // Located as the same line without colours is.
  const TFileError located =
      DeliverColoured("main.c:3:5: error: x\n", 100, FilterRules{}, HeldLine::kHoldBack)[0].error;
  ASSERT_EQ(located.SourceFile, "main.c");
  ASSERT_EQ(located.SourceColumn, 5);
  const std::vector<Coloured> expected = {
      {"main.c:3:5: error: x", located, spans[0]},
      {"note: hidden", {"", 0, true}, spans[1]},
      {"this", {"", 0, false}, {}},
      {"still blue", {"", 0, false}, spans[3]},
      {"no escape here", {"", 0, false}, spans[4]},
      {"C1 only", {"", 0, false}, spans[5]},
  };
  const std::string rule_file = "\"note\",0,delete\r\n\"drop \",0,keepafter\r\n";
  const FilterRules rules = ParseFilterRules(rule_file);
  const FilterRules joining = ParseFilterRules(rule_file + "\"*** \",1,append,5,200\r\n");
  for (const FilterRules* set : {&rules, &joining}) {
    for (const HeldLine held : {HeldLine::kHoldBack, HeldLine::kShowAndAmend}) {
      for (std::size_t cut : {output.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(DeliverColoured(output, cut, *set, held), expected);
      }
    }
  }
}

// A line joined onto a coloured line keeps the colours of the coloured part.
TEST(OutputDeliveryTest, JoinedLineKeepsTheColoursOfItsStart) {
  const FilterRules rules = SampleRules();
  std::string plain;
  std::vector<StyleSpan> spans;
  ASSERT_TRUE(AnsiDecoder().Decode("\x1b[31mred\x1b[0m", plain, spans));
  for (const HeldLine held : {HeldLine::kHoldBack, HeldLine::kShowAndAmend}) {
    const std::vector<Coloured> shown =
        DeliverColoured("\x1b[31mred\x1b[0m\n*** \x1b[32mmore\x1b[0m\n", 2, rules, held);
    const std::vector<Coloured> expected = {{"red: more", {"", 0, false}, spans}};
    EXPECT_EQ(shown, expected);
    // A plain line read in the same piece as the coloured line joined onto it, and one cut
    // from it.
    for (std::size_t cut : {std::size_t{64}, std::size_t{4}}) {
      const std::vector<Coloured> joined =
          DeliverColoured("plain\n*** \x1b[32mmore\x1b[0m\nnext\n", cut, rules, held);
      const std::vector<Coloured> expected_joined = {{"plain: more", {"", 0, false}, {}},
                                                     {"next", {"", 0, false}, {}}};
      EXPECT_EQ(joined, expected_joined) << cut;
    }
  }
}

TEST(OutputDeliveryTest, UnknownActionIsCountedOncePerRule) {
  FilterRules rules = ParseFilterRules("\"oops\",0,explode\r\n\"also\"\r\n");
  OutputDelivery delivery(rules);
  delivery.Feed("oops 1\noops 2\nalso\n");
  EXPECT_EQ(delivery.TakeUnknownActions(), 2u);
  delivery.Feed("oops 3\nalso\n");
  EXPECT_EQ(delivery.TakeUnknownActions(), 0u);
  EXPECT_EQ(delivery.TakeLines().size(), 5u);  // the lines pass unchanged
}

}  // namespace
}  // namespace vantrel
