// vantrel-gui: the command line, then the main window (which makes the filter editor and the
// environment-variable picker after its own controls) and the message loop.
#include <QApplication>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "common/AppError.h"
#include "gui/GuiCommandLine.h"
#include "platform/FileSystem.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/FormSettings.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/window/ToolForm.h"

namespace {

// The name of the desktop entry and of the icon that an installed copy puts into the menu.
constexpr char kDesktopId[] = "example.drumlin.Vantrel";

QStringList RawArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version are answered before the window system is asked for, so they work
  // without a display.
  const vantrel::GuiCommandLine early = vantrel::ParseGuiCommandLine(RawArguments(argc, argv));
  if (early.help) {
    std::printf("%s\n\n%s", vantrel::kGuiUsage, vantrel::kGuiHelp);
    return 0;
  }
  if (early.version) {
    std::printf("vantrel-gui %s\n", VANTREL_VERSION);
    return 0;
  }

  QApplication app(argc, argv);
  // Read again now that Qt has taken its own options (-platform, -style, ...) out.
  const vantrel::GuiCommandLine command_line =
      vantrel::ParseGuiCommandLine(QCoreApplication::arguments());
  if (!command_line.error.isEmpty()) {
    std::fprintf(stderr, "vantrel-gui: %s\n%s\n", qPrintable(command_line.error),
                 vantrel::kGuiUsage);
    return 2;
  }
  QApplication::setOrganizationName(vantrel::platform::kSettingsOrganization);
  QApplication::setApplicationName(vantrel::platform::kSettingsApplication);
  QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
  // The desktop matches the window to its menu entry by this name (Wayland's app id); the icon
  // is built in, so that a build folder's window shows it too.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/example.drumlin.Vantrel.svg")));
  vantrel::QtUserDialogs dialogs;
  // An error that escapes start-up ends the program after the common error display; errors of
  // the handlers are shown where they are caught and the program goes on.
  try {
    vantrel::TMakeToolForm main_window(
        dialogs, {vantrel::platform::DocumentsFolder(), vantrel::platform::ExecutableDirectory()},
        command_line.start);
    main_window.show();
    return app.exec();
  } catch (const vantrel::AppError& error) {
    dialogs.ShowError(nullptr, QString::fromStdString(error.what()));
  } catch (const std::exception&) {
    dialogs.ShowError(nullptr, QString());
  }
  return 1;
}
