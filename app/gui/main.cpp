// vantrel-gui: the main window (which makes the filter editor and the environment-variable
// picker after its own controls) and the message loop.
#include <QApplication>
#include <QString>
#include <exception>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/FormSettings.h"
#include "ui/Dialogs.h"
#include "ui/ToolForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(vantrel::platform::kSettingsOrganization);
  QApplication::setApplicationName(vantrel::platform::kSettingsApplication);
  vantrel::QtUserDialogs dialogs;
  // An error that escapes start-up ends the program after the common error display; errors of
  // the handlers are shown where they are caught and the program goes on.
  try {
    vantrel::TMakeToolForm main_window(
        dialogs, {vantrel::platform::DocumentsFolder(), vantrel::platform::ExecutableDirectory()});
    main_window.show();
    return app.exec();
  } catch (const vantrel::AppError& error) {
    dialogs.ShowError(nullptr, QString::fromStdString(error.what()));
  } catch (const std::exception&) {
    dialogs.ShowError(nullptr, QString());
  }
  return 1;
}
