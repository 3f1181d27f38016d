#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "editor/ErrorFileSearch.h"
#include "output/OutputLog.h"
#include "output/RunProblems.h"
#include "project/ProjectFile.h"
#include "run/RunHost.h"
#include "ui/dialogs/UserAction.h"
#include "ui/window/ToolFormWidgets.h"

namespace vantrel {

class RunStatus;

// The "View Output" page: the log's view and its menu (Filtered, Clear Log, Save Log, the
// clipboard, Next Error and Previous Error), the log font, and the jump from an error line to
// the user's editor, whose command template and browse button sit on the "Options" page; the
// toggles Errors Only, Wrap Lines and Show Times. The status bar shows the counts of the errors
// and warnings in view.
class LogPage {
 public:
  // The log, its model, the project (for its source paths), the status and the controls must
  // outlive the page.
  LogPage(OutputPage page, OptionsPage options, OutputLog& log, LogModel& model,
          const ProjectFile& project, RunStatus& status, UserActions actions);

  // Shows the lines appended since the last call, filtered or not as "Filtered" says.
  void OutputFilteredClick();
  // The counts of the lines in view, with the new among them, in the status bar.
  void ShowCounts();
  // Empties the log and its view.
  void ClearLogClick();
  // Next Error (forward) and Previous Error: selects the next (previous) shown line that names a
  // file, errors and warnings before notes, from the start (the end) when no line is focused,
  // scrolls it into view and opens it in the editor as a double click does. At the end (the
  // start) the status bar says "No more errors" and nothing changes.
  void NextErrorClick(bool forward);
  // Selects log line `line` and scrolls it into view. A line that "Filtered" hides is shown by
  // turning "Filtered" off, which the status bar says. False when no row shows the line yet.
  bool ShowLine(std::size_t line);
  // ShowLine, then opens the line in the editor as a double click does.
  void OpenLine(std::size_t line);
  // Told of the log line each Next Error and Previous Error steps to.
  void OnErrorStep(std::function<void(std::size_t line)> handler) {
    on_error_step_ = std::move(handler);
  }
  // Where the new errors and warnings are counted; none: nothing is new.
  void SetProblems(const RunProblems* problems) {
    problems_ = problems;
    ShowCounts();
  }
  // Fits the horizontal scroll range to the widest shown line.
  void UpdateOutputScrollWidth();
  // Red (the run failed or was stopped) shows the band above the log; black hides it. The lines
  // keep their own colours either way.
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
  // The status bar's words for a located line whose file is found nowhere.
  std::string NotFoundNote(const TFileError& record, const ErrorFileSearch& search) const;
  // The shown lines, each followed by the system's line end (and led by its time when times are
  // shown), given to `write` in pieces.
  void ForShownText(const std::function<void(const std::string& chunk)>& write) const;

  OutputPage page_;
  OptionsPage options_;
  OutputLog& log_;
  LogModel& model_;
  const ProjectFile& project_;
  RunStatus& status_;
  const UserActions actions_;
  QString save_dialog_dir_;
  const RunProblems* problems_ = nullptr;
  std::function<void(std::size_t line)> on_error_step_;
};

}  // namespace vantrel
