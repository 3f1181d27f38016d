/*
 * Puts each window test on an emptied settings store and temporary folders, then drives the window
 * through named child widgets and real key events. SetUp stores the project folder, so a window
 * made later by Start finds it; helpers that look up widgets need that window to exist. Project
 * files are written and read directly on disk, apart from the window, so tests can compare what it
 * shows with what it saved.
 */
#include "ui/UiFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/qt/FormSettings.h"
#include "project/IniFile.h"
#include "ui/log/LogView.h"

namespace vantrel::testing {

const char kThreeCommands[] =
    "[__Config__]\r\nVersion=1\r\nPathCount=0\r\n"
    "[__Order__]\r\nCount=3\r\nItem0=Command1\r\nItem1=Command2\r\nItem2=Command3\r\n"
    "[Command1]\r\nTitle=Build\r\nCommand=make\r\nStartDir=src\r\nFilter=\r\n"
    "UseCommand=1\r\nIgnoreRetCode=0\r\n"
    "[Command2]\r\nTitle=Clean\r\nCommand=make clean\r\nUseCommand=0\r\nIgnoreRetCode=1\r\n"
    "[Command3]\r\nTitle=Test\r\nCommand=make test\r\n";

namespace {

// Each call makes a new QSettings, whose destructor writes pending changes at the end of the
// calling statement.
QSettings Store() {
  return QSettings(QSettings::UserScope, platform::kSettingsOrganization,
                   platform::kSettingsApplication);
}

}  // namespace

void UiTest::SetUp() {
  Store().clear();
  projects_ = root_ / "projects/";
  exe_dir_ = root_ / "bin/";
  std::filesystem::create_directories(projects_);
  std::filesystem::create_directories(exe_dir_);
  for (const char* seed : {"Default.ini", "Keilv312.flt"}) {
    std::filesystem::copy_file(std::string(VANTREL_DATA_DIR) + "/" + seed, exe_dir_ + seed);
  }
  StoreSetting(QStringLiteral("ProjectDirEdit.Text"), QString::fromStdString(projects_));
}

// The window closes before the store is cleared, because closing saves its settings, which would
// otherwise reach the next test.
void UiTest::TearDown() {
  if (form_) CloseWindow();
  Store().clear();
}

TMakeToolForm& UiTest::Start(std::optional<std::string> documents) {
  form_ = std::make_unique<TMakeToolForm>(dialogs_, StartupFolders{documents, exe_dir_});
  form_->show();
  QApplication::setActiveWindow(form_.get());
  return *form_;
}

void UiTest::CloseWindow() {
  form_->close();
  form_.reset();
}

void UiTest::StoreSetting(const QString& key, const QVariant& value) {
  Store().setValue(QStringLiteral("MakeToolForm/") + key, value);
}

void UiTest::WriteProject(const std::string& name, std::string_view content) const {
  WriteFile(projects_ + name + ".ini", content);
}

QStringList UiTest::ProjectEntries() const {
  QStringList entries;
  auto* list = Find<QComboBox>("ProjectList");
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

QStringList UiTest::CommandTitles() const {
  QStringList titles;
  auto* list = Find<QListWidget>("CommandList");
  for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
  return titles;
}

QStringList UiTest::LogLines() const {
  LogView* view = Find<LogView>("OutputListBox");
  QStringList lines;
  QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
  return lines;
}

void UiTest::PickProject(const QString& name) {
  auto* list = Find<QComboBox>("ProjectList");
  const int wanted = list->findText(name);
  // Without this check a missing name (-1) would keep the second loop pressing Up at index 0
  // forever. From index 0, an entry at 2 takes two Down keys.
  ASSERT_GE(wanted, 0) << name.toStdString();
  while (list->currentIndex() < wanted) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > wanted) QTest::keyClick(list, Qt::Key_Up);
}

// A widget has the focus only while its window is active, so the window is activated first.
void UiTest::Focus(QWidget* widget) {
  QApplication::setActiveWindow(form_.get());
  widget->setFocus();
  ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
}

std::string UiTest::Stored(const std::string& name, const std::string& section,
                           const std::string& key) const {
  return IniFile(projects_ + name + ".ini").Load().Read(section, key).value_or("");
}

int UiTest::Backups(const std::string& name) const {
  int count = 0;
  std::error_code ignored;
  // A missing history folder sets the error code and gives an empty range, so the count is 0.
  for (const auto& entry : std::filesystem::directory_iterator(projects_ + "__History", ignored)) {
    // The "~" right after ".ini" keeps projects apart: "Build" counts "Build.ini~1" but not
    // "Build2.ini~1".
    if (entry.path().filename().string().starts_with(name + ".ini~")) ++count;
  }
  return count;
}

void WhileModal(const std::function<void()>& open, QDialog* dialog,
                const std::function<void()>& while_open) {
  bool ran = false;
  // Queued before `open`, which blocks until the dialog closes; the dialog's own event loop then
  // fires the timer. If no loop runs, `ran` stays false and the test fails.
  QTimer::singleShot(0, dialog, [&] {
    ran = true;
    EXPECT_TRUE(dialog->isVisible() && dialog->isModal());
    while_open();
    if (dialog->isVisible()) dialog->reject();
  });
  open();
  EXPECT_TRUE(ran);
}

}  // namespace vantrel::testing
