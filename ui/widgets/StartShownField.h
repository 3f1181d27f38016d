#pragma once

#include <QObject>

class QLineEdit;

namespace vantrel {

// Shows a line edit's text from its start (a long command line's program, not its tail) while
// typing still goes where it always went: the first key that types a character, before any
// click into the field has placed the cursor, types at the end.
class StartShownField : public QObject {
  Q_OBJECT
 public:
  // Watches `field`, which becomes this object's parent.
  explicit StartShownField(QLineEdit* field);

  // Scrolls the field to its start, until the user clicks or types into it.
  void ShowStart();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
  bool start_shown_ = false;
};

}  // namespace vantrel
