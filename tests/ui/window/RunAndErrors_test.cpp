// Runs from the window (F8 and F9 wherever the focus is, the Run button, one run at a time),
// the common error display for a store error, and the web-site and support buttons.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "ui/UiFixture.h"
#include "ui/log/LogView.h"

namespace vantrel::testing {
namespace {

// A project whose commands really run: a shell one-liner and a failing command.
const char kRunnable[] =
    "[__Config__]\r\nVersion=1\r\n"
    "[__Order__]\r\nCount=2\r\nItem0=Command1\r\nItem1=Command2\r\n"
    "[Command1]\r\nTitle=Greet\r\nCommand=echo hello from the child\r\nUseCommand=1\r\n"
    "[Command2]\r\nTitle=Fail\r\nCommand=sh -c \"exit 3\"\r\nUseCommand=0\r\n";

using RunTest = UiTest;

// F8 in the command-line field runs the selected command and F9 runs all, also with the focus in
// a text field; with "Don't run command" only the heading lines are logged.
TEST_F(RunTest, FunctionKeysRunFromAnyFieldWithoutStartingAnything) {
  WriteProject("Build", kThreeCommands);
  StoreSetting(QStringLiteral("DontRunCheckBox.Checked"), true);
  StartInProjects();
  Find<QListWidget>("CommandList")->setCurrentRow(1);
  Find<QTabWidget>("PageControl")->setCurrentWidget(Find<QWidget>("ConfigTab"));
  auto* command_line = Find<QLineEdit>("CommandLineEdit");
  Focus(command_line);

  QTest::keyClick(command_line, Qt::Key_F8);
  EXPECT_EQ(LogLines(), QStringList({"Running Command: Clean"}));
  EXPECT_EQ(command_line->text(), "make clean") << "the key went no further";
  EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("ViewOutputTab"));

  QTest::keyClick(command_line, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_EQ(LogLines(), QStringList({"Running Command: Build", "Running Command: Clean",
                                     "Running Command: Test"}));
  EXPECT_TRUE(Find<QWidget>("LhPanel")->isEnabled()) << "the column is back after the run";
}

// Alt and the underlined letter press the column's buttons: Alt+R runs the selected command,
// Alt+A all of them.
TEST_F(RunTest, AltLettersPressTheButtons) {
  WriteProject("Build", kThreeCommands);
  StoreSetting(QStringLiteral("DontRunCheckBox.Checked"), true);
  StartInProjects();
  auto* list = Find<QListWidget>("CommandList");
  list->setCurrentRow(1);
  Focus(list);
  QTest::keyClick(list, Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return LogLines() == QStringList({"Running Command: Clean"}); }, 5000))
      << LogLines().join('|').toStdString();
  QTest::keyClick(list, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return LogLines().size() == 3; }, 5000))
      << LogLines().join('|').toStdString();
}

// The Run button runs the child and its output reaches the log view; a failing command under
// Run All ends with its error code, is selected and is named in the status bar.
TEST_F(RunTest, RunShowsTheChildsOutputInTheLog) {
  WriteProject("Runnable", kRunnable);
  StartInProjects();
  Find<QPushButton>("RunButton")->click();
  QStringList lines = LogLines();
  EXPECT_TRUE(lines.contains("Running Command: Greet")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("hello from the child")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("...Finished")) << lines.join('|').toStdString();

  Find<QPushButton>("RunAllButton")->click();
  lines = LogLines();
  EXPECT_EQ(lines.value(0), "Running Command: Greet") << "the log was cleared once";
  EXPECT_EQ(lines.last(), "Error Code: 3") << lines.join('|').toStdString();
  EXPECT_EQ(Find<QListWidget>("CommandList")->currentRow(), 1);
  EXPECT_TRUE(Find<QLabel>("StatusLabel")->text().startsWith("Fail (2 of 2): Failed with code 3"))
      << Find<QLabel>("StatusLabel")->text().toStdString();
}

// A warning box runs an event loop of its own while the child goes on writing; the lines that
// arrive meanwhile still come after the lines before the warning, in order.
TEST_F(RunTest, OutputKeepsItsOrderWhileAWarningIsShown) {
  WriteProject("Warn",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Warn\r\nCommand=echo first && seq 1 300000\r\n"
               "Filter=Odd\r\n");
  std::ofstream(projects_ + "Odd.flt", std::ios::binary) << "\"first\",0,explode\r\n";
  StartInProjects();
  dialogs_.while_warning_shows = [] { QTest::qWait(300); };
  Find<QPushButton>("RunButton")->click();
  ASSERT_EQ(dialogs_.warnings.size(), 1u);
  QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 300003) << lines.mid(0, 5).join('|').toStdString();
  EXPECT_EQ(lines[1], "first");
  for (int i = 1; i <= 300000; ++i) ASSERT_EQ(lines[i + 1], QString::number(i));
  EXPECT_EQ(lines.last(), "...Finished");
}

// Closing the window during a run asks first. No: the run goes on to its end and the window
// stays. Yes: the run is stopped, its later output is not logged, and the window closes.
TEST_F(RunTest, CloseDuringARunAsksWhetherToStop) {
  WriteProject("Slow",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Slow\r\nCommand=sleep 1 && echo late\r\n");
  StartInProjects();
  dialogs_.answer_yes = false;
  QTimer::singleShot(200, form_.get(), &QWidget::close);
  Find<QPushButton>("RunButton")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].text, "A command is still running. Stop it and close?");
  EXPECT_TRUE(LogLines().contains("late")) << LogLines().join('|').toStdString();
  QTest::qWait(50);
  EXPECT_TRUE(form_->isVisible());

  Find<QLineEdit>("CommandLineEdit")->setText(QStringLiteral("sleep 30 && echo late"));
  dialogs_.answer_yes = true;
  QTimer::singleShot(200, form_.get(), &QWidget::close);
  QElapsedTimer clock;
  clock.start();
  Find<QPushButton>("RunButton")->click();
  EXPECT_LT(clock.elapsed(), 10000) << "the stop ended the run";
  const QStringList lines = LogLines();
  EXPECT_FALSE(lines.contains("late")) << lines.join('|').toStdString();
  EXPECT_EQ(lines.last(), "Stopped");
  QTest::qWait(50);
  EXPECT_FALSE(form_->isVisible());
}

// Stop from the button, the menu and both keys ends a run; meanwhile the project bar and the
// folder button cannot load another project, and afterwards Run All is enabled again even when
// the command fields were reloaded during the run (the filter editor's "Ok").
TEST_F(RunTest, StopFromEveryPlaceAndNothingElseLoadsMeanwhile) {
  WriteProject("Slow",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Slow\r\nCommand=sleep 30\r\n");
  StartInProjects();
  auto* stop = Find<QPushButton>("StopButton");
  EXPECT_FALSE(stop->isEnabled()) << "nothing runs yet";
  struct Way {
    const char* name;
    std::function<void()> stop;
  };
  QWidget* focus = Find<QWidget>("CommandLineEdit");
  const Way ways[] = {
      {"button", [&] { stop->click(); }},
      {"menu",
       [&] {
         for (QAction* action : form_->findChild<QMenu*>("CommandPopup")->actions()) {
           if (action->text() == "&Stop") action->trigger();
         }
       }},
      {"Ctrl+Break", [&] { QTest::keyClick(focus, Qt::Key_Pause, Qt::ControlModifier); }},
      {"Ctrl+F2", [&] { QTest::keyClick(focus, Qt::Key_F2, Qt::ControlModifier); }},
      // What X11 sends for Ctrl+Break: the keysym Break (0xff6b) of the Pause key (evdev code
      // 127), which Qt maps to no key.
      {"Ctrl+Break under X11",
       [&] {
         QKeyEvent press(QEvent::KeyPress, 0, Qt::ControlModifier, 127, 0xff6b, 0x4);
         QApplication::sendEvent(focus, &press);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    bool checked = false;
    QTimer::singleShot(200, form_.get(), [&] {
      EXPECT_TRUE(stop->isEnabled());
      EXPECT_FALSE(Find<QWidget>("RunAllButton")->isEnabled());
      EXPECT_FALSE(Find<QWidget>("TopPanel")->isEnabled());
      EXPECT_FALSE(Find<QWidget>("SetProjectDirButton")->isEnabled());
      checked = true;
      way.stop();
    });
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>("RunButton")->click();
    EXPECT_TRUE(checked);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(LogLines().last(), "Stopped");
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Find<QWidget>("RunAllButton")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("TopPanel")->isEnabled());
    EXPECT_EQ(Find<QLabel>("StatusLabel")->text().left(14), "Stopped after ");
  }
}

// A line that an "append" rule may still join onto shows at once, and a line joined onto it
// amends it in place.
TEST_F(RunTest, HeldLineShowsAtOnceAndIsAmendedInPlace) {
  WriteProject("Steps",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Steps\r\nFilter=Keilv312\r\nCommand=echo compiling step "
               "one && sleep 1 && echo '*** joined' && sleep 1\r\n");
  std::filesystem::copy_file(exe_dir_ + "Keilv312.flt", projects_ + "Keilv312.flt");
  StartInProjects();
  QStringList while_held, after_join;
  QTimer::singleShot(600, form_.get(), [&] { while_held = LogLines(); });
  QTimer::singleShot(1600, form_.get(), [&] { after_join = LogLines(); });
  Find<QPushButton>("RunButton")->click();
  EXPECT_EQ(while_held, QStringList({"Running Command: Steps", "compiling step one"}));
  EXPECT_EQ(after_join, QStringList({"Running Command: Steps", "compiling step one: joined"}));
  EXPECT_EQ(LogLines(),
            QStringList({"Running Command: Steps", "compiling step one: joined", "...Finished"}));
}

// A write that the store refuses ends that action with the message in the common error display;
// the window keeps working, and the list still shows what the file holds.
TEST_F(RunTest, StoreErrorIsShownAndTheWindowKeepsWorking) {
  WriteProject("Locked", kThreeCommands);
  WriteProject("Open", kThreeCommands);
  StartInProjects();
  PickProject("Locked");
  const std::string locked = projects_ + "Locked.ini";
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);

  QTest::keyClicks(Find<QLineEdit>("CommandTitleEdit"), "X");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].toStdString(), "Unable to write to " + locked);
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));

  Find<QPushButton>("NewCmdButton")->click();
  EXPECT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));

  Find<QListWidget>("CommandList")->setCurrentRow(2);
  EXPECT_EQ(Find<QLineEdit>("CommandTitleEdit")->text(), "Test");
  PickProject("Open");
  QTest::keyClicks(Find<QLineEdit>("CommandTitleEdit"), "Y");
  EXPECT_EQ(Stored("Open", "Command1", "Title"), "BuildY");
  EXPECT_EQ(dialogs_.errors.size(), 2u);
}

// A new project whose file cannot be made is reported; nothing is added or loaded and the name
// can be corrected.
TEST_F(RunTest, ProjectThatCannotBeCreatedIsReported) {
  WriteProject("Build", kThreeCommands);
  StartInProjects();
  std::filesystem::remove_all(projects_);
  auto* list = Find<QComboBox>("ProjectList");
  Find<QPushButton>("NewProjectButton")->click();
  Find<QPushButton>("NewProjectButton")->click();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].startsWith(
      "Cannot create file \"" + QString::fromStdString(projects_) + "New Project.ini\". "))
      << dialogs_.errors[0].toStdString();
  EXPECT_EQ(ProjectEntries(), QStringList({"Build"}));
  EXPECT_EQ(form_->windowTitle(), "Build - Vantrel");
  EXPECT_TRUE(list->isEditable());
  EXPECT_EQ(Find<QPushButton>("NewProjectButton")->text(), "OK");
}

// No control does nothing: Check Now, Web Site and Support are gone; About (button and Help
// menu) shows the version and the libraries' licences, Help lists the keys and opens the README.
TEST_F(RunTest, HelpAndAboutWork) {
  StartInProjects();
  for (const char* gone : {"CheckUpdatesButton", "WebSiteButton", "Support"}) {
    EXPECT_EQ(form_->findChild<QPushButton*>(gone), nullptr) << gone;
  }
  Find<QPushButton>("AboutButton")->click();
  Find<QAction>("MenuAbout")->trigger();
  ASSERT_EQ(dialogs_.informations.size(), 2u);
  for (const auto& shown : dialogs_.informations) {
    EXPECT_EQ(shown.caption, "About Vantrel");
    EXPECT_TRUE(shown.text.contains(QStringLiteral(VANTREL_VERSION)));
    EXPECT_TRUE(shown.text.contains("LGPL"));
    EXPECT_TRUE(shown.text.contains("PCRE2"));
  }
  Find<QAction>("MenuShortcuts")->trigger();
  ASSERT_EQ(dialogs_.informations.size(), 3u);
  EXPECT_TRUE(dialogs_.informations[2].text.contains("Ctrl+Break"));

  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  WriteFile(exe_dir_ + "README.md", "# Vantrel\n");
  Find<QAction>("MenuReadMe")->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(recorder.opened,
            QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(exe_dir_ + "README.md"))}));
}

}  // namespace
}  // namespace vantrel::testing
