#pragma once

// What the tests of redrawn lines check a delivery against: a plain model of what a terminal
// shows, and the log a delivery makes of an output cut into pieces, in either way of delivering
// a held line.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"
#include "filter/FilterRules.h"
#include "locate/LocationParser.h"
#include "output/OutputDelivery.h"
#include "output/OutputLog.h"

namespace vantrel::testing {

// The lines a terminal shows for `output`, which holds no escape sequence: NUL bytes are
// dropped, an LF ends a line, a CR goes back to the line's start and a backspace one character
// back (not before the start), and what follows overwrites what was there. A character is a
// UTF-8 code point. A last line without an LF is a line too. Deliberately naive, so that it can
// be trusted: one cell per character, rebuilt for every line.
inline std::vector<std::string> ScreenLines(std::string_view output) {
  std::vector<std::string> lines;
  std::vector<std::string> cells;
  std::size_t cursor = 0;
  const auto end_line = [&] {
    std::string line;
    for (const std::string& cell : cells) line += cell;
    lines.push_back(line);
    cells.clear();
    cursor = 0;
  };
  for (std::size_t i = 0; i < output.size();) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == '\0') {
      ++i;
    } else if (byte == '\n') {
      end_line();
      ++i;
    } else if (byte == '\r') {
      cursor = 0;
      ++i;
    } else if (byte == '\b') {
      if (cursor > 0) --cursor;
      ++i;
    } else {
      std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      length = std::min(length, output.size() - i);
      const std::string cell(output.substr(i, length));
      if (cursor < cells.size()) {
        cells[cursor] = cell;
      } else {
        cells.push_back(cell);
      }
      ++cursor;
      i += length;
    }
  }
  if (!cells.empty()) end_line();
  return lines;
}

// A line of the log: its text, its record and its colours.
struct LoggedLine {
  std::string text;
  TFileError error;
  std::vector<StyleSpan> spans;
  bool operator==(const LoggedLine&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
    out << "\"" << line.text << "\"";
    if (!line.error.SourceFile.empty()) {
      out << " " << line.error.SourceFile << ":" << line.error.SourceLine;
    }
    if (line.error.Hidden) out << " hidden";
    if (!line.spans.empty()) out << " " << line.spans.size() << " spans";
    return out;
  }
};

// A line of the log without colours or place, shown or hidden.
inline LoggedLine Plain(std::string text, bool hidden = false) {
  return {std::move(text), TFileError("", 0, hidden), {}};
}

// The log of `raw_lines` (the lines as a terminal shows them, with their escape sequences)
// when no rule applies: each line's escapes taken out by a decoder of its own, blank lines left
// out, and the others located in order.
inline std::vector<LoggedLine> UnfilteredLog(const std::vector<std::string>& raw_lines) {
  std::vector<LoggedLine> log;
  LocationChain chain = DefaultLocationChain();
  for (const std::string& raw : raw_lines) {
    LoggedLine line;
    if (!AnsiDecoder().Decode(raw, line.text, line.spans)) line.text = raw;
    if (TrimControl(line.text).empty()) continue;
    line.error = TFileError("", 0, false);
    if (const std::optional<LineLocation> place = chain.Parse(line.text)) {
      line.error = TFileError(place->source_file, place->source_line, false);
      line.error.SourceColumn = place->source_column;
      line.error.Severity = place->severity;
      line.error.MessageStart = place->message_start;
      if (place->shown_text) {
        line.text = *place->shown_text;
        line.spans.clear();
      }
    }
    log.push_back(std::move(line));
  }
  return log;
}

// What a delivery handed over besides the log it made.
struct DeliveryStream {
  std::size_t appended = 0;    // lines that added a line to the log
  std::size_t amendments = 0;  // lines that took the place of the log's last line
  // The log's last line after each piece, its lines taken: what the window showed then.
  std::vector<std::string> last_line;
};

// The log that `pieces`, fed one after the other (the lines taken after each), make. A log
// that cannot amend is given no amendment. The window's log may end in an empty hidden line, the
// place of a line shown while it was redrawn and then erased, with no line after it to take
// its place (OutputLog cannot take a line away): it is checked, and left out.
inline std::vector<LoggedLine> DeliverPieces(const std::vector<std::string_view>& pieces,
                                             const FilterRules& rules,
                                             OutputDelivery::HeldLine held,
                                             DeliveryStream* stream = nullptr) {
  OutputDelivery delivery(rules, held);
  OutputLog log;
  const auto take = [&] {
    LineBatch lines = delivery.TakeLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (held == OutputDelivery::HeldLine::kHoldBack) {
        EXPECT_FALSE(lines[i].amends);
      }
      if (stream) ++(lines[i].amends ? stream->amendments : stream->appended);
    }
    log.Append(lines);
    if (stream) stream->last_line.emplace_back(log.empty() ? "" : log[log.size() - 1].text);
  };
  for (std::string_view piece : pieces) {
    delivery.Feed(piece);
    take();
  }
  delivery.Finish();
  take();
  std::vector<LoggedLine> lines;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const OutputLog::Line line = log[i];
    lines.push_back(
        {std::string(line.text), line.error->Copy(), {line.spans.begin(), line.spans.end()}});
  }
  if (!lines.empty() && lines.back().text.empty()) {
    EXPECT_EQ(held, OutputDelivery::HeldLine::kShowAndAmend);
    EXPECT_TRUE(lines.back().error.Hidden);
    lines.pop_back();
  }
  return lines;
}

// `output` cut at `cuts` (ascending positions).
inline std::vector<std::string_view> CutAt(std::string_view output,
                                           const std::vector<std::size_t>& cuts) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    pieces.push_back(output.substr(from, cut - from));
    from = cut;
  }
  pieces.push_back(output.substr(from));
  return pieces;
}

// The log of `output` is `expected` however the output is cut: whole, in two pieces at every
// place, byte by byte and in pieces of a few sizes; in both ways of delivering a held line
// (the window's log with its amendments applied).
inline void ExpectLogForEveryCut(std::string_view output, const FilterRules& rules,
                                 const std::vector<LoggedLine>& expected) {
  using HeldLine = OutputDelivery::HeldLine;
  for (const HeldLine held : {HeldLine::kHoldBack, HeldLine::kShowAndAmend}) {
    SCOPED_TRACE(held == HeldLine::kHoldBack ? "held back" : "shown and amended");
    ASSERT_EQ(DeliverPieces({output}, rules, held), expected);
    for (std::size_t cut = 1; cut < output.size(); ++cut) {
      ASSERT_EQ(DeliverPieces(CutAt(output, {cut}), rules, held), expected) << "cut at " << cut;
    }
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{13}}) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = size; at < output.size(); at += size) cuts.push_back(at);
      ASSERT_EQ(DeliverPieces(CutAt(output, cuts), rules, held), expected) << "pieces of " << size;
    }
  }
}

}  // namespace vantrel::testing
