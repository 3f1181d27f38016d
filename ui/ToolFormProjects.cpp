// The project bar: choosing, creating, duplicating and deleting projects, and choosing the
// project folder. The file side of each step is the project catalogue's; this file keeps the
// bar's three states (picking, naming a new project, naming a duplicate) and the list in step.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "common/Text.h"
#include "platform/FileSystem.h"
#include "project/ListFiles.h"
#include "project/ProjectFolder.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {

void TMakeToolForm::ScanProjects() {
  QComboBox* list = top_.ProjectList;
  const int selected = list->currentIndex();
  const std::string remembered = selected >= 0 ? FromQt(list->itemText(selected)) : std::string();
  std::vector<std::string> names;
  ListFiles(project_.ProjectDir + "*.ini", names);
  {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& name : names) list->addItem(ToQt(name));
    std::optional<std::size_t> index = ReselectIndex(names, remembered);
    list->setCurrentIndex(index ? static_cast<int>(*index) : -1);
  }
  ProjectListClick();
}

void TMakeToolForm::ProjectListClick() {
  if (naming_new_project_) {
    naming_new_project_ = false;
    top_.NewProjectButton->setText(QStringLiteral("New"));
    top_.NewProjectButton->setEnabled(true);
    SetDefaultButton(top_.NewProjectButton, false);
    SetProjectListEditable(false);
  }
  LoadSelectedProject();
}

void TMakeToolForm::LoadSelectedProject() {
  const int index = top_.ProjectList->currentIndex();
  if (index < 0) {
    ShowNoProject();
    return;
  }
  paths_.SourcePathGroup->setEnabled(true);
  column_.CommandList->setEnabled(true);
  command_.NewCmdButton->setEnabled(true);
  command_.DeleteCmdButton->setEnabled(true);
  for (QAction* action :
       {command_menu_.AddCommand, command_menu_.DeleteCommand, command_menu_.DuplicateCommand}) {
    action->setEnabled(true);
  }
  try {
    project_.LoadProject(FromQt(top_.ProjectList->itemText(index)), this);
  } catch (...) {
    // A load that could not write its order section still shows what it read, so that the
    // screen never shows one project while the edits go to another.
    ShowCommandList();
    CommandListClick();
    ShowSourcePaths();
    throw;
  }
  ShowSourcePaths();
}

void TMakeToolForm::ShowNoProject() {
  // Nothing is loaded in place of a deleted last project: the model is emptied and every
  // control that writes to a project file is disabled, so no edit can re-create the file.
  project_.ProjectName.clear();
  project_.Commands.clear();
  project_.SourcePaths.clear();
  project_.Selected.reset();
  SetCaption("Vantrel");
  ShowSelectedCommand();
  ShowSourcePaths();
  paths_.SourcePathGroup->setEnabled(false);
  column_.CommandList->setEnabled(false);
  command_.NewCmdButton->setEnabled(false);
  command_.DeleteCmdButton->setEnabled(false);
  for (QAction* action :
       {command_menu_.AddCommand, command_menu_.DeleteCommand, command_menu_.DuplicateCommand}) {
    action->setEnabled(false);
  }
}

void TMakeToolForm::ProjectListChange() {
  const std::string text = FromQt(top_.ProjectList->currentText());
  if (naming_new_project_) {
    top_.NewProjectButton->setEnabled(NewProjectNameAcceptable(project_.ProjectDir, text));
  }
  if (naming_duplicate_) {
    // A name with a path separator would copy the project out of the folder.
    top_.DuplicateProjectButton->setEnabled(IsSafeProjectName(text));
  }
}

bool TMakeToolForm::ProjectListKeyDown(int key) {
  if (key != Qt::Key_Delete || top_.ProjectList->isEditable()) return false;
  DeleteProjectButtonClick();
  return true;
}

void TMakeToolForm::NewProjectButtonClick() {
  if (!naming_new_project_) {
    naming_new_project_ = true;
    SetProjectListEditable(true);
    top_.ProjectList->setEditText(QStringLiteral("New Project"));
    top_.ProjectList->setFocus();
    top_.NewProjectButton->setText(QStringLiteral("OK"));
    SetDefaultButton(top_.NewProjectButton, true);
    ProjectListChange();
    return;
  }
  const std::string name(TrimBlanks(FromQt(top_.ProjectList->currentText())));
  // The file comes first: when it cannot be made, the entry stays pending so that the name can
  // be corrected, and no entry is added.
  CreateProjectFile(project_.ProjectDir, name);
  naming_new_project_ = false;
  top_.NewProjectButton->setText(QStringLiteral("New"));
  SetDefaultButton(top_.NewProjectButton, false);
  AddProjectEntry(name);
}

void TMakeToolForm::DuplicateProjectButtonClick() {
  if (!naming_duplicate_) {
    duplicate_source_ = FromQt(top_.ProjectList->currentText());
    naming_duplicate_ = true;
    SetProjectListEditable(true);
    top_.ProjectList->setEditText(
        ToQt(ProposeDuplicateName(project_.ProjectDir, duplicate_source_)));
    top_.ProjectList->setFocus();
    top_.DuplicateProjectButton->setText(QStringLiteral("OK"));
    SetDefaultButton(top_.DuplicateProjectButton, true);
    ProjectListChange();
    return;
  }
  naming_duplicate_ = false;
  top_.DuplicateProjectButton->setText(QStringLiteral("Duplicate"));
  top_.DuplicateProjectButton->setEnabled(true);
  SetDefaultButton(top_.DuplicateProjectButton, false);
  const std::string target = FromQt(top_.ProjectList->currentText());
  // A failed copy (an existing target among them) is not reported: the target is loaded as it is.
  CopyProjectFile(project_.ProjectDir, duplicate_source_, target);
  AddProjectEntry(target);
}

void TMakeToolForm::AddProjectEntry(const std::string& name) {
  {
    const QSignalBlocker quiet(top_.ProjectList);
    top_.ProjectList->addItem(ToQt(name));
    top_.ProjectList->setCurrentIndex(top_.ProjectList->count() - 1);
  }
  SetProjectListEditable(false);
  ProjectListClick();
}

void TMakeToolForm::DeleteProjectButtonClick() {
  QComboBox* list = top_.ProjectList;
  const int index = list->currentIndex();
  if (index < 0) return;
  if (!DeleteProjectFile(project_.ProjectDir, project_.ProjectName)) {
    dialogs_.ShowWarning(this, ToQt(kDeleteFailedCaption), ToQt(kDeleteFailedMessage));
    return;
  }
  {
    const QSignalBlocker quiet(list);
    list->removeItem(index);
    list->setCurrentIndex(index < list->count() ? index : index - 1);
  }
  ProjectListClick();
}

void TMakeToolForm::SetProjectDirButtonClick() {
  QString start = options_.ProjectDirEdit->text();
  if (!platform::DirectoryExists(FromQt(start))) start.clear();
  std::optional<QString> chosen =
      dialogs_.PickFolder(this, QStringLiteral("Select Project Directory"), start);
  if (!chosen) return;
  project_.ProjectDir = platform::WithTrailingDelimiter(FromQt(*chosen));
  options_.ProjectDirEdit->setText(ToQt(project_.ProjectDir));
  ScanProjects();
}

void TMakeToolForm::SetProjectListEditable(bool editable) {
  QComboBox* list = top_.ProjectList;
  if (list->isEditable() == editable) return;
  const QSignalBlocker quiet(list);
  list->setEditable(editable);
  if (editable) {
    // Names are typed as they are: completion would turn a new name into an existing one.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
  }
}

void TMakeToolForm::SetDefaultButton(QPushButton* button, bool is_default) {
  button->setDefault(is_default);
  if (is_default) {
    if (default_button_ && default_button_ != button) default_button_->setDefault(false);
    default_button_ = button;
  } else if (default_button_ == button) {
    default_button_ = nullptr;
  }
}

}  // namespace vantrel
