// The window program vantrel-gui (app/gui/): its main function and its command line.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/window/ToolForm.h"

// The window program's command line: vantrel-gui [--run | --run-all] [PROJECT.ini].
namespace vantrel {

inline constexpr const char* kGuiUsage =
    "usage: vantrel-gui [--run | --run-all] [PROJECT.ini]\n"
    "       vantrel-gui --help | --version";

// What --help prints after kGuiUsage.
inline constexpr const char* kGuiHelp =
    "Opens the Vantrel window. Without PROJECT.ini it opens the project folder stored at the\n"
    "last close and the project selected there last; a first start makes the folder\n"
    "~/Documents/Vantrel (or Vantrel beside the program when there is no documents folder)\n"
    "and copies the sample project Default and the sample filter Keilv312 into it.\n"
    "\n"
    "  PROJECT.ini   open this project file (a relative path starts at the current folder);\n"
    "                its folder is the project folder for this run only: the stored folder\n"
    "                and the project selected there are kept for the next start\n"
    "  --run         once the project is loaded, run its selected (first) command\n"
    "  --run-all     once the project is loaded, run all its commands in order, up to the\n"
    "                first that fails\n"
    "  -h, --help    print this text\n"
    "  -v, --version print the program's version\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well.\n"
    "\n"
    "A PROJECT.ini that cannot be opened is reported in a message box; the window then opens\n"
    "as without it and runs nothing.\n"
    "Exit codes: 0 the window was closed (or --help, --version), 1 an error ended the\n"
    "start-up, 2 bad usage.\n"
    "\n"
    "Files: the projects (*.ini) and filters (*.flt) of the project folder, each change written\n"
    "at once after a copy in its __History folder; on a first start the seed files Default.ini\n"
    "and Keilv312.flt, taken from the program's own folder or else from ../share/vantrel/\n"
    "beside it; the window settings, ~/.config/Drumlin/Vantrel.conf. Environment: comspec\n"
    "names the command interpreter (default /bin/sh -c), PATH finds the programs, and %NAME%\n"
    "in a command line or start directory stands for NAME's value.\n";

struct GuiCommandLine {
  bool help = false;     // print kGuiUsage and kGuiHelp and nothing else
  bool version = false;  // print the program's name and version and nothing else
  QString error;         // why the arguments are not usable; empty when they are
  StartOptions start;
};

// Reads `arguments` (the program's name first, as QCoreApplication::arguments() gives them).
// --help or --version is seen whatever else the arguments say, so that it works without a
// display, before Qt has taken its own options out; --help wins when both are given. Otherwise
// an unknown option, more than one project file, or --run with --run-all is an error.
GuiCommandLine ParseGuiCommandLine(const QStringList& arguments);

}  // namespace vantrel
