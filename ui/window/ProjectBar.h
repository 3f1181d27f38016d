#pragma once

#include <string>

#include "project/ProjectFile.h"
#include "ui/dialogs/UserAction.h"
#include "ui/window/ToolFormWidgets.h"

class QObject;
class QLineEdit;

namespace vantrel {

// What the project bar asks of the window around it, besides what loading a project asks.
class ProjectBarHost : public ProjectWindow {
 public:
  // Whether the controls that write to a project file may be used: off while no project is
  // loaded, so that no edit can re-create a deleted project's file.
  virtual void SetProjectEditingEnabled(bool enabled) = 0;
  virtual void ShowSourcePaths() = 0;
};

// The project bar: choosing, creating, duplicating and deleting projects, and choosing the
// project folder (from the "Options" page). The file side of each step is the project
// catalogue's; this class keeps the bar's three states (picking, naming a new project, naming a
// duplicate) and the list in step. Both naming states can be pending at once.
//
// While New or Duplicate shows "OK" it is the window's default button: Enter that no control
// wants for itself presses it (KeyDown).
class ProjectBar {
 public:
  // `project`, `host` and the controls must outlive the bar. `project_dir_edit` is the
  // "Options" page's project folder field.
  ProjectBar(TopBar bar, QLineEdit* project_dir_edit, QPushButton* set_project_dir_button,
             ProjectFile& project, ProjectBarHost& host, UserActions actions);

  // Lists the projects of the project folder, reselects the one selected before (or the first)
  // and loads it.
  void ScanProjects();
  // Opens the project whose .ini file is `file` (absolute, or relative to the current folder):
  // the file's folder becomes the project folder for this run only, its projects are listed and
  // this one is selected and loaded. Returns the reason when `file` is no project file (nothing
  // has changed then), else empty.
  std::string OpenForThisRun(const std::string& file);
  // True from OpenForThisRun until another folder is chosen: the folder and the project list
  // are then not the stored ones, and the list's entries and choice must not be stored.
  bool ProjectDirIsForThisRunOnly() const { return for_this_run_only_; }
  // The window-wide keys the bar takes: Del on the (not editable) project list deletes the
  // project; Esc in the list ends the naming of a project; Enter presses the default button.
  // True when the key was used.
  bool KeyDown(QObject* watched, int key);

 private:
  void ProjectListClick();
  void ProjectListChange();
  void NewProjectButtonClick();
  void DuplicateProjectButtonClick();
  // Asks first, naming the project; its file goes into the history folder.
  void DeleteProjectButtonClick();
  // Asks for the new name; the file and its history copies take it, and it stays selected.
  void RenameProjectButtonClick();
  void SetProjectDirButtonClick();
  // Esc while a name is typed: both naming states end, nothing is created, and the list shows
  // the loaded project again.
  void CancelNaming();
  // ScanProjects with `wanted` as the entry to select again.
  void ScanAndSelect(const std::string& wanted);
  void LoadSelectedProject();
  void SetProjectListEditable(bool editable);
  void SetDefaultButton(QPushButton* button, bool is_default);
  void AddProjectEntry(const std::string& name);

  TopBar bar_;
  QLineEdit* project_dir_edit_;
  ProjectFile& project_;
  ProjectBarHost& host_;
  const UserActions actions_;
  bool for_this_run_only_ = false;
  bool naming_new_project_ = false;
  bool naming_duplicate_ = false;
  std::string duplicate_source_;
  std::string duplicate_proposal_;  // the name first proposed for the copy
  // The button that Enter presses, if any (New or Duplicate while it shows "OK").
  QPushButton* default_button_ = nullptr;
};

}  // namespace vantrel
