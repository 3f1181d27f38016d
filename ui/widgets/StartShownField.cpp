#include "ui/widgets/StartShownField.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vantrel {

StartShownField::StartShownField(QLineEdit* field) : QObject(field), field_(field) {
  field_->installEventFilter(this);
}

void StartShownField::ShowStart() {
  field_->setCursorPosition(0);
  start_shown_ = true;
}

bool StartShownField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_ || !start_shown_) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    start_shown_ = false;
  } else if (event->type() == QEvent::KeyPress) {
    start_shown_ = false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a key that types continues the text; Home, arrows and the like move from the start.
    if (!key->text().isEmpty() && key->text().at(0).isPrint() && !field_->hasSelectedText()) {
      field_->end(false);
    }
  }
  return false;
}

}  // namespace vantrel
