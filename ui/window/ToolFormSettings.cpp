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
#include <functional>
#include <string_view>
#include <vector>

#include "platform/qt/FormSettings.h"
#include "ui/log/LogPage.h"
#include "ui/log/LogView.h"
#include "ui/window/ToolForm.h"

namespace vantrel {
namespace {

const QString kGroup = QStringLiteral("MakeToolForm");

// One stored property: its key, how to read it from the window and how to give it back.
struct StoredProperty {
  const char* key;
  std::function<QVariant()> read;
  std::function<void(const QVariant&)> restore;
};

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

StoredProperty CheckBox(const char* key, QCheckBox* box) {
  return {key, [box] { return QVariant(box->isChecked()); },
          [box](const QVariant& value) { box->setChecked(value.toBool()); }};
}

// The one list of what is kept, read by both directions; restored in this order, so a list's
// entries come before its choice.
std::vector<StoredProperty> StoredProperties(QSplitter* splitter, const CommandColumn& column,
                                             const TopBar& top, const OutputPage& output,
                                             const OptionsPage& options, LogPage& log) {
  return {
      {"LhPanel.Width", [column] { return QVariant(column.LhPanel->width()); },
       [splitter](const QVariant& value) {
         const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
         splitter->setSizes({value.toInt(), std::max(total - value.toInt(), 1)});
       }},
      // The stored entries only serve to find the project selected last; loading waits for the
      // scan of the folder.
      {"ProjectList.Items", [top] { return QVariant(Items(top.ProjectList)); },
       [top](const QVariant& value) {
         const QSignalBlocker quiet(top.ProjectList);
         top.ProjectList->clear();
         top.ProjectList->addItems(value.toStringList());
       }},
      {"ProjectList.ItemIndex", [top] { return QVariant(top.ProjectList->currentIndex()); },
       [top](const QVariant& value) {
         const QSignalBlocker quiet(top.ProjectList);
         top.ProjectList->setCurrentIndex(value.toInt());
       }},
      {"SaveDialog.InitialDir", [&log] { return QVariant(log.SaveDialogDir()); },
       [&log](const QVariant& value) { log.SetSaveDialogDir(value.toString()); }},
      CheckBox("ClearLogOnRunning.Checked", options.ClearLogOnRunning),
      CheckBox("DontRunCheckBox.Checked", options.DontRunCheckBox),
      CheckBox("ShowCmdLineCheckBox.Checked", options.ShowCmdLineCheckBox),
      CheckBox("AskColourCheckBox.Checked", options.AskColourCheckBox),
      CheckBox("NotifyCheckBox.Checked", options.NotifyCheckBox),
      {"OutputSplitter.State", [output] { return QVariant(output.OutputSplitter->saveState()); },
       [output](const QVariant& value) {
         output.OutputSplitter->restoreState(value.toByteArray());
       }},
      {"ProjectDirEdit.Text", [options] { return QVariant(options.ProjectDirEdit->text()); },
       [options](const QVariant& value) { options.ProjectDirEdit->setText(value.toString()); }},
      {"EditorCombo.Items", [options] { return QVariant(Items(options.EditorCombo)); },
       [options](const QVariant& value) {
         options.EditorCombo->clear();
         options.EditorCombo->addItems(value.toStringList());
       }},
      {"EditorCombo.Text", [options] { return QVariant(options.EditorCombo->currentText()); },
       [options](const QVariant& value) { options.EditorCombo->setEditText(value.toString()); }},
      {"OutputListBox.Font", [output] { return QVariant(output.OutputListBox->font().toString()); },
       [output](const QVariant& value) {
         QFont stored;
         if (stored.fromString(value.toString())) output.OutputListBox->setFont(stored);
       }},
      {"OutputFiltered.Checked", [output] { return QVariant(output.OutputFiltered->isChecked()); },
       [output](const QVariant& value) { output.OutputFiltered->setChecked(value.toBool()); }},
      {"OutputWrap.Checked", [output] { return QVariant(output.OutputWrap->isChecked()); },
       [output](const QVariant& value) { output.OutputWrap->setChecked(value.toBool()); }},
      {"OutputTimes.Checked", [output] { return QVariant(output.OutputTimes->isChecked()); },
       [output](const QVariant& value) { output.OutputTimes->setChecked(value.toBool()); }},
  };
}

}  // namespace

void TMakeToolForm::RestoreSettings() {
  const platform::FormSettings settings(kGroup);
  // A first start takes two thirds of the screen, centred.
  if (!settings.RestorePlacement(*this)) platform::FormSettings::PlaceOnScreen(*this, 2.0 / 3.0);
  for (const StoredProperty& property :
       StoredProperties(splitter_, column_, top_, output_, options_, *log_page_)) {
    if (auto value = settings.Value(QString::fromLatin1(property.key))) property.restore(*value);
  }
}

void TMakeToolForm::StoreSettings() {
  platform::FormSettings settings(kGroup);
  settings.StorePlacement(*this);
  // A project folder opened for this run only lists other projects than the stored folder: the
  // project selected last there is kept for the next start.
  const bool keep_stored_projects = project_bar_->ProjectDirIsForThisRunOnly();
  for (const StoredProperty& property :
       StoredProperties(splitter_, column_, top_, output_, options_, *log_page_)) {
    if (keep_stored_projects && std::string_view(property.key).starts_with("ProjectList.")) {
      continue;
    }
    settings.SetValue(QString::fromLatin1(property.key), property.read());
  }
}

}  // namespace vantrel
