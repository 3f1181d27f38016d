// Running commands from the window: the Run and Run All handlers, and the window's side of a
// run (the RunHost calls): the log view, the command column and the waits that keep the window
// responsive while the worker hands its output over.
#include <QCheckBox>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <utility>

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

void TMakeToolForm::SetLogColour(LogColour colour) {
  output_.OutputListBox->SetTextColour(colour == LogColour::kRed ? Qt::red : Qt::black);
}

void TMakeToolForm::SetCommandColumnEnabled(bool enabled) {
  // The list itself too, so that it stays disabled whatever its panel does.
  column_.CommandList->setEnabled(enabled);
  column_.LhPanel->setEnabled(enabled);
}

void TMakeToolForm::ShowOutputPage() { pages_->setCurrentWidget(output_.ViewOutputTab); }

void TMakeToolForm::Wait(std::chrono::milliseconds period, HandOver&,
                         const std::function<bool()>& done) {
  // The hand-overs run from the event loop (RunHandOvers), between the window's other events;
  // the loop ends early once a hand-over has brought the worker's end.
  if (done()) return;
  QEventLoop loop;
  QTimer::singleShot(period, &loop, &QEventLoop::quit);
  PendingWait wait{&loop, &done};
  PendingWait* outer = pending_wait_;
  pending_wait_ = &wait;
  loop.exec();
  pending_wait_ = outer;
}

void TMakeToolForm::RunHandOvers() {
  // A hand-over that shows a warning box runs an event loop of its own. The hand-overs behind
  // it wait until the box is closed, so that the log keeps their order; the request is noted
  // and made again then.
  if (in_hand_over_) {
    wake_pending_.store(false);
    deferred_hand_over_ = true;
    return;
  }
  // Cleared first: a hand-over queued from here on asks for a new run of this.
  wake_pending_.store(false);
  std::size_t ran = 0;
  {
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{in_hand_over_};
    in_hand_over_ = true;
    // One hand-over per turn of the event loop; the window's other events come in between.
    ran = hand_over_.RunPending(1);
  }
  const bool again = ran > 0 || std::exchange(deferred_hand_over_, false);
  if (again && !wake_pending_.exchange(true)) {
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { RunHandOvers(); }); }, Qt::QueuedConnection);
  }
  if (pending_wait_ && (*pending_wait_->done)()) pending_wait_->loop->quit();
}

void TMakeToolForm::ShowWarning(const std::string& text) {
  dialogs_.ShowWarning(this, QStringLiteral("Vantrel"), ToQt(text));
}

void TMakeToolForm::WebSiteButtonClick(QPushButton* button) {
  platform::OpenWithDesktop(FromQt(button->toolTip()));
}

}  // namespace vantrel
