#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <string>

#include "locate/ErrorNavigation.h"
#include "run/RunHost.h"

class QLabel;
class QStatusBar;

namespace vantrel {

// The status bar's account of a run: while it goes on, the running command's title, its place
// in a Run All ("2 of 7") and the time since the run began, ticking each second; afterwards how
// the run ended and how long it took. At its right end the errors and warnings the log shows
// ("3 errors, 12 warnings"), kept up as lines arrive. Nothing of it goes into the log.
class RunStatus : public QObject {
  Q_OBJECT
 public:
  // Puts its labels ("StatusLabel", "ErrorCountLabel") into `bar`, which must outlive this
  // object.
  explicit RunStatus(QStatusBar* bar);

  void CommandStarted(const std::string& title, std::size_t position, std::size_t count);
  void RunFinished(const RunResult& result);
  // The counts of the lines the log shows; no text while it shows no line.
  void ShowCounts(const SeverityCounts& counts, bool any_line);
  // A passing note ("No more errors"), shown for a few seconds over the run's text.
  void ShowNote(const QString& note);
  // The marker that says "Filtered" is off, so that a log that shows hidden lines says so.
  void ShowUnfiltered(bool unfiltered);

  // "0.4 s", "2.0 s", "12.3 s", "40 s" (no ".0" from ten seconds on), "2 min 5 s".
  static QString Duration(qint64 milliseconds);
  // The text while a command runs: "Build", "Build (2 of 7)", then " - " and the whole seconds.
  static QString RunningText(const QString& title, std::size_t position, std::size_t count,
                             qint64 milliseconds);
  // "Finished in 12.3 s", "Failed with code 3 after 2.1 s", "Stopped after 40 s",
  // "Could not start".
  static QString FinishedText(const RunResult& result, qint64 milliseconds);

 private:
  void Tick();

  QStatusBar* bar_;
  QLabel* label_;
  QLabel* counts_;
  QLabel* unfiltered_;
  QTimer tick_;
  QElapsedTimer since_start_;
  bool running_ = false;
  QString title_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vantrel
