#include "ui/window/RunPump.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <utility>

#include "common/ScopedFlag.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/widgets/QtText.h"

namespace vantrel {

RunPump::RunPump(const ProjectFile& project, OutputLog& log, RunView& view, UserActions actions)
    : view_(view), actions_(actions), runner_(project, log, *this, hand_over_) {
  // Called on the worker's thread: only a request for the main thread is made there.
  hand_over_.SetWakeCallback([this] { RequestHandOvers(); });
}

RunPump::~RunPump() { hand_over_.SetWakeCallback({}); }

void RunPump::Run(const RunOptions& options) {
  if (runner_.Busy()) return;
  runner_.RunButtonClick(options);
  AfterRun();
}

void RunPump::RunNumber(std::int32_t number, const RunOptions& options) {
  if (runner_.Busy()) return;
  runner_.RunButtonClick(options, number);
  AfterRun();
}

void RunPump::RunAll(const RunOptions& options) {
  if (runner_.Busy()) return;
  runner_.RunAllButtonClick(options);
  AfterRun();
}

void RunPump::AfterRun() {
  view_.ShowNewLines();
  view_.RunEnded(std::exchange(closing_, false));
}

void RunPump::Stop() {
  if (runner_.Busy()) runner_.Stop();
}

void RunPump::StopAndClose() {
  if (!runner_.Busy()) return;
  closing_ = true;
  runner_.Stop();
}

void RunPump::Wait(std::chrono::milliseconds period, HandOver&, const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer::singleShot(period, &loop, &QEventLoop::quit);
  PendingWait wait{&loop, &done};
  PendingWait* outer = pending_wait_;
  pending_wait_ = &wait;
  loop.exec();
  pending_wait_ = outer;
}

void RunPump::RequestHandOvers() {
  if (wake_pending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this, [this] { actions_.Run([this] { RunHandOvers(); }); }, Qt::QueuedConnection);
}

void RunPump::RunHandOvers() {
  if (in_hand_over_) {
    // Inside a warning box's loop: this turn runs nothing, and the request is made again once
    // the hand-over that shows the box has returned.
    wake_pending_.store(false);
    deferred_hand_over_ = true;
    return;
  }
  // Cleared first: a hand-over queued from here on asks for a new turn.
  wake_pending_.store(false);
  std::size_t ran = 0;
  {
    const ScopedFlag in_hand_over(in_hand_over_);
    ran = hand_over_.RunPending(1);
  }
  // More may wait behind the one that ran; a worker that queued nothing since is not lost.
  if (ran > 0 || std::exchange(deferred_hand_over_, false)) RequestHandOvers();
  if (pending_wait_ && (*pending_wait_->done)()) pending_wait_->loop->quit();
}

void RunPump::ShowWarning(const std::string& text) {
  actions_.dialogs().ShowWarning(actions_.owner(), QStringLiteral("Vantrel"), ToQt(text));
}

}  // namespace vantrel
