// The window's side of a run: the Run and Run All handlers, which hand the run to the pump, and
// what the window shows while and after a run goes on (RunView).
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "ui/log/LogPage.h"
#include "ui/problems/ProblemsModel.h"
#include "ui/window/CommandEditor.h"
#include "ui/window/RunStatus.h"
#include "ui/window/ToolForm.h"

namespace vantrel {

RunOptions TMakeToolForm::CurrentRunOptions() const {
  RunOptions options;
  options.clear_log_on_running = options_.ClearLogOnRunning->isChecked();
  options.show_command_line = options_.ShowCmdLineCheckBox->isChecked();
  options.dont_run = options_.DontRunCheckBox->isChecked();
  return options;
}

void TMakeToolForm::RunButtonClick() {
  if (!pump_->Busy() && project_.Selected && *project_.Selected < project_.Commands.size()) {
    last_run_ = LastRun{false, project_.Commands[*project_.Selected].number};
  }
  pump_->Run(CurrentRunOptions());
}

void TMakeToolForm::RunAllButtonClick() {
  if (!pump_->Busy()) last_run_ = LastRun{true, 0};
  pump_->RunAll(CurrentRunOptions());
}

void TMakeToolForm::StopButtonClick() { pump_->Stop(); }

void TMakeToolForm::ShowNewLines() { log_page_->OutputFilteredClick(); }

void TMakeToolForm::FitScrollWidth() { log_page_->UpdateOutputScrollWidth(); }

void TMakeToolForm::SetLogColour(RunHost::LogColour colour) { log_page_->SetLogColour(colour); }

void TMakeToolForm::SetCommandColumnEnabled(bool enabled) {
  commands_->SetRunning(!enabled);
  // A run keeps to its project: nothing may load another one (or another folder) meanwhile.
  // The panel, not its controls, so that their own states (a naming "OK") come back as they
  // were.
  top_.TopPanel->setEnabled(enabled);
  options_.SetProjectDirButton->setEnabled(enabled);
}

void TMakeToolForm::CommandStarted(const std::string& title, std::size_t position,
                                   std::size_t count) {
  status_->CommandStarted(title, position, count, TypicalDuration(title));
  last_title_ = title;
  run_position_ = position;
  run_count_ = count;
}

void TMakeToolForm::RunFinished(const RunResult& result) {
  status_->RunFinished(result);
  log_page_->ShowCounts();
  // The problems list is whole when the run ends, not a moment later.
  problems_model_->ShowPending();
  NotifyRunEnded(result);
  // Run All runs the list in its order: the command it ended at is selected, ready to be
  // looked at or run again.
  if (result.outcome != RunOutcome::kSucceeded && run_count_ > 1 && run_position_ >= 1) {
    commands_->SelectCommand(run_position_ - 1);
  }
}

void TMakeToolForm::ShowOutputPage() { pages_->setCurrentWidget(output_.ViewOutputTab); }

void TMakeToolForm::RunEnded(bool close_requested) {
  if (close_requested) QTimer::singleShot(0, this, &QWidget::close);
}

}  // namespace vantrel
