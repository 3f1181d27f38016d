// Running commands from the window: the Run and Run All handlers, and the window's side of a
// run (the RunHost calls): the log view, the command column and the waits that keep the window
// responsive while the worker hands its output over.
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include "platform/qt/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/LogView.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {

RunOptions TMakeToolForm::CurrentRunOptions() const {
  RunOptions options;
  options.clear_log_on_running = options_.ClearLogOnRunning->isChecked();
  options.show_command_line = options_.ShowCmdLineCheckBox->isChecked();
  options.dont_run = options_.DontRunCheckBox->isChecked();
  return options;
}

void TMakeToolForm::RunButtonClick() {
  // A key pressed during a run's waits reaches here too; one run at a time.
  if (runner_->Busy()) return;
  runner_->RunButtonClick(CurrentRunOptions());
  AfterRun();
}

void TMakeToolForm::RunAllButtonClick() {
  if (runner_->Busy()) return;
  runner_->RunAllButtonClick(CurrentRunOptions());
  AfterRun();
}

void TMakeToolForm::AfterRun() {
  RebuildView();
  // A close asked for during the run was put off until now.
  if (shutting_down_) QTimer::singleShot(0, this, &QWidget::close);
}

void TMakeToolForm::ClearLog() {
  output_log_.Clear();
  output_.OutputListBox->FitScrollWidth(false);
}

void TMakeToolForm::RebuildView() { log_model_->Rebuild(); }

void TMakeToolForm::UpdateScrollWidth() { output_.OutputListBox->FitScrollWidth(true); }

void TMakeToolForm::SetLogColour(LogColour colour) {
  output_.OutputListBox->SetTextColour(colour == LogColour::kRed ? Qt::red : Qt::black);
}

void TMakeToolForm::SetCommandColumnEnabled(bool enabled) { column_.LhPanel->setEnabled(enabled); }

void TMakeToolForm::ShowOutputPage() { pages_->setCurrentWidget(output_.ViewOutputTab); }

void TMakeToolForm::Wait(std::chrono::milliseconds period, HandOver& hand_over,
                         const std::function<bool()>& done) {
  hand_over.RunPending();
  if (done()) return;
  QEventLoop loop;
  QTimer::singleShot(period, &loop, &QEventLoop::quit);
  PendingWait wait{&loop, &done};
  PendingWait* outer = pending_wait_;
  pending_wait_ = &wait;
  loop.exec();
  pending_wait_ = outer;
  hand_over.RunPending();
}

void TMakeToolForm::RunHandOvers() {
  hand_over_.RunPending();
  if (pending_wait_ && (*pending_wait_->done)()) pending_wait_->loop->quit();
}

void TMakeToolForm::ShowWarning(const std::string& text) {
  dialogs_.ShowWarning(this, QStringLiteral("Vantrel"), ToQt(text));
}

void TMakeToolForm::WebSiteButtonClick(QPushButton* button) {
  platform::OpenWithDesktop(FromQt(button->toolTip()));
}

void TMakeToolForm::CopyLineToClipboard() {
  const QModelIndex line = output_.OutputListBox->currentIndex();
  if (line.isValid()) platform::SetClipboardText(FromQt(line.data().toString()));
}

void TMakeToolForm::CopyAllToClipboard() {
  std::string all;
  for (int row = 0; row < log_model_->rowCount(); ++row) {
    all += FromQt(log_model_->index(row, 0).data().toString()) + "\r\n";
  }
  platform::SetClipboardText(all);
}

}  // namespace vantrel
