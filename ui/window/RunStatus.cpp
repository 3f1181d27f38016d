#include "ui/window/RunStatus.h"

#include <QLabel>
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
                                       "those its filters hide"))) {
  bar_->addWidget(label_, 1);
  // Permanent: a note covers the run's text, never the counts.
  bar_->addPermanentWidget(unfiltered_);
  bar_->addPermanentWidget(counts_);
  unfiltered_->setFrameShape(QFrame::StyledPanel);
  unfiltered_->hide();
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, &RunStatus::Tick);
}

void RunStatus::ShowCounts(const SeverityCounts& counts, bool any_line) {
  counts_->setText(any_line ? ToQt(CountsText(counts)) : QString());
}

void RunStatus::ShowNote(const QString& note) { bar_->showMessage(note, kNoteMs); }

void RunStatus::ShowUnfiltered(bool unfiltered) { unfiltered_->setVisible(unfiltered); }

void RunStatus::CommandStarted(const std::string& title, std::size_t position, std::size_t count) {
  if (!running_) {
    // The first command of a run: its time begins.
    running_ = true;
    since_start_.start();
    tick_.start();
  }
  title_ = ToQt(title);
  position_ = position;
  count_ = count;
  Tick();
}

void RunStatus::RunFinished(const RunResult& result) {
  const qint64 elapsed = running_ ? since_start_.elapsed() : 0;
  running_ = false;
  tick_.stop();
  QString text = FinishedText(result, elapsed);
  // A Run All that ended early names the command it ended at.
  if (result.outcome != RunOutcome::kSucceeded && count_ > 1) {
    text = QStringLiteral("%1 (%2 of %3): ").arg(title_).arg(position_).arg(count_) + text;
  }
  label_->setText(text);
}

void RunStatus::Tick() {
  if (running_) {
    label_->setText(RunningText(title_, position_, count_, since_start_.elapsed()));
  }
}

QString RunStatus::Duration(qint64 milliseconds) { return ToQt(DurationText(milliseconds)); }

QString RunStatus::RunningText(const QString& title, std::size_t position, std::size_t count,
                               qint64 milliseconds) {
  QString text = title;
  if (count > 1) text += QStringLiteral(" (%1 of %2)").arg(position).arg(count);
  return text + QStringLiteral(" - %1 s").arg(milliseconds / 1000);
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
  return {};
}

}  // namespace vantrel
