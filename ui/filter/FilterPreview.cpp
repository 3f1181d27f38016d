/*
 * Shows a command's output as the rules being edited would log it, with a summary line of counts.
 * It keeps two inputs, the output and the rule lines; replacing either leads to Refresh, which
 * turns the rule lines into file content, parses that as rules, gives the result to the
 * PreviewModel and then counts the model's lines. A loaded filter or new output refreshes at once,
 * while edits go through a restarting timer. The model reads the output held here rather than a
 * copy, so a change of the output must be followed by a refresh before the list paints again.
 */
#include "ui/filter/FilterPreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>
#include <utility>

#include "filter/FilterFiles.h"
#include "filter/FilterPreview.h"
#include "ui/filter/PreviewModel.h"
#include "ui/widgets/ContextMenuKey.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// The pause after the last change of the rules before the preview follows: short enough to
// feel immediate, long enough that a long output is not filtered again at every keystroke.
constexpr int kRefreshPauseMs = 150;

}  // namespace

FilterPreview::FilterPreview(QWidget* parent) : QGroupBox(QStringLiteral("Preview"), parent) {
  setObjectName(QStringLiteral("FilterPreview"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  summary_ = Named(new QLabel(this), "PreviewSummary");
  summary_->setWordWrap(true);
  paste_button_ = Named(new QPushButton(QStringLiteral("Paste"), this), "PasteButton",
                        QStringLiteral("Preview the clipboard's text instead of the last run"));
  paste_button_->setAutoDefault(false);
  top->addWidget(summary_, 1);
  top->addWidget(paste_button_);
  layout->addLayout(top);

  model_ = new PreviewModel(this);
  preview_list_ = Named(new QListView(this), "PreviewList");
  preview_list_->setModel(model_);
  // The log's own (fixed-pitch) font, so that a compiler's "^" markers line up as in the log.
  preview_list_->setFont(DefaultLogFont());
  // Lets the view measure one row and use its height for the others, which keeps long outputs
  // quick. It holds only while rows are equally high, hence the icon size below.
  preview_list_->setUniformItemSizes(true);
  // A placed line's severity icon no taller than its text, so rows keep the text's height.
  const int icon = preview_list_->fontMetrics().height();
  preview_list_->setIconSize(QSize(icon, icon));
  preview_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(preview_list_, 1);

  preview_popup_ = Named(new QMenu(preview_list_), "PreviewPopup");
  paste_action_ = preview_popup_->addAction(QStringLiteral("&Paste Output"));
  paste_action_->setShortcut(QKeySequence::Paste);
  // Only while the list itself has the focus, so that the paste key keeps its usual meaning in the
  // dialog's text fields.
  paste_action_->setShortcutContext(Qt::WidgetShortcut);
  preview_list_->addAction(paste_action_);
  AddContextMenuKey(preview_list_);

  refresh_timer_.setSingleShot(true);
  refresh_timer_.setInterval(kRefreshPauseMs);
  connect(&refresh_timer_, &QTimer::timeout, this, &FilterPreview::Refresh);
  connect(paste_button_, &QPushButton::clicked, this, &FilterPreview::PasteOutput);
  connect(paste_action_, &QAction::triggered, this, &FilterPreview::PasteOutput);
  connect(preview_list_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { preview_popup_->popup(preview_list_->viewport()->mapToGlobal(at)); });
  // Needs the model and the summary label made above; with no output yet, it puts the hint to run
  // the command or paste into the summary.
  Refresh();
}

FilterPreview::~FilterPreview() = default;

void FilterPreview::SetOutput(std::vector<std::string> lines) {
  output_ = std::move(lines);
  Refresh();
}

void FilterPreview::ShowRuleLines(std::vector<std::string> lines) {
  rule_lines_ = std::move(lines);
  Refresh();
}

// Starting a running timer begins its pause again: edits at 0, 100 and 200 ms give a single
// refresh at about 350 ms, with the last lines.
void FilterPreview::FollowRuleLines(std::vector<std::string> lines) {
  rule_lines_ = std::move(lines);
  refresh_timer_.start();
}

void FilterPreview::Refresh() {
  // A direct refresh already uses the latest rule lines, so a pending one would only repeat the
  // work.
  refresh_timer_.stop();
  // The rules a run would read from the file that "Apply" writes.
  model_->Show(ParseFilterRules(RuleFileContent(rule_lines_)), output_);
  ShowSummary();
}

void FilterPreview::PasteOutput() {
  SetOutput(SplitOutputLines(FromQt(QApplication::clipboard()->text())));
}

// Counts what the model holds, so it must run after the model's Show. Lines cut to nothing count
// only as such; a hidden line that is also cut counts under both. Say five output lines give one
// line hidden and cut, one with two others joined on, and one cut to nothing: the text reads 2 log
// lines, 1 hidden, 1 cut, 2 joined, 1 cut to nothing.
void FilterPreview::ShowSummary() {
  if (output_.empty()) {
    summary_->setText(
        QStringLiteral("No output to preview: run the command, or paste its output here."));
    return;
  }
  std::size_t logged = 0, hidden = 0, cut = 0, joined = 0, emptied = 0;
  for (const PreviewLine& line : model_->Lines()) {
    if (line.text.empty()) {
      ++emptied;
      continue;
    }
    ++logged;
    hidden += line.hidden ? 1 : 0;
    cut += line.cut ? 1 : 0;
    joined += line.joined;
  }
  summary_->setText(QStringLiteral("%1 output lines give %2 log lines: %3 hidden, %4 cut, %5 "
                                   "joined onto others, %6 cut to nothing.")
                        .arg(output_.size())
                        .arg(logged)
                        .arg(hidden)
                        .arg(cut)
                        .arg(joined)
                        .arg(emptied));
}

}  // namespace vantrel
