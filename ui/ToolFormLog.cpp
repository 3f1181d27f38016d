// The output log's view and its commands (the log menu, the font button), and the jump from an
// error line to the user's editor.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <optional>
#include <string>

#include "common/AppError.h"
#include "common/Text.h"
#include "editor/EditorCommand.h"
#include "platform/qt/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/LogView.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {
namespace {

// A saved log is written in pieces of about this size.
constexpr std::size_t kWriteChunk = 1024 * 1024;

}  // namespace

void TMakeToolForm::ConnectLogHandlers() {
  const auto on = [this](auto* sender, auto signal, void (TMakeToolForm::*method)()) {
    connect(sender, signal, this,
            [this, method] { Guarded([this, method] { (this->*method)(); }); });
  };
  LogView* view = output_.OutputListBox;
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
    output_.OutputViewPopup->popup(view->viewport()->mapToGlobal(at));
  });
  // toggled, not triggered: a restored check mark rebuilds the view too.
  on(output_.OutputFiltered, &QAction::toggled, &TMakeToolForm::OutputFilteredClick);
  on(output_.ClearLog, &QAction::triggered, &TMakeToolForm::ClearLogClick);
  on(output_.SaveLog, &QAction::triggered, &TMakeToolForm::SaveLogClick);
  on(output_.CopyLine, &QAction::triggered, &TMakeToolForm::CopyLinetoClipboardClick);
  on(output_.CopyAll, &QAction::triggered, &TMakeToolForm::CopyAlltoClipboardClick);
  on(view, &QAbstractItemView::doubleClicked, &TMakeToolForm::OutputListBoxDblClick);
  on(options_.OutputFontButton, &QPushButton::clicked, &TMakeToolForm::OutputFontButtonClick);
  on(options_.SetEditorPathButton, &QPushButton::clicked, &TMakeToolForm::SetEditorPathButtonClick);
}

void TMakeToolForm::ClearLog() { ClearLogClick(); }

void TMakeToolForm::RebuildView() { OutputFilteredClick(); }

void TMakeToolForm::UpdateScrollWidth() { UpdateOutputScrollWidth(); }

void TMakeToolForm::OutputFilteredClick() {
  output_.OutputListBox->SetFiltered(output_.OutputFiltered->isChecked());
  output_.OutputListBox->ShowNewLines();
}

void TMakeToolForm::ClearLogClick() {
  output_log_.Clear();
  output_.OutputListBox->ClearScrollWidth();
}

void TMakeToolForm::UpdateOutputScrollWidth() { output_.OutputListBox->FitScrollWidth(); }

void TMakeToolForm::SaveLogClick() {
  FileDialogRequest request;
  request.filters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("Log Files (*.log)")};
  request.default_suffix = QStringLiteral("txt");
  request.initial_file = QStringLiteral("*.txt");
  // The user's stored choice; the program never moves it.
  request.start_dir = save_dialog_dir_;
  const std::optional<QString> path = dialogs_.SaveFile(this, request);
  if (!path || path->isEmpty()) return;

  // The file is replaced only once it is wholly written (where its folder takes a temporary
  // file), so a failure leaves the old one.
  QSaveFile file(*path);
  file.setDirectWriteFallback(true);
  const auto fail = [&] {
    throw AppError::CannotCreate(FromQt(*path), FromQt(file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) fail();
  // The texts' own bytes, as the runs produced them: nothing is decoded or converted.
  std::string chunk;
  chunk.reserve(kWriteChunk + 4096);
  const auto flush = [&] {
    if (file.write(chunk.data(), static_cast<qint64>(chunk.size())) !=
        static_cast<qint64>(chunk.size())) {
      fail();
    }
    chunk.clear();
  };
  for (int row = 0; row < log_model_->rowCount(); ++row) {
    chunk.append(log_model_->Line(row).text).append("\r\n");
    if (chunk.size() >= kWriteChunk) flush();
  }
  flush();
  if (!file.commit()) fail();
}

void TMakeToolForm::CopyLinetoClipboardClick() {
  const QModelIndex focused = output_.OutputListBox->currentIndex();
  if (!focused.isValid()) return;
  platform::SetClipboardText(std::string(log_model_->Line(focused.row()).text));
}

void TMakeToolForm::CopyAlltoClipboardClick() {
  std::string all;
  for (int row = 0; row < log_model_->rowCount(); ++row) {
    all.append(log_model_->Line(row).text).append("\r\n");
  }
  platform::SetClipboardText(all);
}

void TMakeToolForm::OutputFontButtonClick() {
  const std::optional<QFont> font = dialogs_.PickFont(this, output_.OutputListBox->font());
  if (!font) return;
  output_.OutputListBox->setFont(*font);
  UpdateOutputScrollWidth();
}

void TMakeToolForm::OutputListBoxDblClick() {
  const std::string editor_template = FromQt(options_.EditorCombo->currentText());
  if (TrimControl(editor_template).empty()) return;
  const QModelIndex focused = output_.OutputListBox->currentIndex();
  if (!focused.isValid()) return;
  const TFileError* record = log_model_->Line(focused.row()).error;
  if (!record) return;
  // Copies: the search may add "Couldn't find Environment Var: " lines to the log.
  const std::string source_file = record->SourceFile;
  const std::int32_t source_line = record->SourceLine;
  const std::optional<std::string> found =
      FindSourceFile(project_.SourcePaths, source_file, output_log_);
  // Not found: nothing happens and nothing is said.
  if (!found) return;
  // The untrimmed template; its parameters are split into arguments before the placeholders
  // are filled in, and no shell ever reads them.
  if (std::optional<EditorLaunch> launch =
          PrepareEditorLaunch(editor_template, *found, source_line)) {
    dialogs_.StartProgram(launch->program, launch->arguments);
  }
}

void TMakeToolForm::SetEditorPathButtonClick() {
  FileDialogRequest request;
  request.caption = QStringLiteral("Select Editor to use");
  // Programs here rarely end in .exe: every file can be chosen too.
  request.filters = {QStringLiteral("Applications (*.exe *.com)"), QStringLiteral("All Files (*)")};
  request.default_suffix = QStringLiteral("exe");
  request.initial_file = QStringLiteral("*.exe");
  const std::optional<QString> chosen = dialogs_.OpenFile(this, request);
  if (!chosen) return;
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
