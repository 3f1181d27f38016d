#include "ui/log/LogPage.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/AppError.h"
#include "common/Text.h"
#include "common/TimeText.h"
#include "editor/EditorCommand.h"
#include "locate/ErrorNavigation.h"
#include "platform/FileSystem.h"
#include "platform/qt/Desktop.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/log/LogView.h"
#include "ui/widgets/ContextMenuKey.h"
#include "ui/widgets/QtText.h"
#include "ui/window/RunStatus.h"

namespace vantrel {
namespace {

// The shown text goes out in pieces of about this size.
constexpr std::size_t kWriteChunk = 1024 * 1024;

// Saved and copied lines end as text files of this system do.
constexpr std::string_view kLineEnd = platform::kWindowsPaths ? "\r\n" : "\n";

// The name Save Log proposes: the command's title (what no file name may hold made "_") and the
// date and time, so that the logs of several runs sort by command and time.
QString LogFileName(const std::string& title, const QDateTime& when) {
  QString name = ToQt(title).trimmed();
  for (QChar& c : name) {
    if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  }
  if (name.isEmpty()) name = QStringLiteral("Vantrel");
  return name + when.toString(QStringLiteral(" yyyy-MM-dd HH.mm")) + QStringLiteral(".txt");
}

}  // namespace

LogPage::LogPage(OutputPage page, OptionsPage options, OutputLog& log, LogModel& model,
                 const ProjectFile& project, RunStatus& status, UserActions actions)
    : page_(page),
      options_(options),
      log_(log),
      model_(model),
      project_(project),
      status_(status),
      actions_(actions) {
  LogView* view = page_.OutputListBox;
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view](QPoint at) {
    page_.OutputViewPopup->popup(view->viewport()->mapToGlobal(at));
  });
  // Shift+F10 opens the menu as the Menu key and a right click do.
  AddContextMenuKey(view);
  // toggled, not triggered: a restored check mark rebuilds the view too.
  actions.Connect(page_.OutputFiltered, &QAction::toggled, [this] { OutputFilteredClick(); });
  actions.Connect(page_.OutputErrorsOnly, &QAction::toggled, [this] { OutputFilteredClick(); });
  actions.Connect(page_.OutputWrap, &QAction::toggled,
                  [this] { page_.OutputListBox->SetWrap(page_.OutputWrap->isChecked()); });
  actions.Connect(page_.OutputTimes, &QAction::toggled,
                  [this] { page_.OutputListBox->SetTimes(page_.OutputTimes->isChecked()); });
  actions.Connect(page_.ClearLog, &QAction::triggered, [this] { ClearLogClick(); });
  actions.Connect(page_.SaveLog, &QAction::triggered, [this] { SaveLogClick(); });
  actions.Connect(page_.CopyLine, &QAction::triggered, [this] { CopyLinetoClipboardClick(); });
  actions.Connect(page_.CopyAll, &QAction::triggered, [this] { CopyAlltoClipboardClick(); });
  actions.Connect(view, &QAbstractItemView::doubleClicked, [this] { OutputListBoxDblClick(); });
  actions.Connect(page_.NextError, &QAction::triggered, [this] { NextErrorClick(true); });
  actions.Connect(page_.PreviousError, &QAction::triggered, [this] { NextErrorClick(false); });
  actions.Connect(options_.OutputFontButton, &QPushButton::clicked,
                  [this] { OutputFontButtonClick(); });
  actions.Connect(options_.SetEditorPathButton, &QPushButton::clicked,
                  [this] { SetEditorPathButtonClick(); });
}

void LogPage::OutputFilteredClick() {
  page_.OutputListBox->SetFiltered(page_.OutputFiltered->isChecked());
  page_.OutputListBox->SetErrorsOnly(page_.OutputErrorsOnly->isChecked());
  status_.ShowUnfiltered(!page_.OutputFiltered->isChecked());
  page_.OutputListBox->ShowNewLines();
  ShowCounts();
}

void LogPage::ClearLogClick() {
  log_.Clear();
  page_.OutputListBox->ClearScrollWidth();
  ShowCounts();
}

void LogPage::ShowCounts() {
  const SeverityCounts fresh =
      problems_ ? problems_->NewCounts(model_.Filtered()) : SeverityCounts{};
  status_.ShowCounts(model_.ShownCounts(), fresh, model_.rowCount() > 0);
  status_.ShowErrorsOnly(
      model_.ErrorsOnly() ? std::optional<std::size_t>(static_cast<std::size_t>(model_.rowCount()))
                          : std::nullopt);
}

bool LogPage::ShowLine(std::size_t line) {
  LogView* view = page_.OutputListBox;
  view->ShowNewLines();
  if (model_.Filtered() && line < log_.size() && log_.TextOf(line).hidden) {
    page_.OutputFiltered->setChecked(false);  // toggled: the view shows every line
    status_.ShowNote(QStringLiteral("\"Filtered\" is off to show a line its filter hides"));
  }
  if (model_.ErrorsOnly() && line < log_.size() && !log_.Located(line)) {
    page_.OutputErrorsOnly->setChecked(false);
    status_.ShowNote(QStringLiteral("\"Errors Only\" is off to show a line that names no file"));
  }
  const int row = model_.RowAtOrAfter(line);
  if (row >= model_.rowCount() || model_.LogIndex(row) != line) return false;
  const QModelIndex index = model_.index(row, 0);
  view->setCurrentIndex(index);
  view->scrollTo(index, QAbstractItemView::PositionAtCenter);
  return true;
}

void LogPage::OpenLine(std::size_t line) {
  if (ShowLine(line)) OutputListBoxDblClick();
}

void LogPage::NextErrorClick(bool forward) {
  LogView* view = page_.OutputListBox;
  std::optional<std::size_t> current;
  if (view->currentIndex().isValid())
    current = static_cast<std::size_t>(view->currentIndex().row());
  const std::optional<std::size_t> row = NextErrorRow(
      static_cast<std::size_t>(model_.rowCount()), current, forward, [this](std::size_t at) {
        const std::optional<TFileErrorView> record = model_.Line(static_cast<int>(at)).error;
        return record && record->Located() ? record->Severity : ErrorSeverity::kNone;
      });
  if (!row) {
    status_.ShowNote(QStringLiteral("No more errors"));
    return;
  }
  const QModelIndex index = model_.index(static_cast<int>(*row), 0);
  view->setCurrentIndex(index);
  view->scrollTo(index);
  if (on_error_step_) on_error_step_(model_.LogIndex(static_cast<int>(*row)));
  OutputListBoxDblClick();
}

void LogPage::UpdateOutputScrollWidth() { page_.OutputListBox->FitScrollWidth(); }

void LogPage::SetLogColour(RunHost::LogColour colour) {
  page_.FailureBand->setVisible(colour == RunHost::LogColour::kRed);
}

void LogPage::ForShownText(const std::function<void(const std::string& chunk)>& write) const {
  // The texts' own bytes, as the runs produced them: nothing is decoded or converted.
  std::string chunk;
  chunk.reserve(kWriteChunk + 4096);
  // With times shown, each line begins with its time, as the margin shows it.
  const bool times = page_.OutputTimes->isChecked();
  for (int row = 0; row < model_.rowCount(); ++row) {
    if (times) {
      const std::optional<std::uint32_t> ms = log_.TimeOf(model_.LogIndex(row));
      chunk.append("[").append(ms ? LineTimeText(*ms) : std::string()).append("] ");
    }
    chunk.append(model_.Line(row).text).append(kLineEnd);
    if (chunk.size() >= kWriteChunk) {
      write(chunk);
      chunk.clear();
    }
  }
  write(chunk);
}

void LogPage::SaveLogClick() {
  FileDialogRequest request;
  request.filters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("Log Files (*.log)")};
  request.default_suffix = QStringLiteral("txt");
  const std::string title = project_.Selected && *project_.Selected < project_.Commands.size()
                                ? project_.Commands[*project_.Selected].title
                                : project_.ProjectName;
  request.initial_file = LogFileName(title, QDateTime::currentDateTime());
  // The user's stored choice, else the project folder; the program never moves the choice.
  request.start_dir = save_dialog_dir_.isEmpty() ? ToQt(project_.ProjectDir) : save_dialog_dir_;
  const std::optional<QString> path = actions_.dialogs().SaveFile(actions_.owner(), request);
  if (!path || path->isEmpty()) return;

  // The file is replaced only once it is wholly written (where its folder takes a temporary
  // file), so a failure leaves the old one.
  QSaveFile file(*path);
  file.setDirectWriteFallback(true);
  const auto fail = [&] {
    throw AppError::CannotCreate(FromQt(*path), FromQt(file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) fail();
  ForShownText([&](const std::string& chunk) {
    if (file.write(chunk.data(), static_cast<qint64>(chunk.size())) !=
        static_cast<qint64>(chunk.size())) {
      fail();
    }
  });
  if (!file.commit()) fail();
}

void LogPage::CopyLinetoClipboardClick() {
  // Every selected line in the log's order; without a selection the focused line. The
  // selection is read as ranges of rows, so that all of a huge log costs no list of its rows.
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& range : page_.OutputListBox->selectionModel()->selection()) {
    ranges.emplace_back(range.top(), range.bottom());
  }
  if (ranges.empty() && page_.OutputListBox->currentIndex().isValid()) {
    const int row = page_.OutputListBox->currentIndex().row();
    ranges.emplace_back(row, row);
  }
  if (ranges.empty()) return;
  std::sort(ranges.begin(), ranges.end());
  std::string text;
  int next = 0;  // rows before it are copied already: ranges may overlap
  bool first = true;
  for (const auto& [top, bottom] : ranges) {
    for (int row = std::max(top, next); row <= bottom; ++row) {
      if (!first) text.append(kLineEnd);
      first = false;
      text.append(model_.Line(row).text);
    }
    next = std::max(next, bottom + 1);
  }
  platform::SetClipboardText(text);
}

void LogPage::CopyAlltoClipboardClick() {
  std::string all;
  ForShownText([&](const std::string& chunk) { all += chunk; });
  platform::SetClipboardText(all);
}

void LogPage::OutputFontButtonClick() {
  const std::optional<QFont> font =
      actions_.dialogs().PickFont(actions_.owner(), page_.OutputListBox->font());
  if (!font) return;
  page_.OutputListBox->setFont(*font);
  UpdateOutputScrollWidth();
}

void LogPage::OutputListBoxDblClick() {
  const QModelIndex focused = page_.OutputListBox->currentIndex();
  if (!focused.isValid()) return;
  const std::optional<TFileErrorView> found_record = model_.Line(focused.row()).error;
  // A line that names no place has nothing to open.
  if (!found_record || !found_record->Located()) return;
  // A double click on a place always answers: what could not be done is said in the status bar.
  const std::string editor_template = FromQt(options_.EditorCombo->currentText());
  if (TrimControl(editor_template).empty()) {
    status_.ShowNote(QStringLiteral("No editor is set: choose one on the Options page"));
    return;
  }
  // A copy: the search may add "Couldn't find Environment Var: " lines to the log, which are
  // shown at once.
  const TFileError record = found_record->Copy();
  const ErrorFileSearch search = LookForErrorFile(project_.SourcePaths, record, log_);
  page_.OutputListBox->ShowNewLines();
  if (!search.file) {
    status_.ShowNote(ToQt(NotFoundNote(record, search)));
    return;
  }
  const std::string* const found = &*search.file;
  // The untrimmed template; its parameters are split into arguments before the placeholders
  // are filled in, and no shell ever reads them.
  const std::optional<EditorLaunch> launch =
      PrepareEditorLaunch(editor_template, *found, record.SourceLine, record.SourceColumn);
  if (!launch) {
    status_.ShowNote(QStringLiteral("The editor setting names no program"));
    return;
  }
  if (!actions_.dialogs().StartProgram(launch->program, launch->arguments)) {
    status_.ShowNote(ToQt("Can't start the editor: " + launch->program));
  } else if (!search.note.empty()) {
    status_.ShowNote(ToQt(search.note));
  }
}

std::string LogPage::NotFoundNote(const TFileError& record, const ErrorFileSearch& search) const {
  // A tool's own name: the paths tried, the first few of them.
  if (!record.StartDir.empty() && !search.tried.empty()) {
    constexpr std::size_t kShown = 5;
    std::string note = "Can't find " + record.SourceFile + ": tried ";
    for (std::size_t i = 0; i < search.tried.size() && i < kShown; ++i) {
      note += (i == 0 ? "" : ", ") + search.tried[i];
    }
    if (search.tried.size() > kShown) {
      note += " and " + std::to_string(search.tried.size() - kShown) + " more";
    }
    return note;
  }
  // The Keil family's names: the places looked in, as the user wrote them.
  std::string places;
  const auto add = [&](const std::string& place) {
    if (place.empty()) return;
    places += places.empty() ? "" : ", ";
    places += place;
  };
  for (const std::string& path : project_.SourcePaths) add(path);
  std::string note = "Can't find " + record.SourceFile;
  if (places.empty()) return note + ": no source paths to look in";
  return note + " in " + places;
}

void LogPage::SetEditorPathButtonClick() {
  FileDialogRequest request;
  request.caption = QStringLiteral("Select Editor to use");
#ifdef Q_OS_WIN
  request.filters = {QStringLiteral("Applications (*.exe *.com)"), QStringLiteral("All Files (*)")};
  request.default_suffix = QStringLiteral("exe");
  request.initial_file = QStringLiteral("*.exe");
#else
  // Programs here have no extension: the first filter shows the files that can be run.
  request.filters = {QStringLiteral("Programs (*)"), QStringLiteral("All Files (*)")};
  request.executables_first = true;
#endif
  std::optional<QString> chosen = actions_.dialogs().OpenFile(actions_.owner(), request);
  if (!chosen) return;
  // The template's first word is the program: a path with blanks stays one word in quotes.
  if (chosen->contains(u' ')) *chosen = u'"' + *chosen + u'"';
  QComboBox* editors = options_.EditorCombo;
  bool listed = false;
  for (int i = 0; i < editors->count() && !listed; ++i) {
    listed = editors->itemText(i).compare(*chosen, Qt::CaseInsensitive) == 0;
  }
  if (!listed) editors->addItem(*chosen);
  // The path as the dialog gives it: no quotes and no placeholders are added.
  editors->setEditText(*chosen);
}

}  // namespace vantrel
