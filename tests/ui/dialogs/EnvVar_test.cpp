// The environment-variable picker: what it lists at each showing, and how the main window puts
// the chosen name into the command line at the caret.
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "ui/UiFixture.h"
#include "ui/dialogs/EnvVar.h"

namespace vantrel::testing {
namespace {

// An entry put into the process's environment for one test and taken out again, also one that
// setenv refuses (an empty name).
class EnvironmentEntry {
 public:
  explicit EnvironmentEntry(std::string text) : text_(std::move(text)) { ::putenv(text_.data()); }
  ~EnvironmentEntry() {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (*entry != text_.data()) continue;
      for (; *entry != nullptr; ++entry) entry[0] = entry[1];
      break;
    }
  }

 private:
  std::string text_;
};

QStringList Listed(const TEnvForm& picker) {
  QStringList names;
  auto* list = picker.findChild<QListWidget*>("EnvList");
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// The names of the environment block: the text before the first "=", entries without a name left
// out, sorted letter case aside (then by case), each once.
QStringList NamesInEnvironment() {
  QStringList names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (!name.empty()) names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.toUtf8() < b.toUtf8();
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Every showing lists the environment as it is then, sorted, without nameless entries and with
// nothing selected; the chosen variable's value is shown.
TEST(EnvFormTest, ListsTheEnvironmentAnewAtEveryShowing) {
  const EnvironmentEntry nameless("=nameless");
  const EnvironmentEntry with_equals("VANTREL_PICKER_A=x=y");
  TEnvForm picker;
  picker.show();
  const QStringList names = Listed(picker);
  EXPECT_EQ(names, NamesInEnvironment());
  EXPECT_TRUE(names.contains("VANTREL_PICKER_A"));
  EXPECT_FALSE(names.contains(""));
  EXPECT_EQ(picker.SelectedName(), std::nullopt);

  auto* list = picker.findChild<QListWidget*>("EnvList");
  list->setCurrentRow(static_cast<int>(names.indexOf("VANTREL_PICKER_A")));
  EXPECT_EQ(picker.SelectedName(), "VANTREL_PICKER_A");
  EXPECT_EQ(picker.findChild<QLabel*>("EnvValue")->text(), "VANTREL_PICKER_A = x=y");
  picker.findChild<QPushButton*>("CancelButton")->click();

  const EnvironmentEntry later("VANTREL_PICKER_B=1");
  picker.show();
  EXPECT_EQ(Listed(picker), NamesInEnvironment());
  EXPECT_TRUE(Listed(picker).contains("VANTREL_PICKER_B"));
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(picker.SelectedName(), std::nullopt);
}

class InsertEnvVarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteProject("Build", kThreeCommands);
    StartInProjects();
    Find<QListWidget>("CommandList")->setCurrentRow(0);
    picker_ = form_->findChild<TEnvForm*>();
    ASSERT_NE(picker_, nullptr);
  }
  QLineEdit* CommandLine() const { return Find<QLineEdit>("CommandLineEdit"); }

  // Clicks "Env.Var"; while the picker is open (modal), selects `name` (unless
  // empty) and presses `button`.
  void Pick(const QString& name, const char* button) {
    WhileModal([&] { Find<QPushButton>("InsertEnvVarButton")->click(); }, picker_,
               [&] {
                 auto* list = picker_->findChild<QListWidget*>("EnvList");
                 if (!name.isEmpty()) {
                   const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
                   EXPECT_EQ(found.size(), 1);
                   if (!found.isEmpty()) list->setCurrentItem(found.front());
                 }
                 picker_->findChild<QPushButton*>(button)->click();
               });
  }

  TEnvForm* picker_ = nullptr;
};

// "%NAME%" goes in at the caret or over the selection, leaving the clipboard alone; the new
// command line is stored as any typed change.
TEST_F(InsertEnvVarTest, InsertsAtTheCaretOrOverTheSelection) {
  const EnvironmentEntry variable("VANTREL_PICK=1");
  struct Case {
    const char* name;
    int start;
    int length;  // 0: only the caret at `start`
    const char* expected;
  };
  const Case cases[] = {
      {"caret in the middle", 4, 0, "make%VANTREL_PICK% test"},
      {"selection", 5, 4, "make %VANTREL_PICK%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine()->setText("make test");
    QApplication::clipboard()->setText("kept");
    Focus(CommandLine());
    // The focus the last picker gave back arrives first: a line edit drops its selection when
    // it loses the focus.
    QApplication::processEvents();
    c.length > 0 ? CommandLine()->setSelection(c.start, c.length)
                 : CommandLine()->setCursorPosition(c.start);
    Pick("VANTREL_PICK", "OkButton");
    EXPECT_EQ(CommandLine()->text(), c.expected);
    EXPECT_EQ(Stored("Build", "Command1", "Command"), c.expected);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  }
}

// Cancel, Ok without a choice, and a name that is blank insert nothing and leave the
// clipboard as it was.
TEST_F(InsertEnvVarTest, NothingInsertedWithoutAUsableChoice) {
  const EnvironmentEntry blank(" =blank name");
  struct Case {
    const char* name;
    QString pick;
    const char* button;
  };
  const Case cases[] = {
      {"cancel", "PATH", "CancelButton"},
      {"no name selected", "", "OkButton"},
      {"blank name", " ", "OkButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine()->setText("make");
    QApplication::clipboard()->setText("kept");
    Pick(c.pick, c.button);
    EXPECT_EQ(CommandLine()->text(), "make");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  }
}

// The list takes the keyboard focus, so typing goes to a name; a double click on a name chooses
// it like "Ok"; the list is wide enough to show a long name whole.
TEST(EnvFormTest, DoubleClickChoosesAndTheListFitsTheNames) {
  const EnvironmentEntry long_name("VANTREL_PICKER_WITH_A_RATHER_LONG_NAME_OF_MANY_WORDS=1");
  TEnvForm picker;
  picker.show();
  QApplication::setActiveWindow(&picker);
  auto* list = picker.findChild<QListWidget*>("EnvList");
  EXPECT_TRUE(list->hasFocus());
  const int row = static_cast<int>(
      Listed(picker).indexOf("VANTREL_PICKER_WITH_A_RATHER_LONG_NAME_OF_MANY_WORDS"));
  ASSERT_GE(row, 0);
  EXPECT_GE(list->viewport()->width(),
            list->fontMetrics().horizontalAdvance(list->item(row)->text()));
  list->scrollToItem(list->item(row));
  const QRect rect = list->visualItemRect(list->item(row));
  // A double click as the window system delivers it: a click, then the second press.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.SelectedName(), "VANTREL_PICKER_WITH_A_RATHER_LONG_NAME_OF_MANY_WORDS");
}

}  // namespace
}  // namespace vantrel::testing
