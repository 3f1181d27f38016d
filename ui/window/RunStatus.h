#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <string>

#include "locate/ErrorNavigation.h"
#include "run/RunHost.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace vantrel {

// The status bar's account of a run: while it goes on, the running command's title, its place
// in a Run All ("2 of 7") and the time since the command began, ticking each second, and when
// the history knows how long the command usually takes, that too with a progress bar; afterwards
// how the run ended and how long it took. At its right end the errors and warnings the log shows
// ("3 errors (2 new), 12 warnings"), kept up as lines arrive. Nothing of it goes into the log.
class RunStatus : public QObject {
  Q_OBJECT
 public:
  // Puts its labels ("StatusLabel", "ErrorCountLabel") into `bar`, which must outlive this
  // object.
  explicit RunStatus(QStatusBar* bar);

  // `typical_ms`: the command's typical duration (RunHistory::TypicalDuration), if known.
  void CommandStarted(const std::string& title, std::size_t position, std::size_t count,
                      std::optional<qint64> typical_ms = std::nullopt);
  void RunFinished(const RunResult& result);
  // The counts of the lines the log shows, with the new among them; no text while it shows no
  // line.
  void ShowCounts(const SeverityCounts& counts, const SeverityCounts& new_counts, bool any_line);
  // The time the last run took, from its first command's start to its end.
  qint64 LastRunMs() const { return last_run_ms_; }
  // A passing note ("No more errors"), shown for a few seconds over the run's text.
  void ShowNote(const QString& note);
  // The marker that says "Filtered" is off, so that a log that shows hidden lines says so.
  void ShowUnfiltered(bool unfiltered);
  // The marker that says the log shows only the lines that name a file, with their number
  // ("Errors only: 12 lines"); none hides it.
  void ShowErrorsOnly(std::optional<std::size_t> lines);

  // "0.4 s", "2.0 s", "12.3 s", "40 s" (no ".0" from ten seconds on), "2 min 5 s".
  static QString Duration(qint64 milliseconds);
  // The time a command has run, in whole seconds: "0 s", "40 s", "1 min 32 s".
  static QString Elapsed(qint64 milliseconds);
  // The text while a command runs: "Build", "Build (2 of 7)", then " — " and the time the
  // command has run, and " of ~" its typical duration when known:
  // "Build (2 of 7) — 40 s of ~1 min 30 s".
  static QString RunningText(const QString& title, std::size_t position, std::size_t count,
                             qint64 milliseconds, std::optional<qint64> typical_ms = std::nullopt);
  // "Finished in 12.3 s", "Failed with code 3 after 2.1 s", "Stopped after 40 s",
  // "Could not start".
  static QString FinishedText(const RunResult& result, qint64 milliseconds);

 private:
  void Tick();

  QStatusBar* bar_;
  QLabel* label_;
  QLabel* counts_;
  QLabel* unfiltered_;
  QLabel* errors_only_;
  QProgressBar* progress_;
  QTimer tick_;
  QElapsedTimer since_start_;
  QElapsedTimer command_since_;
  std::optional<qint64> typical_ms_;
  qint64 last_run_ms_ = 0;
  bool running_ = false;
  QString title_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vantrel
