/*
 * Turns the window program's arguments into a GuiCommandLine: parse, then checks of which the
 * first that fails sets the error, then the start options. main calls it twice, on the raw
 * arguments for help and version alone, then on what QApplication has left, and only then reads
 * the error and start.
 */
#include "gui/GuiCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

namespace vantrel {

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
  const QCommandLineOption run(QStringLiteral("run"), {});
  const QCommandLineOption run_all(QStringLiteral("run-all"), {});
  parser.addOptions({help, version, run, run_all});
  parser.addPositionalArgument(QStringLiteral("PROJECT.ini"), {});

  GuiCommandLine result;
  // parse() reports an unknown option by returning false, where process() would end the program,
  // so help and version can still be read after a failed parse.
  const bool parsed = parser.parse(arguments);
  result.help = parser.isSet(help);
  result.version = parser.isSet(version) && !result.help;
  if (result.help || result.version) return result;
  const QStringList projects = parser.positionalArguments();
  if (!parsed) {
    result.error = parser.errorText();
  } else if (projects.size() > 1) {
    result.error = QStringLiteral("more than one project file given");
  } else if (parser.isSet(run) && parser.isSet(run_all)) {
    result.error = QStringLiteral("--run and --run-all exclude each other");
  } else if (!projects.isEmpty() && projects.front().isEmpty()) {
    result.error = QStringLiteral("the project file's name is empty");
  }
  // With an error, start keeps its defaults.
  if (!result.error.isEmpty()) return result;

  // A path travels as the bytes the system gave it.
  if (!projects.isEmpty())
    result.start.project_file = QFile::encodeName(projects.front()).toStdString();
  if (parser.isSet(run)) result.start.run = StartOptions::RunAfterLoading::kSelected;
  if (parser.isSet(run_all)) result.start.run = StartOptions::RunAfterLoading::kAll;
  return result;
}

}  // namespace vantrel
