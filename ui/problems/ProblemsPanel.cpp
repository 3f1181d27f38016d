/*
 * Ties four toggles, a text filter and a tree view to the problems model. A change of a toggle or
 * of the text builds a whole new filter and hands it to the model; the model's signals in turn
 * refresh the counts on the buttons and decide which files stand open. Choosing or activating a
 * row goes out as a log line number, and SelectLine brings a line back in, with selecting_ keeping
 * the two directions from feeding each other. Copying runs through CopyClick, whether from the
 * button or the keyboard.
 */
#include "ui/problems/ProblemsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/widgets/NewBadge.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// Draws an entry as the style does, with the "new" badge at its right end.
class ProblemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The style paints first, so that the badge lies on top of the row's background and text.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(ProblemsModel::kNewRole).toBool()) {
      DrawNewBadge(*painter, option.rect, option.palette, option.font);
    }
  }
};

// The button is checked here, before the panel connects its toggled signal, so setting the initial
// state does not apply a filter.
QToolButton* MakeToggle(QWidget* parent, const char* name, bool checked, const QString& hint) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setCheckable(true);
  button->setChecked(checked);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// Tells entries from files: a file row has no kLineRole, and neither has an invalid index, so both
// give nullopt and the callers emit nothing.
std::optional<std::size_t> LineOf(const QModelIndex& index) {
  const QVariant line = index.data(ProblemsModel::kLineRole);
  if (!line.isValid()) return std::nullopt;
  return static_cast<std::size_t>(line.toULongLong());
}

}  // namespace

ProblemsPanel::ProblemsPanel(ProblemsModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      errors_(MakeToggle(this, "ErrorsButton", true, QStringLiteral("Show the errors"))),
      warnings_(MakeToggle(this, "WarningsButton", true, QStringLiteral("Show the warnings"))),
      notes_(MakeToggle(this, "NotesButton", true, QStringLiteral("Show the notes"))),
      new_only_(MakeToggle(this, "NewOnlyButton", false,
                           QStringLiteral("Only the problems that the command's last run did "
                                          "not report"))),
      text_(Named(new QLineEdit(this), "ProblemsFilterEdit",
                  QStringLiteral("Only the problems whose message or file holds this text"))),
      copy_(MakeButton(this, "CopyProblemsButton", QStringLiteral("Copy"),
                       QStringLiteral("Copy the chosen problems as file:line:col: severity: "
                                      "message lines (Ctrl+C)"))),
      view_(Named(new QTreeView(this), "ProblemsView")) {
  setObjectName(QStringLiteral("ProblemsPanel"));
  text_->setPlaceholderText(QStringLiteral("Filter problems"));
  text_->setClearButtonEnabled(true);
  view_->setModel(&model_);
  view_->setHeaderHidden(true);
  // Lets the view take one row's height for all rows instead of measuring each, which matters with
  // very long lists; it requires that the rows really are equally high.
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setItemDelegate(new ProblemDelegate(view_));
  // The list has the keyboard focus, so its key presses must be caught here to give Ctrl+C the
  // panel's meaning.
  view_->installEventFilter(this);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : {static_cast<QWidget*>(errors_), static_cast<QWidget*>(warnings_),
                          static_cast<QWidget*>(notes_), static_cast<QWidget*>(new_only_)}) {
    bar->addWidget(widget);
  }
  bar->addWidget(text_, 1);
  bar->addWidget(copy_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);

  for (QToolButton* button : {errors_, warnings_, notes_, new_only_}) {
    connect(button, &QToolButton::toggled, this, [this] { ApplyFilter(); });
  }
  connect(text_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(copy_, &QPushButton::clicked, this, [this] { CopyClick(); });
  // Comes after setModel, so the view's own slots have already taken in the new rows when this
  // expands them.
  connect(&model_, &ProblemsModel::CountsChanged, this, [this] { ShowCounts(); });
  // Files open, so that their problems show, while the list is short; a long one shows its
  // files with their counts, to be opened one by one (a view lays out every open row again as
  // rows come). An entry's notes stay folded under it.
  connect(&model_, &QAbstractItemModel::rowsInserted, view_,
          [this](const QModelIndex& under, int first, int last) {
            if (model_.ShownEntries() > kOpenFilesUpTo) {
              // Closes the files just once, on crossing the limit: with 5000 entries they stay
              // open, with 5001 they are collapsed. Later insertions leave alone whatever the user
              // has opened since.
              if (!files_closed_) {
                files_closed_ = true;
                view_->collapseAll();
              }
              return;
            }
            // Rows added below an existing file or entry open nothing, so a file the user closed
            // stays closed.
            if (under.isValid()) return;
            for (int row = first; row <= last; ++row) view_->expand(model_.index(row, 0));
          });
  // A reset makes the view forget which rows were open, so the choice is made afresh from the new
  // number of entries.
  connect(&model_, &QAbstractItemModel::modelReset, view_, [this] { OpenFiles(); });
  // The selection model exists only once setModel has run, and a later setModel would replace it
  // and lose this connection.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (selecting_) return;
            if (const std::optional<std::size_t> line = LineOf(current)) emit LineChosen(*line);
          });
  connect(view_, &QTreeView::activated, this, [this](const QModelIndex& index) {
    if (const std::optional<std::size_t> line = LineOf(index)) emit LineActivated(*line);
  });
  OpenFiles();
  ShowCounts();
}

void ProblemsPanel::OpenFiles() {
  // Also sets files_closed_ back when a reset leaves a short list, so that growing past the limit
  // collapses the files again.
  files_closed_ = model_.ShownEntries() > kOpenFilesUpTo;
  // Depth 0 is the files alone; entries keep their notes folded.
  if (!files_closed_) view_->expandToDepth(0);
}

void ProblemsPanel::ApplyFilter() {
  ProblemsModel::Filter filter;
  filter.errors = errors_->isChecked();
  filter.warnings = warnings_->isChecked();
  filter.notes = notes_->isChecked();
  filter.new_only = new_only_->isChecked();
  filter.text = text_->text();
  model_.SetFilter(filter);
}

void ProblemsPanel::ShowCounts() {
  // These totals ignore the filter, so a button that is switched off still tells how many entries
  // it hides.
  const ProblemsModel::Counts& counts = model_.AllCounts();
  errors_->setText(QStringLiteral("Errors %1").arg(counts.errors));
  warnings_->setText(QStringLiteral("Warnings %1").arg(counts.warnings));
  notes_->setText(QStringLiteral("Notes %1").arg(counts.notes));
  new_only_->setText(QStringLiteral("New %1").arg(counts.fresh));
}

// Entries still waiting for the show timer are shown first, since otherwise a line that has just
// arrived would not be found. A line the filter leaves out keeps the current selection as it is.
void ProblemsPanel::SelectLine(std::size_t line) {
  model_.ShowPending();
  const QModelIndex index = model_.IndexOfLine(line);
  if (!index.isValid()) return;
  // setCurrentIndex emits currentChanged before it returns, so the flag must be up around it;
  // without it LineChosen would send the log back to the line it came from.
  selecting_ = true;
  view_->setCurrentIndex(index);
  view_->scrollTo(index);
  selecting_ = false;
}

void ProblemsPanel::CopyClick() {
  const std::string text = model_.CopyText(view_->selectionModel()->selectedIndexes());
  // With nothing chosen the clipboard keeps what it held.
  if (!text.empty()) QApplication::clipboard()->setText(ToQt(text));
}

// Takes the copy key before the tree view does, whose own handling would copy just the current
// cell's text; returning true stops the event there.
bool ProblemsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      CopyClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantrel
