#pragma once

#include <QWidget>

#include "ui/dialogs/UserAction.h"
#include "ui/window/ToolFormWidgets.h"

class QLabel;
class QLineEdit;
class QShortcut;
class QToolButton;

namespace vantrel {

class LogFind;
class LogModel;

// The find bar over the log, opened by Ctrl+F: a text, Previous and Next, the toggles "Match
// case" (Aa), "Whole words" (W) and "Regular expression" (.*), and the count ("12 of 3,456"). Enter
// and F3 go to the next match, Shift+Enter and Shift+F3 to the previous one, from the last to the
// first and back; Esc closes the bar. It searches the rows the log shows (the filtered ones while
// "Filtered" is checked) and counts the matches of lines as they arrive. Going to a match selects
// its row and scrolls the match into view; the view's delegate highlights every match in view.
class LogFindBar : public QWidget {
  Q_OBJECT
 public:
  // Sits above the log's view on the output page, hidden until opened; adds "Find..." to the
  // log's menu. `model` must outlive the bar.
  LogFindBar(const OutputPage& page, LogModel& model, UserActions actions);

  // Shows the bar with its text selected and the focus in it, and searches the log as it is now.
  void Open();
  // Hides the bar and ends the search (nothing stays highlighted); the focus goes to the log.
  void Close();
  bool IsOpen() const { return isVisible(); }
  // The next (or previous) match, opening the bar first when it is closed.
  void Step(bool forward);

  const LogFind& Find() const { return *find_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Searches again for what the bar now says, from the focused row (else the top row in view).
  void Apply();
  void ShowCount();
  // Selects the current match's row and scrolls the match into view.
  void GoToCurrent();

  OutputPage page_;
  LogModel& model_;
  LogFind* find_;
  QLineEdit* text_;
  QToolButton* match_case_;
  QToolButton* whole_words_;
  QToolButton* regex_;
  QLabel* count_;
  QShortcut* close_key_;
  // Why the regular expression cannot be used; empty when it can.
  QString problem_;
};

}  // namespace vantrel
