#pragma once

#include "project/ProjectFile.h"
#include "ui/dialogs/UserAction.h"
#include "ui/window/ToolFormWidgets.h"

namespace vantrel {

// The project's source paths on the "Project Options" page. The list on screen is the model's
// list; every change is written at once (after a backup) and stays on screen even when the
// write fails.
class SourcePathEditor {
 public:
  // `project` and the page's controls must outlive the editor.
  SourcePathEditor(SourcePathPage page, ProjectFile& project, UserActions actions);

  // Shows the loaded project's paths, none selected.
  void ShowSourcePaths();
  // The window-wide key handling for the path field: Enter adds, Del deletes the selected
  // path. True when the key was used.
  bool SourcePathEditKeyDown(int key);
  // Whether a project is loaded whose paths may be edited.
  void SetEnabled(bool enabled);

 private:
  void SourcePathEditChange();
  void AddPathButtonClick();
  void BrowsePathButtonClick();
  void DeletePathButtonClick();
  void SourcePathListClick();
  // Shows the list after a change, with `row` selected, also when the change failed half way.
  void ChangePaths(const std::function<void()>& change, const std::function<int()>& row);

  SourcePathPage page_;
  ProjectFile& project_;
  const UserActions actions_;
};

}  // namespace vantrel
