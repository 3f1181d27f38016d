#pragma once

#include <QString>

#include "project/ProjectFile.h"
#include "run/OutputLog.h"
#include "run/RunHost.h"
#include "ui/ToolFormWidgets.h"
#include "ui/UserAction.h"

namespace vantrel {

// The "View Output" page: the log's view and its menu (Filtered, Clear Log, Save Log, the
// clipboard), the log font, and the jump from an error line to the user's editor, whose command
// template and browse button sit on the "Options" page.
class LogPage {
 public:
  // The log, its model, the project (for its source paths) and the controls must outlive the
  // page.
  LogPage(OutputPage page, OptionsPage options, OutputLog& log, LogModel& model,
          const ProjectFile& project, UserActions actions);

  // Shows the lines appended since the last call, filtered or not as "Filtered" says.
  void OutputFilteredClick();
  // Empties the log and its view.
  void ClearLogClick();
  // Fits the horizontal scroll range to the widest shown line.
  void UpdateOutputScrollWidth();
  void SetLogColour(RunHost::LogColour colour);

  // The save dialog's starting folder, kept with the window's settings.
  const QString& SaveDialogDir() const { return save_dialog_dir_; }
  void SetSaveDialogDir(const QString& folder) { save_dialog_dir_ = folder; }

 private:
  void SaveLogClick();
  void CopyLinetoClipboardClick();
  void CopyAlltoClipboardClick();
  void OutputFontButtonClick();
  void OutputListBoxDblClick();
  void SetEditorPathButtonClick();
  // The shown lines, each followed by CR LF, given to `write` in pieces.
  void ForShownText(const std::function<void(const std::string& chunk)>& write) const;

  OutputPage page_;
  OptionsPage options_;
  OutputLog& log_;
  LogModel& model_;
  const ProjectFile& project_;
  const UserActions actions_;
  QString save_dialog_dir_;
};

}  // namespace vantrel
