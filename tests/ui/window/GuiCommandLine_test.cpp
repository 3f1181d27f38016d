// The window program's command line: what it accepts, and a window started with a project file
// (its folder for this run only, nothing of it stored) and with --run or --run-all.
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "gui/GuiCommandLine.h"
#include "platform/qt/FormSettings.h"
#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

using RunAfterLoading = StartOptions::RunAfterLoading;

TEST(GuiCommandLineTest, ReadsTheProjectFileAndWhatToRun) {
  struct Case {
    const char* name;
    QStringList arguments;  // after the program's name
    bool help;
    bool version;
    bool error;
    std::string project_file;
    RunAfterLoading run;
  };
  const Case cases[] = {
      {"nothing", {}, false, false, false, "", RunAfterLoading::kNothing},
      {"a file", {"dir/P.ini"}, false, false, false, "dir/P.ini", RunAfterLoading::kNothing},
      {"run", {"--run", "P.ini"}, false, false, false, "P.ini", RunAfterLoading::kSelected},
      {"run all, no file", {"--run-all"}, false, false, false, "", RunAfterLoading::kAll},
      {"file before option",
       {"P.ini", "--run-all"},
       false,
       false,
       false,
       "P.ini",
       RunAfterLoading::kAll},
      {"a file after --",
       {"--", "--help"},
       false,
       false,
       false,
       "--help",
       RunAfterLoading::kNothing},
      {"help", {"--help"}, true, false, false, "", RunAfterLoading::kNothing},
      {"-h", {"-h", "P.ini"}, true, false, false, "", RunAfterLoading::kNothing},
      {"help beside bad usage",
       {"--bogus", "a", "b", "--help"},
       true,
       false,
       false,
       "",
       RunAfterLoading::kNothing},
      {"version", {"--version"}, false, true, false, "", RunAfterLoading::kNothing},
      {"-v beside bad usage",
       {"--run", "--run-all", "-v"},
       false,
       true,
       false,
       "",
       RunAfterLoading::kNothing},
      {"help wins over version",
       {"--version", "--help"},
       true,
       false,
       false,
       "",
       RunAfterLoading::kNothing},
      {"unknown option", {"--bogus"}, false, false, true, "", RunAfterLoading::kNothing},
      {"two files", {"a.ini", "b.ini"}, false, false, true, "", RunAfterLoading::kNothing},
      {"run and run all",
       {"--run", "--run-all", "P.ini"},
       false,
       false,
       true,
       "",
       RunAfterLoading::kNothing},
      {"empty file name", {""}, false, false, true, "", RunAfterLoading::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GuiCommandLine parsed = ParseGuiCommandLine(QStringList{"vantrel-gui"} + c.arguments);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.version, c.version);
    EXPECT_EQ(!parsed.error.isEmpty(), c.error) << parsed.error.toStdString();
    EXPECT_EQ(parsed.start.project_file, c.project_file);
    EXPECT_EQ(parsed.start.run, c.run);
  }
}

// --help names every option the parser takes (and none it refuses), the exit codes and the
// files read.
TEST(GuiCommandLineTest, HelpTellsEveryOptionTheExitCodesAndTheFiles) {
  const std::string help = std::string(kGuiUsage) + kGuiHelp;
  for (const char* option : {"--run", "--run-all", "--help", "--version", "-h", "-v"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_TRUE(ParseGuiCommandLine({"vantrel-gui", option}).error.isEmpty()) << option;
  }
  for (const char* text : {"PROJECT.ini", "Exit codes: 0", "1 an error", "2 bad usage",
                           "Default.ini", "Keilv312.flt", "../share/vantrel/", "Vantrel.conf"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

// A project of two commands that really run.
const char kRunnable[] =
    "[__Config__]\r\nVersion=1\r\n"
    "[__Order__]\r\nCount=2\r\nItem0=Command1\r\nItem1=Command2\r\n"
    "[Command1]\r\nTitle=Greet\r\nCommand=echo hello from the first\r\nUseCommand=1\r\n"
    "[Command2]\r\nTitle=Part\r\nCommand=echo hello from the second\r\nUseCommand=1\r\n";

class StartWithProjectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    other_ = root_ / "other/";
    std::filesystem::create_directories(other_);
    WriteFile(other_ + "Build.ini", kRunnable);
    WriteFile(other_ + "Zeta.ini", kThreeCommands);
    // A normal run leaves Beta selected in the stored folder.
    WriteProject("Alpha", kThreeCommands);
    WriteProject("Beta", kThreeCommands);
    StartInProjects();
    PickProject("Beta");
    CloseWindow();
    stored_ = StoredProjectSettings();
  }

  TMakeToolForm& StartWith(StartOptions start) {
    form_ = std::make_unique<TMakeToolForm>(dialogs_, StartupFolders{root_ / "docs", exe_dir_},
                                            std::move(start));
    form_->show();
    QApplication::setActiveWindow(form_.get());
    return *form_;
  }

  // What the settings keep of the project folder: the folder, the list and its choice.
  static QStringList StoredProjectSettings() {
    QSettings store(QSettings::UserScope, platform::kSettingsOrganization,
                    platform::kSettingsApplication);
    QStringList values;
    for (const char* key : {"ProjectDirEdit.Text", "ProjectList.Items", "ProjectList.ItemIndex"}) {
      const QVariant value =
          store.value(QStringLiteral("MakeToolForm/") + QString::fromLatin1(key));
      values << (value.userType() == QMetaType::QStringList
                     ? value.toStringList().join(QStringLiteral(", "))
                     : value.toString());
    }
    return values;
  }

  // Turns the event loop until `count` commands have finished and the run has ended (or 10 s
  // have passed).
  bool WaitForRunEnd(int count) {
    return QTest::qWaitFor(
        [&] {
          return LogLines().count("...Finished") >= count && Find<QWidget>("TopPanel")->isEnabled();
        },
        10000);
  }

  std::string other_;
  QStringList stored_;
};

// The file's folder is listed and the file's project loaded, from an absolute or a relative
// path; the stored folder and the project chosen there last come back at the next normal start,
// whatever was chosen in between.
TEST_F(StartWithProjectTest, OpensTheFilesFolderForThisRunOnly) {
  ASSERT_EQ(stored_, QStringList({QString::fromStdString(projects_), "Alpha, Beta", "1"}));
  WriteFile(other_ + "Upper.INI", kRunnable);
  struct Case {
    const char* name;
    std::string path;
    QString project;
  };
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(root_.path());
  for (const Case& c : {Case{"absolute", other_ + "Build.ini", "Build"},
                        Case{"relative", "./other/../other/Build.ini", "Build"},
                        Case{"extension in upper case", "other/Upper.INI", "Upper"}}) {
    SCOPED_TRACE(c.name);
    StartWith({c.path, RunAfterLoading::kNothing});
    EXPECT_EQ(ProjectEntries(), QStringList({"Build", "Upper", "Zeta"}));
    EXPECT_EQ(Find<QComboBox>("ProjectList")->currentText(), c.project);
    EXPECT_EQ(form_->windowTitle(), c.project + " - Vantrel");
    EXPECT_EQ(CommandTitles(), QStringList({"Greet", "Part"}));
    EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("ViewOutputTab"));
    // The field shows the stored folder: the one the next start takes.
    EXPECT_EQ(Find<QLineEdit>("ProjectDirEdit")->text().toStdString(), projects_);
    PickProject("Zeta");
    EXPECT_EQ(form_->windowTitle(), "Zeta - Vantrel");
    QTest::qWait(50);
    EXPECT_TRUE(dialogs_.errors.empty());
    EXPECT_TRUE(LogLines().isEmpty()) << "nothing was asked to run";
    CloseWindow();
    EXPECT_EQ(StoredProjectSettings(), stored_);
  }
  std::filesystem::current_path(here);

  StartInProjects();
  EXPECT_EQ(Find<QComboBox>("ProjectList")->currentText(), "Beta");
}

// A file that is no project is reported once the window is up; the window opens the stored
// folder as usual and runs nothing, also when --run was asked for.
TEST_F(StartWithProjectTest, AFileThatIsNoProjectIsReportedAndNothingRuns) {
  WriteFile(other_ + "notes.txt", "not a project");
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  for (const Case& c :
       {Case{"missing", other_ + "Gone.ini", "Can't find project file \"" + other_ + "Gone.ini\"."},
        Case{"a folder", root_ / "other", "\"" + root_ / "other\" is no project file"},
        Case{"no .ini", other_ + "notes.txt", "\"" + other_ + "notes.txt\" is no project file"}}) {
    SCOPED_TRACE(c.name);
    dialogs_.errors.clear();
    StartWith({c.path, RunAfterLoading::kSelected});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.errors.empty(); }, 5000));
    EXPECT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_TRUE(dialogs_.errors.front().toStdString().starts_with(c.message))
        << dialogs_.errors.front().toStdString();
    EXPECT_EQ(ProjectEntries(), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(form_->windowTitle(), "Beta - Vantrel");
    QTest::qWait(100);
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join('|').toStdString();
    CloseWindow();
    EXPECT_EQ(StoredProjectSettings(), stored_);
    EXPECT_FALSE(std::filesystem::exists(other_ + "Gone.ini")) << "no project was made";
  }
}

// --run runs the selected (first) command of the project once it is loaded, --run-all every
// command; without a file, --run runs the project a normal start loads.
TEST_F(StartWithProjectTest, RunAndRunAllStartOnceTheProjectIsLoaded) {
  StartWith({other_ + "Build.ini", RunAfterLoading::kSelected});
  ASSERT_TRUE(WaitForRunEnd(1)) << LogLines().join('|').toStdString();
  EXPECT_EQ(LogLines(),
            QStringList({"Running Command: Greet", "hello from the first", "...Finished"}));
  CloseWindow();

  StartWith({other_ + "Build.ini", RunAfterLoading::kAll});
  ASSERT_TRUE(WaitForRunEnd(2)) << LogLines().join('|').toStdString();
  EXPECT_EQ(LogLines(),
            QStringList({"Running Command: Greet", "hello from the first", "...Finished",
                         "Running Command: Part", "hello from the second", "...Finished"}));
  CloseWindow();
  EXPECT_EQ(StoredProjectSettings(), stored_);

  WriteProject("Beta", kRunnable);
  StartWith({"", RunAfterLoading::kSelected});
  ASSERT_TRUE(WaitForRunEnd(1)) << LogLines().join('|').toStdString();
  EXPECT_EQ(form_->windowTitle(), "Beta - Vantrel");
  EXPECT_EQ(LogLines().value(0), "Running Command: Greet");
}

}  // namespace
}  // namespace vantrel::testing
