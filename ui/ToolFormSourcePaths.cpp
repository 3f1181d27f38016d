// The project's source paths on the "Project Options" page. The list on screen is the model's
// list; every change is written at once (after a backup) and stays on screen even when the
// write fails.
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "common/Text.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {

void TMakeToolForm::ShowSourcePaths() {
  QListWidget* list = paths_.SourcePathList;
  {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& path : project_.SourcePaths) list->addItem(ToQt(path));
  }
  SourcePathListClick();
}

void TMakeToolForm::SourcePathEditChange() {
  paths_.AddPathButton->setEnabled(!TrimControl(FromQt(paths_.SourcePathEdit->text())).empty());
}

void TMakeToolForm::AddPathButtonClick() {
  const std::string path(TrimControl(FromQt(paths_.SourcePathEdit->text())));
  if (path.empty()) return;
  std::vector<std::string>& paths = project_.SourcePaths;
  if (std::any_of(paths.begin(), paths.end(),
                  [&](const std::string& known) { return EqualsNoCase(known, path); })) {
    return;
  }
  paths.push_back(path);
  {
    const QSignalBlocker quiet(paths_.SourcePathList);
    paths_.SourcePathList->addItem(ToQt(path));
    paths_.SourcePathList->setCurrentRow(paths_.SourcePathList->count() - 1);
  }
  SourcePathListClick();
  project_.WriteSourcePaths();
}

void TMakeToolForm::DeletePathButtonClick() {
  QListWidget* list = paths_.SourcePathList;
  const int row = list->currentRow();
  if (row < 0) return;
  project_.SourcePaths.erase(project_.SourcePaths.begin() + row);
  {
    const QSignalBlocker quiet(list);
    delete list->takeItem(row);
    // The entry that followed, else the new last one, else none.
    list->setCurrentRow(row < list->count() ? row : row - 1);
  }
  SourcePathListClick();
  project_.WriteSourcePaths();
}

void TMakeToolForm::SourcePathListClick() {
  paths_.DeletePathButton->setEnabled(paths_.SourcePathList->currentRow() >= 0);
}

bool TMakeToolForm::SourcePathEditKeyDown(int key) {
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && paths_.AddPathButton->isEnabled()) {
    AddPathButtonClick();
    return true;
  }
  if (key == Qt::Key_Delete && paths_.DeletePathButton->isEnabled()) {
    // Deletes the selected path, not a character of the edit.
    DeletePathButtonClick();
    return true;
  }
  return false;
}

}  // namespace vantrel
