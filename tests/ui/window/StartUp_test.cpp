// Start-up and the stored window settings: the first start that makes and seeds the project
// folder, and the later start that comes back to what the user left.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "editor/EditorCommand.h"
#include "platform/FileSystem.h"
#include "platform/qt/Desktop.h"
#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

using StartUpTest = UiTest;

// A first start makes the default folder under the documents folder (or, when the platform has
// none, under the executable's folder), seeds it, shows "Options" and loads the sample project.
TEST_F(StartUpTest, FirstStartMakesSeedsAndLoadsTheDefaultFolder) {
  struct Case {
    const char* name;
    bool has_documents;
  };
  for (const Case& c : {Case{"documents folder", true}, Case{"no documents folder", false}}) {
    SCOPED_TRACE(c.name);
    StoreSetting(QStringLiteral("ProjectDirEdit.Text"), QString());
    const std::string documents = root_ / (std::string("docs-") + (c.has_documents ? "y" : "n"));
    const std::string folder = (c.has_documents ? documents + "/" : exe_dir_) + "Vantrel/";
    std::filesystem::remove_all(exe_dir_ + "Vantrel");
    Start(c.has_documents ? std::optional<std::string>(documents) : std::nullopt);

    EXPECT_TRUE(platform::FileExists(folder + "Default.ini"));
    EXPECT_TRUE(platform::FileExists(folder + "Keilv312.flt"));
    EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("OptionsTab"));
    EXPECT_EQ(Find<QLineEdit>("ProjectDirEdit")->text().toStdString(), folder);
    EXPECT_EQ(Find<QComboBox>("ProjectList")->currentText(), "Default");
    EXPECT_EQ(form_->windowTitle(), "Default - Vantrel");
    ProjectFile seed;
    seed.ProjectDir = folder;
    seed.LoadProject("Default", nullptr);
    EXPECT_FALSE(seed.Commands.empty());
    EXPECT_EQ(CommandTitles().size(), static_cast<qsizetype>(seed.Commands.size()));
    EXPECT_EQ(Find<QListWidget>("CommandList")->currentRow(), 0);
    EXPECT_GE(Find<QComboBox>("FilterComboBox")->findText("Keilv312"), 0);
    EXPECT_EQ(Find<QLabel>("Version")->text(), VANTREL_VERSION);
    CloseWindow();
  }
}

// A later start shows "View Output" and reselects the project selected at the last close, even
// when its file's letter case changed; the other stored properties come back as they were left.
TEST_F(StartUpTest, LaterStartRestoresWhatTheUserLeft) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) WriteProject(name, kThreeCommands);
  // Kept for the log's save dialog, which the window does not change itself.
  StoreSetting(QStringLiteral("SaveDialog.InitialDir"), QStringLiteral("/logs"));
  StartInProjects();
  // The last entry in the folder's order, so that selecting the first could not pass for it.
  const QString chosen = ProjectEntries().last();
  const QString renamed = chosen.toLower();
  PickProject(chosen);
  Find<QCheckBox>("ClearLogOnRunning")->setChecked(false);
  Find<QCheckBox>("ShowCmdLineCheckBox")->setChecked(true);
  Find<QCheckBox>("DontRunCheckBox")->setChecked(true);
  Find<QAction>("OutputFiltered")->setChecked(false);
  Find<QComboBox>("EditorCombo")->setEditText("vi +%LINE% %FILE%");
  Find<QSplitter>("Splitter")->setSizes({240, 449});
  Find<QWidget>("OutputListBox")->setFont(QFont(QStringLiteral("Courier New"), 13));
  form_->resize(780, 580);
  CloseWindow();
  std::filesystem::rename(projects_ + chosen.toStdString() + ".ini",
                          projects_ + renamed.toStdString() + ".ini");

  Start(root_ / "docs");
  EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("ViewOutputTab"));
  EXPECT_EQ(Find<QComboBox>("ProjectList")->currentText(), renamed);
  EXPECT_EQ(form_->windowTitle(), renamed + " - Vantrel");
  EXPECT_FALSE(Find<QCheckBox>("ClearLogOnRunning")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("ShowCmdLineCheckBox")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("DontRunCheckBox")->isChecked());
  EXPECT_FALSE(Find<QAction>("OutputFiltered")->isChecked());
  EXPECT_EQ(Find<QComboBox>("EditorCombo")->currentText(), "vi +%LINE% %FILE%");
  // The designed entries were kept.
  EXPECT_EQ(Find<QComboBox>("EditorCombo")->count(),
            static_cast<int>(DefaultEditorCommands().size()));
  EXPECT_EQ(Find<QWidget>("LhPanel")->width(), 240);
  EXPECT_EQ(Find<QWidget>("OutputListBox")->font().pointSize(), 13);
  EXPECT_EQ(Find<QWidget>("OutputListBox")->font().family(), "Courier New");
  EXPECT_EQ(form_->size(), QSize(780, 580));
  CloseWindow();

  EXPECT_EQ(QSettings(QSettings::UserScope, "Drumlin", "Vantrel")
                .value("MakeToolForm/SaveDialog.InitialDir")
                .toString(),
            "/logs");

  // A project that is gone gives way to the first one.
  std::filesystem::remove(projects_ + renamed.toStdString() + ".ini");
  Start(root_ / "docs");
  EXPECT_EQ(Find<QComboBox>("ProjectList")->currentIndex(), 0);
  EXPECT_NE(Find<QComboBox>("ProjectList")->currentText(), renamed);
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
}

// A folder typed into the project-folder field takes effect at the next start only.
TEST_F(StartUpTest, TypedProjectFolderWaitsForTheNextStart) {
  WriteProject("Here", kThreeCommands);
  const std::string other = root_ / "other/";
  std::filesystem::create_directories(other);
  WriteFile(other + "There.ini", "");
  StartInProjects();
  auto* folder = Find<QLineEdit>("ProjectDirEdit");
  folder->selectAll();
  QTest::keyClicks(folder, QString::fromStdString(other));
  EXPECT_EQ(ProjectEntries(), QStringList({"Here"}));
  EXPECT_EQ(Backups("Here"), 0);
  CloseWindow();

  Start(root_ / "docs");
  EXPECT_EQ(ProjectEntries(), QStringList({"There"}));
}

// A stored placement larger than the screen (another scale factor, a smaller screen) is brought
// wholly inside it, the status bar with it.
TEST_F(StartUpTest, StoredPlacementLargerThanTheScreenIsBroughtInside) {
  StartInProjects();
  form_->resize(5000, 4000);
  form_->move(-300, -200);
  CloseWindow();
  StartInProjects();
  const QRect screen = form_->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(form_->geometry()))
      << form_->geometry().width() << "x" << form_->geometry().height();
  const QWidget* status = form_->statusBar();
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
}

// With nothing stored the designed values stay: the options and the offered editors; the window
// takes two thirds of the screen, centred.
TEST_F(StartUpTest, NothingStoredKeepsTheDesign) {
  StartInProjects();
  EXPECT_TRUE(Find<QCheckBox>("ClearLogOnRunning")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("DontRunCheckBox")->isChecked());
  EXPECT_TRUE(Find<QAction>("OutputFiltered")->isChecked());
  ASSERT_EQ(Find<QComboBox>("EditorCombo")->count(),
            static_cast<int>(DefaultEditorCommands().size()));
  EXPECT_EQ(Find<QComboBox>("EditorCombo")->itemText(0).toStdString(),
            OfferedEditorCommands(platform::IsInstalledProgram).front());
  EXPECT_GE(Find<QWidget>("LhPanel")->width(), 183);
  const QRect screen = form_->screen()->availableGeometry();
  const QSize least = form_->minimumSizeHint();
  EXPECT_NEAR(form_->width(), std::max(screen.width() * 2 / 3, least.width()), 2);
  EXPECT_NEAR(form_->height(), std::max(screen.height() * 2 / 3, least.height()), 2);
  EXPECT_NEAR(form_->frameGeometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(form_->frameGeometry().center().y(), screen.center().y(), 2);
  // An empty folder loads nothing: the caption stays the program's name.
  EXPECT_EQ(form_->windowTitle(), "Vantrel");
}

}  // namespace
}  // namespace vantrel::testing
