/*
 * Fills a menu bar with four menus and supplies the rich text of two Help messages. The menu
 * builder passes each item through one local helper, which creates the action, names it and hands
 * it back to be stored in the returned struct. Nothing is connected here, so an item does nothing
 * until the caller connects its action. The key names in the menus and in the shortcuts table are
 * plain text, written separately, so a changed key has to be edited in both places.
 */
#include "ui/window/WindowMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vantrel {
namespace {

// An entry that shows `keys` beside its caption without taking them.
QAction* Entry(QMenu* menu, const char* name, const QString& caption, const QString& keys = {}) {
  // QMenu draws what follows a tab in its shortcut column, so "&Run" with "F8" becomes "&Run\tF8"
  // and no shortcut is registered. With empty keys the tab is left out. The menu owns the new
  // action.
  QAction* action = menu->addAction(keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

// The bar must not be null. It owns the menus and they own their actions, so the returned pointers
// are valid only as long as the bar keeps them. The letter after each & is unique within its menu:
// Duplicate takes U because Delete has D.
WindowMenus BuildWindowMenus(QMenuBar* bar) {
  WindowMenus menus;
  QMenu* project = bar->addMenu(QStringLiteral("&Project"));
  menus.NewProject = Entry(project, "MenuNewProject", QStringLiteral("&New"));
  menus.DuplicateProject = Entry(project, "MenuDuplicateProject", QStringLiteral("D&uplicate"));
  menus.RenameProject = Entry(project, "MenuRenameProject", QStringLiteral("&Rename..."));
  menus.DeleteProject = Entry(project, "MenuDeleteProject", QStringLiteral("&Delete..."));
  QMenu* commands = bar->addMenu(QStringLiteral("&Commands"));
  menus.Run = Entry(commands, "MenuRun", QStringLiteral("&Run"), QStringLiteral("F8"));
  menus.RunAll = Entry(commands, "MenuRunAll", QStringLiteral("Run &All"), QStringLiteral("F9"));
  menus.Stop = Entry(commands, "MenuStop", QStringLiteral("&Stop"), QStringLiteral("Ctrl+Break"));
  // G is the mnemonic here because R and A already belong to Run and Run All.
  menus.RunAgain =
      Entry(commands, "MenuRunAgain", QStringLiteral("Run A&gain"), QStringLiteral("Shift+F8"));
  QMenu* log = bar->addMenu(QStringLiteral("&Log"));
  menus.Find = Entry(log, "MenuFind", QStringLiteral("&Find..."), QStringLiteral("Ctrl+F"));
  menus.NextError =
      Entry(log, "MenuNextError", QStringLiteral("&Next Error"), QStringLiteral("F6"));
  menus.PreviousError = Entry(log, "MenuPreviousError", QStringLiteral("&Previous Error"),
                              QStringLiteral("Shift+F6"));
  log->addSeparator();
  menus.SaveLog = Entry(log, "MenuSaveLog", QStringLiteral("&Save Log..."));
  menus.ClearLog = Entry(log, "MenuClearLog", QStringLiteral("&Clear Log"));
  log->addSeparator();
  menus.ShowProblems =
      Entry(log, "MenuShowProblems", QStringLiteral("P&roblems"), QStringLiteral("Ctrl+Shift+M"));
  menus.ShowProblems->setCheckable(true);
  // The tick is set before the caller has the action, so no slot connected later hears of this
  // change; the list's initial visibility has to agree with it.
  menus.ShowProblems->setChecked(true);
  menus.ShowHistory =
      Entry(log, "MenuShowHistory", QStringLiteral("&History"), QStringLiteral("Ctrl+H"));
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  menus.Shortcuts = Entry(help, "MenuShortcuts", QStringLiteral("&Keyboard Shortcuts"));
  menus.ReadMe = Entry(help, "MenuReadMe", QStringLiteral("&Read Me"));
  menus.About = Entry(help, "MenuAbout", QStringLiteral("&About Vantrel"));
  return menus;
}

QString ShortcutsText() {
  return QStringLiteral(
      "<table>"
      "<tr><td><b>F8</b></td><td>Run the selected command</td></tr>"
      "<tr><td><b>F9</b></td><td>Run all commands</td></tr>"
      "<tr><td><b>Shift+F8</b></td><td>Run again what ran last (the same command, or Run "
      "All), whatever is selected now</td></tr>"
      "<tr><td><b>Ctrl+Break</b>, <b>Ctrl+F2</b></td><td>Stop the running command</td></tr>"
      "<tr><td><b>F6</b>, <b>Shift+F6</b></td><td>Next and previous error in the log</td></tr>"
      "<tr><td><b>Ctrl+F</b></td><td>Find in the log</td></tr>"
      "<tr><td><b>Ctrl+Shift+M</b></td><td>Show or hide the problems list</td></tr>"
      "<tr><td><b>Ctrl+H</b></td><td>The History page</td></tr>"
      "<tr><td><b>Enter</b></td><td>In the problems list: open the problem in the "
      "editor</td></tr>"
      "<tr><td><b>F3</b>, <b>Shift+F3</b></td><td>Next and previous match</td></tr>"
      "<tr><td><b>Ctrl+C</b></td><td>Copy the selected log lines</td></tr>"
      "<tr><td><b>Ctrl+Shift+C</b></td><td>Copy the whole log</td></tr>"
      "<tr><td><b>Del</b></td><td>Clear the log; in a list, delete (after asking)</td></tr>"
      "<tr><td><b>Ctrl+A</b>, <b>Ctrl+D</b></td><td>Add, duplicate a command</td></tr>"
      "<tr><td><b>Ctrl+Shift+Up/Down</b></td><td>Move the command</td></tr>"
      "<tr><td><b>Shift+Enter</b></td><td>In the command line: edit it one command a line</td></tr>"
      "<tr><td><b>Shift+F10</b></td><td>The menu of the list or log</td></tr>"
      "</table>");
}

QString AboutText() {
  // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside the version text
  // is not taken for a placeholder. VANTREL_VERSION must expand to a string literal, as
  // QStringLiteral requires, while qVersion() reports the Qt library loaded at run time.
  return QStringLiteral(
             "<h3>Vantrel %1</h3>"
             "<p>Runs the command lines of a project, shows their output live, filters it and "
             "opens the editor at each error.</p>"
             "<p>Built with:</p><ul>"
             "<li>Qt %2, under the GNU LGPL version 3</li>"
             "<li>PCRE2, under the BSD licence (with the PCRE2 exception)</li>"
             "<li>SQLite, in the public domain</li>"
             "</ul>")
      .arg(QStringLiteral(VANTREL_VERSION), QString::fromLatin1(qVersion()));
}

}  // namespace vantrel
