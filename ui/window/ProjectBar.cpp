/*
 * Keeps a combo box in step with the .ini files of the project folder, loads the chosen one into
 * the shared project model, and creates, copies, renames and deletes such files. Rescans,
 * additions and deletions change the list with its signals blocked and then call ProjectListClick,
 * which ends in LoadSelectedProject. New and Duplicate each work in two clicks: the first makes
 * the list a text field and turns the button into OK, the second makes the file. The naming flags
 * carry that state between the clicks, and Escape drops it without loading anything.
 */
#include "ui/window/ProjectBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include <vector>

#include "common/AppError.h"
#include "common/Text.h"
#include "project/ListFiles.h"
#include "project/ProjectFolder.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/QtText.h"

namespace vantrel {

ProjectBar::ProjectBar(TopBar bar, QLineEdit* project_dir_edit, QPushButton* set_project_dir_button,
                       ProjectFile& project, ProjectBarHost& host, UserActions actions)
    : bar_(bar),
      project_dir_edit_(project_dir_edit),
      project_(project),
      host_(host),
      actions_(actions) {
  // Qt emits activated only for a user's choice, so code that sets the index itself has to call
  // ProjectListClick afterwards.
  actions.Connect(bar_.ProjectList, &QComboBox::activated, [this] { ProjectListClick(); });
  actions.Connect(bar_.ProjectList, &QComboBox::editTextChanged, [this] { ProjectListChange(); });
  actions.Connect(bar_.NewProjectButton, &QPushButton::clicked,
                  [this] { NewProjectButtonClick(); });
  actions.Connect(bar_.DuplicateProjectButton, &QPushButton::clicked,
                  [this] { DuplicateProjectButtonClick(); });
  actions.Connect(bar_.DeleteProjectButton, &QPushButton::clicked,
                  [this] { DeleteProjectButtonClick(); });
  actions.Connect(bar_.RenameProjectButton, &QPushButton::clicked,
                  [this] { RenameProjectButtonClick(); });
  actions.Connect(set_project_dir_button, &QPushButton::clicked,
                  [this] { SetProjectDirButtonClick(); });
}

// The selection is carried over by name, since files added or removed on disk shift the indexes.
void ProjectBar::ScanProjects() {
  ScanAndSelect(ItemName(bar_.ProjectList, bar_.ProjectList->currentIndex()));
}

std::string ProjectBar::OpenForThisRun(const std::string& file) {
  ProjectOfFile found = FindProjectOfFile(file);
  // Up to here nothing has changed, so after a failed lookup the folder, the list and the loaded
  // project stay as they were. The caller gets the error text; an empty string means success.
  if (!found.error.empty()) return found.error;
  project_.SetProjectDir(found.project_dir);
  for_this_run_only_ = true;
  ScanAndSelect(found.name);
  return {};
}

void ProjectBar::ScanAndSelect(const std::string& remembered) {
  QComboBox* list = bar_.ProjectList;
  std::vector<std::string> names;
  ListFiles(project_.ProjectDir + "*.ini", names);
  {
    // Clearing and refilling moves the current index and may change the edit text; the handlers
    // must not react to a half-filled list. The block ends with this scope, before the load below.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& name : names) AddNameItem(list, name);
    std::optional<std::size_t> index = ReselectIndex(names, remembered);
    // When no name is reselected the index is -1, and the load below then unloads the project.
    list->setCurrentIndex(index ? static_cast<int>(*index) : -1);
  }
  ProjectListClick();
}

void ProjectBar::ProjectListClick() {
  // Choosing an entry while a new project is being named gives up the naming. The button is
  // enabled again because ProjectListChange may have disabled it for an unacceptable name.
  if (naming_new_project_) {
    naming_new_project_ = false;
    bar_.NewProjectButton->setText(QStringLiteral("New"));
    bar_.NewProjectButton->setEnabled(true);
    SetDefaultButton(bar_.NewProjectButton, false);
    SetProjectListEditable(false);
  }
  LoadSelectedProject();
}

void ProjectBar::LoadSelectedProject() {
  const int index = bar_.ProjectList->currentIndex();
  if (index < 0) {
    // Nothing is loaded in place of a deleted last project.
    project_.Unload();
    host_.SetCaption("Vantrel");
    host_.ShowSelectedCommand();
    host_.ShowSourcePaths();
    host_.SetProjectEditingEnabled(false);
    return;
  }
  host_.SetProjectEditingEnabled(true);
  try {
    project_.LoadProject(ItemName(bar_.ProjectList, index), &host_);
  } catch (...) {
    // A load that could not write its order section still shows what it read, so that the
    // screen never shows one project while the edits go to another.
    host_.ShowSelectedCommand();
    host_.ShowSourcePaths();
    // The failure still goes on to the caller once the screen matches the model.
    throw;
  }
  host_.ShowSourcePaths();
}

void ProjectBar::ProjectListChange() {
  const std::string text = FromQt(bar_.ProjectList->currentText());
  if (naming_new_project_) {
    bar_.NewProjectButton->setEnabled(NewProjectNameAcceptable(project_.ProjectDir, text));
  }
  if (naming_duplicate_) {
    // The same check as for a new project: a copy is a new project, and a blank name, a path
    // separator or a name that differs from another only in letter case would lose it.
    bar_.DuplicateProjectButton->setEnabled(NewProjectNameAcceptable(
        project_.ProjectDir, TypedName(bar_.ProjectList, duplicate_proposal_)));
  }
}

// Returns true when the key has been dealt with here, false when it is left to the control that
// has the focus.
bool ProjectBar::KeyDown(QObject* watched, int key) {
  const bool in_list = watched == bar_.ProjectList || watched == bar_.ProjectList->lineEdit();
  if (in_list && key == Qt::Key_Escape && (naming_new_project_ || naming_duplicate_)) {
    CancelNaming();
    return true;
  }
  if (watched == bar_.ProjectList) {
    // While the list is a text field, Delete edits the name being typed and must not delete a
    // project.
    if (key != Qt::Key_Delete || bar_.ProjectList->isEditable()) return false;
    DeleteProjectButtonClick();
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && default_button_) {
    // The window's default button takes Enter that no control wanted for itself.
    if (default_button_->isEnabled()) default_button_->click();
    // Enter is used up even when the button is disabled, so an unacceptable name makes it do
    // nothing.
    return true;
  }
  return false;
}

void ProjectBar::NewProjectButtonClick() {
  if (!naming_new_project_) {
    // Set before the text changes, because ProjectListChange ignores edits while no naming flag is
    // set.
    naming_new_project_ = true;
    SetProjectListEditable(true);
    bar_.ProjectList->setEditText(QStringLiteral("New Project"));
    // Typing replaces the proposal.
    bar_.ProjectList->lineEdit()->selectAll();
    bar_.ProjectList->setFocus();
    bar_.NewProjectButton->setText(QStringLiteral("OK"));
    SetDefaultButton(bar_.NewProjectButton, true);
    // Qt signals an edit only when the text differs, so the check is called directly to give the
    // button its right state from the start.
    ProjectListChange();
    return;
  }
  const std::string name(TrimBlanks(FromQt(bar_.ProjectList->currentText())));
  // The file comes first: when it cannot be made, the entry stays pending so that the name can
  // be corrected, and no entry is added.
  CreateProjectFile(project_.ProjectDir, name);
  // Cleared before AddProjectEntry, whose ProjectListClick would otherwise treat the finished
  // naming as one given up.
  naming_new_project_ = false;
  bar_.NewProjectButton->setText(QStringLiteral("New"));
  SetDefaultButton(bar_.NewProjectButton, false);
  AddProjectEntry(name);
}

void ProjectBar::DuplicateProjectButtonClick() {
  if (!naming_duplicate_) {
    // Taken before the list turns into a text field; the second click copies from this name,
    // whatever the field shows by then.
    duplicate_source_ = ItemName(bar_.ProjectList, bar_.ProjectList->currentIndex());
    naming_duplicate_ = true;
    SetProjectListEditable(true);
    duplicate_proposal_ = ProposeDuplicateName(project_.ProjectDir, duplicate_source_);
    bar_.ProjectList->setEditText(ShownName(duplicate_proposal_));
    bar_.ProjectList->lineEdit()->selectAll();
    bar_.ProjectList->setFocus();
    bar_.DuplicateProjectButton->setText(QStringLiteral("OK"));
    SetDefaultButton(bar_.DuplicateProjectButton, true);
    ProjectListChange();
    return;
  }
  const std::string target(TrimBlanks(TypedName(bar_.ProjectList, duplicate_proposal_)));
  // The button's state was decided on the untrimmed text, so the trimmed name is checked again. A
  // refusal leaves the naming pending.
  if (!NewProjectNameAcceptable(project_.ProjectDir, target)) return;
  // The copy comes first: when it cannot be made, the entry stays pending so that the name can
  // be corrected, and no empty project is made in its place.
  if (!CopyProjectFile(project_.ProjectDir, duplicate_source_, target)) {
    throw AppError::CannotCreate(ProjectFilePath(project_.ProjectDir, target),
                                 "The project could not be copied.");
  }
  naming_duplicate_ = false;
  bar_.DuplicateProjectButton->setText(QStringLiteral("Duplicate"));
  bar_.DuplicateProjectButton->setEnabled(true);
  SetDefaultButton(bar_.DuplicateProjectButton, false);
  AddProjectEntry(target);
}

// Resets both buttons whichever naming was pending; this does no harm to the idle one, which
// already has its caption.
void ProjectBar::CancelNaming() {
  naming_new_project_ = false;
  naming_duplicate_ = false;
  for (auto [button, caption] :
       {std::pair{bar_.NewProjectButton, QStringLiteral("New")},
        std::pair{bar_.DuplicateProjectButton, QStringLiteral("Duplicate")}}) {
    button->setText(caption);
    button->setEnabled(true);
    SetDefaultButton(button, false);
  }
  SetProjectListEditable(false);
  // Back to the entry of the project that is loaded; nothing is loaded anew.
  QComboBox* list = bar_.ProjectList;
  // Setting the index back must not run the edit handler, as the project is already loaded.
  const QSignalBlocker quiet(list);
  int loaded = -1;
  for (int i = 0; i < list->count() && loaded < 0; ++i) {
    if (!project_.ProjectName.empty() && ItemName(list, i) == project_.ProjectName) loaded = i;
  }
  // Stays -1, no selection, when no project is loaded or its name is not in the list.
  list->setCurrentIndex(loaded);
}

// The new entry goes to the end of the list; the next ScanAndSelect puts it where ListFiles has
// it.
void ProjectBar::AddProjectEntry(const std::string& name) {
  {
    const QSignalBlocker quiet(bar_.ProjectList);
    AddNameItem(bar_.ProjectList, name);
    bar_.ProjectList->setCurrentIndex(bar_.ProjectList->count() - 1);
  }
  SetProjectListEditable(false);
  ProjectListClick();
}

void ProjectBar::DeleteProjectButtonClick() {
  QComboBox* list = bar_.ProjectList;
  const int index = list->currentIndex();
  if (index < 0) return;
  if (!actions_.dialogs().AskYesNo(
          actions_.owner(), QStringLiteral("Delete Project"),
          QStringLiteral("Delete the project \"%1\"? A copy of its file is kept in the folder "
                         "\"__History\" of the project folder.")
              .arg(ShownName(project_.ProjectName)))) {
    return;
  }
  if (!DeleteProjectFile(project_.ProjectDir, project_.ProjectName)) {
    actions_.dialogs().ShowWarning(actions_.owner(), ToQt(kDeleteFailedCaption),
                                   ToQt(kDeleteFailedMessage));
    return;
  }
  {
    const QSignalBlocker quiet(list);
    list->removeItem(index);
    // The entry that moved up is selected, or the one before when the last went. Of three entries,
    // deleting index 0 selects 0 and deleting index 2 selects 1; deleting a sole entry gives -1,
    // which unloads the project.
    list->setCurrentIndex(index < list->count() ? index : index - 1);
  }
  ProjectListClick();
}

void ProjectBar::RenameProjectButtonClick() {
  if (bar_.ProjectList->currentIndex() < 0 || project_.ProjectName.empty()) return;
  const std::string name = project_.ProjectName;
  const std::optional<QString> typed = actions_.dialogs().AskText(
      actions_.owner(), QStringLiteral("Rename Project"),
      QStringLiteral("New name of the project \"%1\":").arg(ShownName(name)), ShownName(name));
  if (!typed) return;
  const std::string target(TrimBlanks(FromQt(*typed)));
  // An unchanged name, also one with only blanks added around it, is no error and touches no file.
  if (target == name) return;
  if (!RenameProjectFile(project_.ProjectDir, name, target)) {
    throw AppError("Cannot rename the project \"" + name + "\" to \"" + target +
                   "\": the name is taken, cannot name a file, or the file is read-only.");
  }
  // The list is read again from disk and the project loaded under its new name, so the model's
  // ProjectName follows the file.
  ScanAndSelect(target);
}

void ProjectBar::SetProjectDirButtonClick() {
  QString start = project_dir_edit_->text();
  // The picker gets an empty start when the field does not name an existing folder.
  if (!QFileInfo(start).isDir()) start.clear();
  std::optional<QString> chosen = actions_.dialogs().PickFolder(
      actions_.owner(), QStringLiteral("Select Project Directory"), start);
  if (!chosen) return;
  project_.SetProjectDir(FromQt(*chosen));
  // A folder picked by the user ends the state that OpenForThisRun set.
  for_this_run_only_ = false;
  // Shows the folder as the model holds it, not as the picker returned it.
  project_dir_edit_->setText(ToQt(project_.ProjectDir));
  ScanProjects();
}

void ProjectBar::SetProjectListEditable(bool editable) {
  QComboBox* list = bar_.ProjectList;
  if (list->isEditable() == editable) return;
  // Switching between list and text field can change the edit text, which is not typing and must
  // not reach ProjectListChange.
  const QSignalBlocker quiet(list);
  list->setEditable(editable);
  if (editable) {
    // Names are typed as they are: completion would turn a new name into an existing one.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
  }
}

void ProjectBar::SetDefaultButton(QPushButton* button, bool is_default) {
  button->setDefault(is_default);
  if (is_default) {
    // At most one button is the default, so the former one gives it up first.
    if (default_button_ && default_button_ != button) default_button_->setDefault(false);
    default_button_ = button;
  } else if (default_button_ == button) {
    // Reached only when the button held the role; clearing another button leaves default_button_
    // alone, which lets CancelNaming clear both in turn.
    default_button_ = nullptr;
  }
}

}  // namespace vantrel
