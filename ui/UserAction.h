#pragma once

#include <functional>

class QWidget;

namespace vantrel {

class UserDialogs;

// The one place where errors of a user action are caught. Every handler of the windows runs
// through it, so no exception ever unwinds through Qt's event loop.
//
// An AppError ends the action and is shown in the common error display; the program goes on.
// Any other exception is a fault of the program: it is shown as an error with an empty message
// and the application is asked to end.
void RunUserAction(UserDialogs& dialogs, QWidget* owner, const std::function<void()>& action);

}  // namespace vantrel
