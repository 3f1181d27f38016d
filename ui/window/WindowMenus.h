#pragma once

#include <QString>

class QAction;
class QMenuBar;

namespace vantrel {

// The window's menu bar: every action of the window with its shortcut shown, for those who look
// for a command before they know its key, and Help. The shortcuts themselves belong to the
// window and its lists (the menus show them, they do not take them), so that a key never does two
// things.
struct WindowMenus {
  QAction* NewProject = nullptr;
  QAction* DuplicateProject = nullptr;
  QAction* RenameProject = nullptr;
  QAction* DeleteProject = nullptr;
  QAction* Run = nullptr;
  QAction* RunAll = nullptr;
  QAction* Stop = nullptr;
  QAction* RunAgain = nullptr;  // the last run again, whatever is selected now
  QAction* Find = nullptr;
  QAction* NextError = nullptr;
  QAction* PreviousError = nullptr;
  QAction* SaveLog = nullptr;
  QAction* ClearLog = nullptr;
  QAction* ShowProblems = nullptr;  // checkable: the problems list under the log
  QAction* ShowHistory = nullptr;   // the "History" page
  QAction* Shortcuts = nullptr;
  QAction* ReadMe = nullptr;
  QAction* About = nullptr;
};

WindowMenus BuildWindowMenus(QMenuBar* bar);

// The Help texts: every key of the window, and the program's version with the licences of the
// libraries it is built on.
QString ShortcutsText();
QString AboutText();

}  // namespace vantrel
