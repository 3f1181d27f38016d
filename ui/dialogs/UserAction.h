#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace vantrel {

class UserDialogs;

// The one place where errors of a user action are caught. Every handler of the windows runs
// through it, so no exception ever unwinds through Qt's event loop.
//
// An AppError ends the action and is shown in the common error display; the program goes on.
// Any other exception is a fault of the program: it is shown as an error with an empty message
// and the application is asked to end.
void RunUserAction(UserDialogs& dialogs, QWidget* owner, const std::function<void()>& action);

// Runs `change`, then `show`, also when `change` throws (the error goes on after `show`), so
// that the controls show what the model holds after a change that failed half way.
inline void ChangeThenShow(const std::function<void()>& change, const std::function<void()>& show) {
  try {
    change();
  } catch (...) {
    show();
    throw;
  }
  show();
}

// The handlers of one window: each runs through RunUserAction with the window as the owner of
// its error box. Cheap to copy; `dialogs` and `owner` must outlive every copy and connection.
class UserActions {
 public:
  UserActions(UserDialogs& dialogs, QWidget* owner) : dialogs_(&dialogs), owner_(owner) {}

  void Run(const std::function<void()>& action) const { RunUserAction(*dialogs_, owner_, action); }

  // Connects `signal` to `handler` (which takes no arguments; the signal's are dropped). The
  // connection ends with the owner.
  template <class Sender, class Signal, class Handler>
  void Connect(Sender* sender, Signal signal, Handler handler) const {
    QObject::connect(sender, signal, owner_,
                     [actions = *this, handler = std::move(handler)] { actions.Run(handler); });
  }

  // The same for a handler that is a method of `object`.
  template <class Sender, class Signal, class Object>
  void Connect(Sender* sender, Signal signal, Object* object, void (Object::*method)()) const {
    Connect(sender, signal, [object, method] { (object->*method)(); });
  }

  UserDialogs& dialogs() const { return *dialogs_; }
  QWidget* owner() const { return owner_; }

 private:
  UserDialogs* dialogs_;
  QWidget* owner_;
};

}  // namespace vantrel
