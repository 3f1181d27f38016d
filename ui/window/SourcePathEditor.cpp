/*
 * Keeps the source path list on screen in step with the project's stored paths while the user
 * adds, deletes or browses for a folder. Adding and deleting go through ChangePaths, which changes
 * the project first and then rebuilds the list from it. Browsing only fills the edit field. The
 * Add button follows the field's text and the Delete button the selected row, and the key handling
 * reads those enabled states to decide whether a key is used.
 */
#include "ui/window/SourcePathEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/Text.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/widgets/QtText.h"

namespace vantrel {

SourcePathEditor::SourcePathEditor(SourcePathPage page, ProjectFile& project, UserActions actions)
    : page_(page), project_(project), actions_(actions) {
  actions.Connect(page_.SourcePathEdit, &QLineEdit::textChanged,
                  [this] { SourcePathEditChange(); });
  actions.Connect(page_.AddPathButton, &QPushButton::clicked, [this] { AddPathButtonClick(); });
  actions.Connect(page_.DeletePathButton, &QPushButton::clicked,
                  [this] { DeletePathButtonClick(); });
  actions.Connect(page_.BrowsePathButton, &QPushButton::clicked,
                  [this] { BrowsePathButtonClick(); });
  actions.Connect(page_.SourcePathList, &QListWidget::currentRowChanged,
                  [this] { SourcePathListClick(); });
}

void SourcePathEditor::SetEnabled(bool enabled) { page_.SourcePathGroup->setEnabled(enabled); }

void SourcePathEditor::ShowSourcePaths() {
  ChangePaths([] {}, [] { return -1; });
}

void SourcePathEditor::ChangePaths(const std::function<void()>& change,
                                   const std::function<int()>& row) {
  ChangeThenShow(change, [&] {
    QListWidget* list = page_.SourcePathList;
    {
      // Clearing and refilling would report row changes for a half-built list. They are held back,
      // and the direct call after this block sets the Delete button once.
      const QSignalBlocker quiet(list);
      // Asked for after the change but before the list is cleared: the Add case compares the
      // project's new count with the entries still on screen.
      const int selected = row();
      list->clear();
      for (const std::string& path : project_.SourcePaths) list->addItem(ToQt(path));
      list->setCurrentRow(selected);
    }
    SourcePathListClick();
  });
}

void SourcePathEditor::SourcePathEditChange() {
  page_.AddPathButton->setEnabled(!TrimControl(FromQt(page_.SourcePathEdit->text())).empty());
}

void SourcePathEditor::AddPathButtonClick() {
  const int before = page_.SourcePathList->currentRow();
  // A path that is listed already (letter case aside) is not added again; a new one is
  // selected, also when its write failed.
  ChangePaths([&] { project_.AddSourcePath(FromQt(page_.SourcePathEdit->text())); },
              [&] {
                // With three paths listed, a new one makes four, so row 3 is selected; a duplicate
                // leaves three and the earlier row stays.
                const int count = static_cast<int>(project_.SourcePaths.size());
                return count > page_.SourcePathList->count() ? count - 1 : before;
              });
}

void SourcePathEditor::BrowsePathButtonClick() {
  QString start = page_.SourcePathEdit->text();
  if (!QFileInfo(start).isDir()) start = ToQt(project_.ProjectDir);
  const std::optional<QString> chosen = actions_.dialogs().PickFolder(
      actions_.owner(), QStringLiteral("Select Source Folder"), start);
  if (!chosen) return;
  // The field's own handler enables Add; the user adds it, as a typed folder.
  page_.SourcePathEdit->setText(QDir::toNativeSeparators(*chosen));
  page_.SourcePathEdit->setFocus();
}

void SourcePathEditor::DeletePathButtonClick() {
  const int row = page_.SourcePathList->currentRow();
  if (row < 0) return;
  if (!actions_.dialogs().AskYesNo(actions_.owner(), QStringLiteral("Delete Source Path"),
                                   QStringLiteral("Delete the source path \"%1\"?")
                                       .arg(page_.SourcePathList->item(row)->text()))) {
    return;
  }
  ChangePaths([&] { project_.DeleteSourcePath(static_cast<std::size_t>(row)); },
              [&] {
                // The entry that followed, else the new last one, else none.
                const int count = static_cast<int>(project_.SourcePaths.size());
                // Of three paths, deleting row 1 leaves two and selects row 1 again; deleting row
                // 2 selects row 1; deleting a sole path gives -1, no selection.
                return row < count ? row : row - 1;
              });
}

void SourcePathEditor::SourcePathListClick() {
  page_.DeletePathButton->setEnabled(page_.SourcePathList->currentRow() >= 0);
}

bool SourcePathEditor::SourcePathEditKeyDown(int key) {
  // The window drops a key reported as used, so the field never sees it; false passes the key on.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && page_.AddPathButton->isEnabled()) {
    AddPathButtonClick();
    return true;
  }
  if (key == Qt::Key_Delete && page_.DeletePathButton->isEnabled()) {
    // Deletes the selected path, not a character of the edit.
    DeletePathButtonClick();
    return true;
  }
  return false;
}

}  // namespace vantrel
