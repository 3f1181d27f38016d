/*
 * Runs an action and turns what it throws into an error box.
 */
#include "ui/dialogs/UserAction.h"

#include <QCoreApplication>
#include <QString>
#include <exception>

#include "common/AppError.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/widgets/QtText.h"

namespace vantrel {

void RunUserAction(UserDialogs& dialogs, QWidget* owner, const std::function<void()>& action) {
  try {
    action();
  } catch (const AppError& error) {
    dialogs.ShowError(owner, ToQt(error.what()));
  } catch (const std::exception&) {
    dialogs.ShowError(owner, QString());
    // Reached once the box is closed; this only asks the event loop to end, with code 1.
    QCoreApplication::exit(1);
  }
}

}  // namespace vantrel
