// Coloured output of real tools run by the window: ls --color=always and g++
// -fdiagnostics-color=always. The log shows and filters their plain text, locates g++'s error
// line, and keeps the colours as spans for the view to draw.
#include <QAbstractItemModel>
#include <QAction>
#include <QPushButton>
#include <filesystem>

#include "ui/UiFixture.h"
#include "ui/log/LogView.h"

namespace vantrel::testing {
namespace {

class ColourOutputTest : public UiTest {
 protected:
  // Runs `command` in a folder holding a file, an executable, a folder and a broken C++ file,
  // through a filter that hides g++'s "In function" line.
  void RunInSources(const std::string& command) {
    const std::string sources = root_ / "src";
    std::filesystem::create_directories(sources + "/sub");
    WriteFile(sources + "/notes.txt", "x");
    WriteFile(sources + "/run.sh", "#!/bin/sh\n");
    std::filesystem::permissions(sources + "/run.sh", std::filesystem::perms::owner_all);
    WriteFile(sources + "/broken.cpp", "int main() {\n  int x = 1;\n  return y;\n}\n");
    WriteFile(projects_ + "Hide.flt",
              "# \"String to find\",position\r\n"
              "\"broken.cpp: In function\",1,delete\r\n");
    WriteProject("Colour",
                 "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\n"
                 "Item0=Command1\r\n[Command1]\r\nTitle=Colour\r\nFilter=Hide\r\n"
                 "UseCommand=1\r\nStartDir=" +
                     sources + "\r\nCommand=" + command + "\r\n");
    StartInProjects();
    Find<QPushButton>("RunButton")->click();
    view_ = Find<LogView>("OutputListBox");
    model_ = static_cast<LogModel*>(view_->model());
  }
  // The row showing `text`; -1 when none does.
  int RowOf(const QString& text) const { return static_cast<int>(LogLines().indexOf(text)); }

  LogView* view_ = nullptr;
  LogModel* model_ = nullptr;
};

TEST_F(ColourOutputTest, LsColorShowsPlainNamesWithSpans) {
  RunInSources("LS_COLORS= ls --color=always");
  const QStringList lines = LogLines();
  ASSERT_GE(RowOf("sub"), 0) << lines.join('|').toStdString();
  ASSERT_GE(RowOf("run.sh"), 0) << lines.join('|').toStdString();
  EXPECT_FALSE(lines.join('|').contains(QChar(0x1b)));
  EXPECT_TRUE(model_->Line(RowOf("notes.txt")).spans.empty());
  for (const char* coloured : {"sub", "run.sh"}) {
    SCOPED_TRACE(coloured);
    const auto spans = model_->Line(RowOf(coloured)).spans;
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0].style.bold);
    EXPECT_FALSE(spans[0].style.foreground.is_default);
  }
}

TEST_F(ColourOutputTest, GccErrorIsLocatedAndFilteredAsPlainText) {
  RunInSources("g++ -fdiagnostics-color=always -c broken.cpp");
  QStringList lines = LogLines();
  int error_row = -1;
  for (int row = 0; row < lines.size(); ++row) {
    if (lines[row].startsWith("broken.cpp:3:10: error:")) error_row = row;
  }
  ASSERT_GE(error_row, 0) << lines.join('|').toStdString();
  EXPECT_FALSE(lines.join('|').contains(QChar(0x1b)));
  EXPECT_EQ(model_->index(error_row, 0).data(Qt::ToolTipRole).toString(), "broken.cpp @ 3:10");
  EXPECT_EQ(model_->index(error_row, 0).data(LogModel::kSeverityRole).toInt(),
            static_cast<int>(ErrorSeverity::kError));
  EXPECT_FALSE(model_->Line(error_row).spans.empty());
  // The filter's rule found the plain text at the line's start.
  EXPECT_FALSE(lines.join('|').contains("In function"));
  Find<QAction>("OutputFiltered")->setChecked(false);
  EXPECT_TRUE(LogLines().join('|').contains("broken.cpp: In function"));
}

}  // namespace
}  // namespace vantrel::testing
