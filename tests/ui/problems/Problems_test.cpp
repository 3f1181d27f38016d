// The problems list under the log, on real runs: the located lines grouped by file with the
// notes under their error, the filters, the way between an entry and its log line (also one
// that "Filtered" hides), Enter opening the editor, F6 in step, Copy, and what is new since the
// command's last run.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>

#include "ui/UiFixture.h"
#include "ui/log/LogView.h"
#include "ui/problems/ProblemsModel.h"

namespace vantrel::testing {
namespace {

constexpr int kWaitMs = 10000;

class ProblemsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    src_ = root_ / "src/";
    std::filesystem::create_directories(src_);
    WriteFile(src_ + "main.c", "int x;\n");
    WriteFile(src_ + "util.c", "int y;\n");
    WriteFile(projects_ + "Hide.flt", "\"hidden by\",0,delete\r\n");
    WriteCompile("w");
  }

  // The command prints two errors (one that the filter hides), three warnings and a note, in
  // two files; the last warning's message is `last`.
  void WriteCompile(const std::string& last) {
    WriteProject("Probs",
                 "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
                 "[Command1]\r\nTitle=Compile\r\nUseCommand=1\r\nFilter=Hide\r\nStartDir=" +
                     src_ +
                     "\r\nCommand=printf 'main.c:4:14: error: y undeclared\\n"
                     "main.c:9:1: note: declared here\\nutil.c:3:7: warning: unused i\\n"
                     "plain line\\nutil.c:20:1: error: hidden by the filter\\n"
                     "main.c:6:2: warning: " +
                     last + "\\n'\r\n");
  }

  void StartAndRun() {
    StartInProjects();
    log_ = Find<QAbstractItemView>("OutputListBox");
    tree_ = Find<QTreeView>("ProblemsView");
    Find<QComboBox>("EditorCombo")->setEditText("ed -l %LINE% %FILE%");
    RunAgain();
  }

  void RunAgain() {
    Find<QPushButton>("RunButton")->click();
    LogLines();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 7; }, kWaitMs))
        << Entries().join(QLatin1Char('|')).toStdString();
  }

  // Every row of the tree, depth first: a file's text, its entries indented by two blanks and
  // their notes by four.
  QStringList Entries() const {
    QStringList rows;
    const QAbstractItemModel* model = tree_->model();
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                  int depth) {
      for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        rows << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        walk(index, depth + 1);
      }
    };
    walk({}, 0);
    return rows;
  }

  QModelIndex EntryAt(int group, int row) const {
    return tree_->model()->index(row, 0, tree_->model()->index(group, 0));
  }
  QString LogCurrent() const { return log_->currentIndex().data().toString(); }

  std::string src_;
  QAbstractItemView* log_ = nullptr;
  QTreeView* tree_ = nullptr;
};

TEST_F(ProblemsTest, GroupsTheRunsProblemsByFileWithFiltersAndCounts) {
  StartAndRun();
  const QString folder = QString::fromStdString(src_).chopped(1);
  EXPECT_EQ(Entries(),
            QStringList({"main.c  " + folder + "  (1 error, 1 warning, 1 note)",
                         "  4:14  y undeclared", "    9:1  declared here", "  6:2  w",
                         "util.c  " + folder + "  (1 error, 1 warning)", "  3:7  unused i",
                         "  20:1  hidden by the filter  (hidden by the filter)"}));
  EXPECT_EQ(Find<QToolButton>("ErrorsButton")->text(), "Errors 2");
  EXPECT_EQ(Find<QToolButton>("WarningsButton")->text(), "Warnings 2");
  EXPECT_EQ(Find<QToolButton>("NotesButton")->text(), "Notes 1");
  EXPECT_EQ(Find<QToolButton>("NewOnlyButton")->text(), "New 0");

  Find<QToolButton>("WarningsButton")->click();
  EXPECT_EQ(Entries(),
            QStringList({"main.c  " + folder + "  (1 error, 1 note)", "  4:14  y undeclared",
                         "    9:1  declared here", "util.c  " + folder + "  (1 error)",
                         "  20:1  hidden by the filter  (hidden by the filter)"}));
  Find<QToolButton>("WarningsButton")->click();
  Find<QLineEdit>("ProblemsFilterEdit")->setText("UNUSED");
  EXPECT_EQ(Entries(), QStringList({"util.c  " + folder + "  (1 warning)", "  3:7  unused i"}));
  // The counts are of every problem, whatever the filter.
  EXPECT_EQ(Find<QToolButton>("WarningsButton")->text(), "Warnings 2");
}

TEST_F(ProblemsTest, AnEntryAndItsLogLineGoTogether) {
  StartAndRun();
  tree_->setCurrentIndex(EntryAt(1, 0));
  EXPECT_EQ(LogCurrent(), "util.c:3:7: warning: unused i");
  EXPECT_TRUE(Find<QAction>("OutputFiltered")->isChecked());

  // A line the filter hides is shown all the same: "Filtered" goes off, and says so.
  tree_->setCurrentIndex(EntryAt(1, 1));
  EXPECT_FALSE(Find<QAction>("OutputFiltered")->isChecked());
  EXPECT_TRUE(Find<QLabel>("UnfilteredLabel")->isVisible());
  EXPECT_EQ(LogCurrent(), "util.c:20:1: error: hidden by the filter");

  // Enter opens the editor as the log's double click does.
  Focus(tree_);
  tree_->setCurrentIndex(EntryAt(0, 0));
  QTest::keyClick(tree_, Qt::Key_Return);
  ASSERT_FALSE(dialogs_.started.empty());
  EXPECT_EQ(dialogs_.started.back().arguments,
            (std::vector<std::string>{"-l", "4", src_ + "main.c"}));

  // F6 in the log moves the list's choice along.
  Focus(Find<QListWidget>("CommandList"));
  log_->setCurrentIndex(log_->model()->index(0, 0));
  QTest::keyClick(Find<QListWidget>("CommandList"), Qt::Key_F6);
  EXPECT_EQ(LogCurrent(), "main.c:4:14: error: y undeclared");
  EXPECT_EQ(tree_->currentIndex().data().toString(), "4:14  y undeclared");
  QTest::keyClick(Find<QListWidget>("CommandList"), Qt::Key_F6);
  EXPECT_EQ(tree_->currentIndex().data(ProblemsModel::kLineRole).toULongLong(),
            static_cast<qulonglong>(Find<LogView>("OutputListBox")->currentIndex().row()));
}

TEST_F(ProblemsTest, CopyGivesTheChosenEntriesInTheGnuFormat) {
  StartAndRun();
  tree_->selectionModel()->select(EntryAt(0, 0), QItemSelectionModel::Select);
  tree_->selectionModel()->select(EntryAt(1, 0), QItemSelectionModel::Select);
  QApplication::clipboard()->clear();
  Find<QPushButton>("CopyProblemsButton")->click();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "main.c:4:14: error: y undeclared\nmain.c:9:1: note: declared here\n"
            "util.c:3:7: warning: unused i\n");
  // A file stands for all of its entries.
  tree_->selectionModel()->clearSelection();
  tree_->selectionModel()->select(tree_->model()->index(1, 0), QItemSelectionModel::Select);
  Focus(tree_);
  QTest::keySequence(tree_, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(),
            "util.c:3:7: warning: unused i\nutil.c:20:1: error: hidden by the filter\n");
}

TEST_F(ProblemsTest, WhatTheLastRunDidNotReportIsNew) {
  StartAndRun();
  EXPECT_EQ(Find<QLabel>("ErrorCountLabel")->text(), "1 error, 2 warnings");
  WriteCompile("a new warning");
  RunAgain();
  EXPECT_EQ(Find<QLabel>("ErrorCountLabel")->text(), "1 error, 2 warnings (1 new)");
  EXPECT_EQ(Find<QToolButton>("NewOnlyButton")->text(), "New 1");
  // The log marks the line, and the list keeps only it when asked to.
  const QAbstractItemModel* model = log_->model();
  QStringList marked;
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, 0).data(LogModel::kNewRole).toBool()) {
      marked << model->index(row, 0).data().toString();
    }
  }
  EXPECT_EQ(marked, QStringList({"main.c:6:2: warning: a new warning"}));
  Find<QToolButton>("NewOnlyButton")->click();
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_EQ(Entries().value(1), "  6:2  a new warning");
  EXPECT_TRUE(EntryAt(0, 0).data(ProblemsModel::kNewRole).toBool());
}

TEST_F(ProblemsTest, TheListHidesAndShowsFromTheLogMenu) {
  StartAndRun();
  auto* panel = Find<QWidget>("ProblemsPanel");
  EXPECT_TRUE(panel->isVisible());
  QTest::keyClick(Find<QListWidget>("CommandList"), Qt::Key_M,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(Find<QAction>("MenuShowProblems")->isChecked());
  Find<QAction>("MenuShowProblems")->trigger();
  EXPECT_TRUE(panel->isVisible());
}

// Lines joined onto a located line ("append") change the log's last line, and with it the entry
// taken in last, again and again while the run goes on: the entry stays where it is, with the
// joined text, and every other entry stays too.
TEST_F(ProblemsTest, AJoinedLineChangesItsEntryInPlace) {
  WriteFile(projects_ + "Join.flt", "\"*** \",1,append,5,200\r\n");
  std::string lines;
  for (int n = 1; n <= 30; ++n) {
    lines += "main.c:" + std::to_string(n) + ":1: error: e" + std::to_string(n) +
             "\\n*** one\\n*** two\\n";
  }
  WriteProject("Probs",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Joins\r\nUseCommand=1\r\nFilter=Join\r\nStartDir=" +
                   src_ + "\r\nCommand=printf '" + lines + "'\r\n");
  StartInProjects();
  tree_ = Find<QTreeView>("ProblemsView");
  Find<QPushButton>("RunButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Entries().size() == 31; }, kWaitMs))
      << Entries().join(QLatin1Char('|')).toStdString();
  const QStringList entries = Entries();
  EXPECT_TRUE(entries[0].startsWith("main.c  ")) << entries[0].toStdString();
  for (int n = 1; n <= 30; ++n) {
    EXPECT_EQ(entries[n], QStringLiteral("  %1:1  e%1: one: two").arg(n)) << n;
  }
}

}  // namespace
}  // namespace vantrel::testing
