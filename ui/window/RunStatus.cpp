/*
 * Keeps the status bar in step with a run: a text with the time so far, a progress bar, and
 * permanent labels for the counts and the two log filters. CommandStarted stores the command's
 * title, position and usual time, and a one-second timer redraws from them through Tick until
 * RunFinished stops it and writes the closing text. Two clocks run side by side, one for the
 * current command and one for the whole run. The running text shows the first, the finished text
 * the second.
 */
#include "ui/window/RunStatus.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include "common/TimeText.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

constexpr int kTickMs = 1000;
// How long a note stays.
constexpr int kNoteMs = 4000;

}  // namespace

RunStatus::RunStatus(QStatusBar* bar)
    : bar_(bar),
      label_(Named(new QLabel(bar), "StatusLabel")),
      counts_(Named(new QLabel(bar), "ErrorCountLabel")),
      unfiltered_(Named(new QLabel(QStringLiteral("Unfiltered"), bar), "UnfilteredLabel",
                        QStringLiteral("\"Filtered\" is off: the log shows every line, also "
                                       "those its filters hide"))),
      errors_only_(Named(new QLabel(bar), "ErrorsOnlyLabel",
                         QStringLiteral("\"Errors Only\" is on: the log shows only the lines "
                                        "that name a file"))),
      progress_(Named(new QProgressBar(bar), "RunProgress",
                      QStringLiteral("The time the command has run, against the time it "
                                     "usually takes"))) {
  // The stretch of 1 gives the text all spare width; the progress bar keeps its own size.
  bar_->addWidget(label_, 1);
  bar_->addWidget(progress_);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setMaximumWidth(120);
  // Stays hidden until a command with a known usual time starts.
  progress_->hide();
  // Permanent: a note covers the run's text, never the counts.
  bar_->addPermanentWidget(errors_only_);
  bar_->addPermanentWidget(unfiltered_);
  errors_only_->setFrameShape(QFrame::StyledPanel);
  errors_only_->hide();
  bar_->addPermanentWidget(counts_);
  unfiltered_->setFrameShape(QFrame::StyledPanel);
  unfiltered_->hide();
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, &RunStatus::Tick);
}

void RunStatus::ShowCounts(const SeverityCounts& counts, const SeverityCounts& new_counts,
                           bool any_line) {
  // With no line in the log the label is blank rather than showing counts of zero.
  counts_->setText(any_line ? ToQt(CountsText(counts, new_counts)) : QString());
}

void RunStatus::ShowNote(const QString& note) { bar_->showMessage(note, kNoteMs); }

void RunStatus::ShowUnfiltered(bool unfiltered) { unfiltered_->setVisible(unfiltered); }

void RunStatus::ShowErrorsOnly(std::optional<std::size_t> lines) {
  errors_only_->setVisible(lines.has_value());
  // No value means the filter is off; a value of 0 still shows the label, as "0 lines".
  if (!lines) return;
  errors_only_->setText(QStringLiteral("Errors only: %1 %2")
                            .arg(*lines)
                            .arg(*lines == 1 ? QStringLiteral("line") : QStringLiteral("lines")));
}

void RunStatus::CommandStarted(const std::string& title, std::size_t position, std::size_t count,
                               std::optional<qint64> typical_ms) {
  // Restarted for every command, whereas since_start_ below runs on through a whole Run All.
  command_since_.start();
  typical_ms_ = typical_ms;
  progress_->setVisible(typical_ms.has_value());
  if (!running_) {
    // The first command of a run: its time begins.
    running_ = true;
    since_start_.start();
    tick_.start();
  }
  title_ = ToQt(title);
  position_ = position;
  count_ = count;
  // Draws at once instead of leaving the previous text up until the timer fires. It has to come
  // after running_ is set, since Tick does nothing otherwise.
  Tick();
}

void RunStatus::RunFinished(const RunResult& result) {
  // A run that ends before any command has started has no running clock to read, so its time
  // counts as 0.
  const qint64 elapsed = running_ ? since_start_.elapsed() : 0;
  last_run_ms_ = elapsed;
  running_ = false;
  tick_.stop();
  progress_->hide();
  QString text = FinishedText(result, elapsed);
  // A Run All that ended early names the command it ended at.
  if (result.outcome != RunOutcome::kSucceeded && count_ > 1) {
    // For example, "Build (2 of 3): Failed with code 1 after " and the time of the whole run, not
    // of that command.
    text = QStringLiteral("%1 (%2 of %3): ").arg(title_).arg(position_).arg(count_) + text;
  }
  label_->setText(text);
}

void RunStatus::Tick() {
  if (!running_) return;
  const qint64 ran = command_since_.elapsed();
  label_->setText(RunningText(title_, position_, count_, ran, typical_ms_));
  // A command that takes longer than usual stays just short of the end.
  if (typical_ms_) {
    // With a usual time of 40 s, 30 s gives 30000 * 100 / 40000 = 75, and 50 s gives 125, held at
    // 99. The lower limit of 1 ms prevents division by zero.
    progress_->setValue(
        static_cast<int>(std::min<qint64>(99, ran * 100 / std::max<qint64>(*typical_ms_, 1))));
  }
}

QString RunStatus::Duration(qint64 milliseconds) { return ToQt(DurationText(milliseconds)); }

// Part seconds are dropped and minutes are not carried into hours: 92500 ms gives "1 min 32 s",
// 3700000 ms gives "61 min 40 s".
QString RunStatus::Elapsed(qint64 milliseconds) {
  const qint64 seconds = milliseconds / 1000;
  if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
  return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

QString RunStatus::RunningText(const QString& title, std::size_t position, std::size_t count,
                               qint64 milliseconds, std::optional<qint64> typical_ms) {
  QString text = title;
  if (count > 1) text += QStringLiteral(" (%1 of %2)").arg(position).arg(count);
  text += QStringLiteral(" \u2014 ") + Elapsed(milliseconds);
  // Elapsed cuts off part seconds, so adding 500 rounds the usual time to the nearest second: 1600
  // ms becomes 2100 and shows as "2 s". The time so far is left cut off, so it never runs ahead of
  // the clock.
  if (typical_ms) text += QStringLiteral(" of ~") + Elapsed(*typical_ms + 500);
  return text;
}

QString RunStatus::FinishedText(const RunResult& result, qint64 milliseconds) {
  switch (result.outcome) {
    case RunOutcome::kSucceeded:
      return QStringLiteral("Finished in ") + Duration(milliseconds);
    case RunOutcome::kFailed:
      return QStringLiteral("Failed with code %1 after ").arg(result.exit_code) +
             Duration(milliseconds);
    case RunOutcome::kStopped:
      return QStringLiteral("Stopped after ") + Duration(milliseconds);
    case RunOutcome::kNotStarted:
      return QStringLiteral("Could not start");
  }
  // Reached only by a value outside the four outcomes; a new outcome needs its own case here, or
  // the label goes blank.
  return {};
}

}  // namespace vantrel
