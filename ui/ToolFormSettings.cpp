// The main window's stored settings: its placement and the listed properties of its controls,
// restored at the first showing and stored when the window closes. Whatever was never stored
// keeps its designed value.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QStringList>
#include <algorithm>

#include "platform/qt/FormSettings.h"
#include "ui/LogView.h"
#include "ui/ToolForm.h"

namespace vantrel {
namespace {

// Copies the window's state between its widgets and one settings group, in two mirrored passes.
// The passes share nothing but the group name and the key strings, so a key changed in one has to
// change in the other, or its value no longer comes back. Restoring writes straight into the
// widgets, whose change signals fire as usual except for the project list's. Lists go in before
// the index or text that belongs to them.
const QString kGroup = QStringLiteral("MakeToolForm");

}  // namespace

// Each key is looked up separately, so a partly filled group restores what it holds.
void TMakeToolForm::RestoreSettings() {
  const platform::FormSettings settings(kGroup);
  settings.RestorePlacement(*this);
  // The total of both panes is kept: with sizes 200 and 600, a stored 250 gives 250 and 550. A
  // stored 900 would leave -100, so the second pane is asked for at least 1.
  if (auto width = settings.Value(QStringLiteral("LhPanel.Width"))) {
    const int total = splitter_->sizes().value(0) + splitter_->sizes().value(1);
    splitter_->setSizes({width->toInt(), std::max(total - width->toInt(), 1)});
  }
  {
    // The stored entries only serve to find the project selected last; loading waits for the
    // scan of the folder.
    const QSignalBlocker quiet(top_.ProjectList);
    if (auto items = settings.Value(QStringLiteral("ProjectList.Items"))) {
      top_.ProjectList->clear();
      top_.ProjectList->addItems(items->toStringList());
    }
    // Comes after the items, because filling an empty combo box selects its first entry. A stored
    // -1 clears that selection again. ScanProjects takes the selected entry's text as the name to
    // reselect.
    if (auto index = settings.Value(QStringLiteral("ProjectList.ItemIndex"))) {
      top_.ProjectList->setCurrentIndex(index->toInt());
    }
  }
  if (auto folder = settings.Value(QStringLiteral("SaveDialog.InitialDir"))) {
    save_dialog_dir_ = folder->toString();
  }
  const std::pair<const char*, QCheckBox*> boxes[] = {
      {"ClearLogOnRunning.Checked", options_.ClearLogOnRunning},
      {"DontRunCheckBox.Checked", options_.DontRunCheckBox},
      {"ShowCmdLineCheckBox.Checked", options_.ShowCmdLineCheckBox},
  };
  for (const auto& [key, box] : boxes) {
    if (auto checked = settings.Value(QString::fromLatin1(key))) box->setChecked(checked->toBool());
  }
  if (auto text = settings.Value(QStringLiteral("ProjectDirEdit.Text"))) {
    options_.ProjectDirEdit->setText(text->toString());
  }
  if (auto items = settings.Value(QStringLiteral("EditorCombo.Items"))) {
    options_.EditorCombo->clear();
    options_.EditorCombo->addItems(items->toStringList());
  }
  // Set last, since refilling the list also changes the edit text. The text may be a typed command
  // that matches no entry.
  if (auto text = settings.Value(QStringLiteral("EditorCombo.Text"))) {
    options_.EditorCombo->setEditText(text->toString());
  }
  if (auto font = settings.Value(QStringLiteral("OutputListBox.Font"))) {
    // An unreadable font description leaves the list's present font alone.
    QFont stored;
    if (stored.fromString(font->toString())) output_.OutputListBox->setFont(stored);
  }
  // Emits toggled only if the check mark really changes.
  if (auto checked = settings.Value(QStringLiteral("OutputFiltered.Checked"))) {
    output_.OutputFiltered->setChecked(checked->toBool());
  }
}

// Writes every value, changed or not, so after one store the designed defaults count as stored
// values too.
void TMakeToolForm::StoreSettings() {
  platform::FormSettings settings(kGroup);
  settings.StorePlacement(*this);
  settings.SetValue(QStringLiteral("LhPanel.Width"), column_.LhPanel->width());
  QStringList projects;
  for (int i = 0; i < top_.ProjectList->count(); ++i) projects << top_.ProjectList->itemText(i);
  settings.SetValue(QStringLiteral("ProjectList.Items"), projects);
  // Is -1 when no project is selected, and is meaningful only with the items stored just above.
  settings.SetValue(QStringLiteral("ProjectList.ItemIndex"), top_.ProjectList->currentIndex());
  settings.SetValue(QStringLiteral("SaveDialog.InitialDir"), save_dialog_dir_);
  settings.SetValue(QStringLiteral("ClearLogOnRunning.Checked"),
                    options_.ClearLogOnRunning->isChecked());
  settings.SetValue(QStringLiteral("DontRunCheckBox.Checked"),
                    options_.DontRunCheckBox->isChecked());
  settings.SetValue(QStringLiteral("ProjectDirEdit.Text"), options_.ProjectDirEdit->text());
  QStringList editors;
  for (int i = 0; i < options_.EditorCombo->count(); ++i) {
    editors << options_.EditorCombo->itemText(i);
  }
  settings.SetValue(QStringLiteral("EditorCombo.Items"), editors);
  settings.SetValue(QStringLiteral("EditorCombo.Text"), options_.EditorCombo->currentText());
  settings.SetValue(QStringLiteral("OutputListBox.Font"), output_.OutputListBox->font().toString());
  settings.SetValue(QStringLiteral("ShowCmdLineCheckBox.Checked"),
                    options_.ShowCmdLineCheckBox->isChecked());
  settings.SetValue(QStringLiteral("OutputFiltered.Checked"), output_.OutputFiltered->isChecked());
}

}  // namespace vantrel
