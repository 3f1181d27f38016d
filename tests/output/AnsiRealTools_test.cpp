// Coloured output of real tools: ls --color=always and g++ -fdiagnostics-color=always, run for
// real. Decoded, their lines are plain text that the filter and the location parsers read as
// they read the same tools' uncoloured output, and the colours are kept as spans.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "filter/FilterLine.h"
#include "locate/LocationParser.h"
#include "output/AnsiText.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

// The lines `command` prints on stdout and stderr, without their line ends.
std::vector<std::string> OutputOf(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return lines;
  std::string output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = std::min(output.find('\n', at), output.size());
    lines.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

struct Decoded {
  std::string plain;
  std::vector<StyleSpan> spans;
};

std::vector<Decoded> DecodeAll(const std::vector<std::string>& lines) {
  AnsiDecoder decoder;
  std::vector<Decoded> decoded;
  for (const std::string& line : lines) {
    Decoded d;
    if (!decoder.Decode(line, d.plain, d.spans)) d.plain = line;
    decoded.push_back(std::move(d));
  }
  return decoded;
}

// ls colours a folder and an executable and leaves a plain file plain; decoded, the names are
// the bare names.
TEST(AnsiRealToolsTest, LsColor) {
  testing::ScopedTempDir dir;
  testing::WriteFile(dir / "notes.txt", "x");
  testing::WriteFile(dir / "run.sh", "#!/bin/sh\n");
  ::chmod((dir / "run.sh").c_str(), 0755);
  ::mkdir((dir / "sub").c_str(), 0755);
  const std::vector<std::string> raw = OutputOf("LS_COLORS= ls --color=always " + dir.path());
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_NE(raw[1], "run.sh") << "ls wrote no colour";
  const std::vector<Decoded> lines = DecodeAll(raw);
  EXPECT_EQ(lines[0].plain, "notes.txt");
  EXPECT_TRUE(lines[0].spans.empty());
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(lines[i].plain);
    ASSERT_EQ(lines[i].spans.size(), 1u);
    EXPECT_EQ(lines[i].spans[0].start, 0u);
    EXPECT_EQ(lines[i].spans[0].length, lines[i].plain.size());
    EXPECT_TRUE(lines[i].spans[0].style.bold);
  }
  EXPECT_EQ(lines[1].plain, "run.sh");
  EXPECT_EQ(lines[2].plain, "sub");
}

// g++'s coloured error line is located like its plain one (file, line, column, error), which
// the raw line is not, and a rule that looks for the file name at the line's start marks it;
// the severity word keeps its red.
TEST(AnsiRealToolsTest, GccDiagnosticsColor) {
  testing::ScopedTempDir dir;
  testing::WriteFile(dir / "broken.cpp", "int main() {\n  int x = 1;\n  return y;\n}\n");
  const std::vector<std::string> raw =
      OutputOf("cd " + dir.path() + " && g++ -fdiagnostics-color=always -c broken.cpp");
  const std::vector<Decoded> lines = DecodeAll(raw);
  std::size_t error = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].plain.starts_with("broken.cpp:3:")) error = i;
  }
  ASSERT_LT(error, lines.size()) << "no error line in " << ::testing::PrintToString(raw);
  EXPECT_NE(raw[error], lines[error].plain) << "g++ wrote no colour";

  LocationChain chain = DefaultLocationChain();
  const std::optional<LineLocation> place = chain.Parse(lines[error].plain);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->source_file, "broken.cpp");
  EXPECT_EQ(place->source_line, 3);
  EXPECT_EQ(place->source_column, 10);
  EXPECT_EQ(place->severity, ErrorSeverity::kError);
  LocationChain raw_chain = DefaultLocationChain();
  const std::optional<LineLocation> raw_place = raw_chain.Parse(raw[error]);
  EXPECT_TRUE(!raw_place || raw_place->source_file != "broken.cpp");

  const FilterRules rules = ParseFilterRules("\"broken.cpp:\",1,delete\n");
  LineList filtered{{lines[error].plain, false}, {raw[error], false}};
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(filtered.size()); ++i) {
    FilterLine(rules, filtered, i, [](std::size_t) {});
  }
  EXPECT_TRUE(filtered[0].filtered_out);
  EXPECT_FALSE(filtered[1].filtered_out) << "the raw line starts with an escape";

  const std::size_t word = lines[error].plain.find("error:");
  bool red = false;
  for (const StyleSpan& span : lines[error].spans) {
    if (span.start <= word && word < span.start + span.length) {
      red = span.style.foreground == PaletteColour(1);
    }
  }
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace vantrel
