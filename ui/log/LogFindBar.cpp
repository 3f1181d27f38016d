#include "ui/log/LogFindBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/log/LogFind.h"
#include "ui/log/LogView.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// "3,456": counts are grouped the same way whatever the system's language.
QString Grouped(std::size_t number) {
  return QLocale(QLocale::English).toString(static_cast<qulonglong>(number));
}

// A small toggle with a short caption, as find bars have them: the window is narrow.
QToolButton* Option(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setText(caption);
  button->setCheckable(true);
  return button;
}

QToolButton* Arrow(QWidget* parent, const char* name, Qt::ArrowType arrow, const QString& hint) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setArrowType(arrow);
  return button;
}

}  // namespace

LogFindBar::LogFindBar(const OutputPage& page, LogModel& model, UserActions actions)
    : QWidget(page.ViewOutputTab), page_(page), model_(model), find_(new LogFind(model, this)) {
  setObjectName(QStringLiteral("LogFindBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 2);
  text_ = Named(new QLineEdit(this), "FindEdit",
                QStringLiteral("Enter or F3: next match; Shift+Enter or Shift+F3: previous"));
  text_->setPlaceholderText(QStringLiteral("Find in the log"));
  text_->setClearButtonEnabled(true);
  text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16);
  auto* previous =
      Arrow(this, "FindPrevious", Qt::UpArrow, QStringLiteral("Previous match (Shift+F3)"));
  auto* next = Arrow(this, "FindNext", Qt::DownArrow, QStringLiteral("Next match (F3)"));
  match_case_ = Option(this, "FindMatchCase", QStringLiteral("Aa"), QStringLiteral("Match case"));
  whole_words_ = Option(this, "FindWholeWords", QStringLiteral("W"), QStringLiteral("Whole words"));
  regex_ = Option(this, "FindRegex", QStringLiteral(".*"), QStringLiteral("Regular expression"));
  count_ = Named(new QLabel(this), "FindCount");
  auto* close = Named(new QToolButton(this), "FindClose", QStringLiteral("Close (Esc)"));
  close->setText(QStringLiteral("\u00d7"));
  close->setAutoRaise(true);
  row->addWidget(new QLabel(QStringLiteral("Find:"), this));
  row->addWidget(text_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(match_case_);
  row->addWidget(whole_words_);
  row->addWidget(regex_);
  row->addWidget(count_);
  row->addWidget(close);
  hide();
  // Above the log: the bar pushes the view down while it shows.
  static_cast<QVBoxLayout*>(page.ViewOutputTab->layout())->insertWidget(0, this);

  // Esc closes the bar from its fields and from the log alike.
  close_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), page.ViewOutputTab);
  close_key_->setContext(Qt::WidgetWithChildrenShortcut);
  close_key_->setEnabled(false);
  // The menu shows the key, which the window handles wherever the focus is.
  QAction* open = page.OutputViewPopup->addAction(QStringLiteral("&Find...\tCtrl+F"));
  open->setObjectName(QStringLiteral("FindInLog"));

  text_->installEventFilter(this);
  actions.Connect(text_, &QLineEdit::textChanged, [this] { Apply(); });
  for (QToolButton* option : {match_case_, whole_words_, regex_}) {
    actions.Connect(option, &QToolButton::toggled, [this] { Apply(); });
  }
  actions.Connect(previous, &QToolButton::clicked, [this] { Step(false); });
  actions.Connect(next, &QToolButton::clicked, [this] { Step(true); });
  actions.Connect(close, &QToolButton::clicked, [this] { Close(); });
  actions.Connect(close_key_, &QShortcut::activated, [this] { Close(); });
  actions.Connect(open, &QAction::triggered, [this] { Open(); });
  connect(find_, &LogFind::Changed, this, [this] {
    ShowCount();
    page_.OutputListBox->viewport()->update();
  });
  // A search of a long log goes on in slices: its first match after the place it started from
  // is shown when it is found.
  connect(find_, &LogFind::CurrentChosen, this, [this] { GoToCurrent(); });
}

void LogFindBar::Open() {
  const bool was_open = IsOpen();
  show();
  close_key_->setEnabled(true);
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
  if (!was_open) Apply();
}

void LogFindBar::Close() {
  hide();
  close_key_->setEnabled(false);
  find_->Stop();
  page_.OutputListBox->setFocus(Qt::OtherFocusReason);
}

void LogFindBar::Step(bool forward) {
  if (!IsOpen()) Open();
  find_->Step(forward);
  GoToCurrent();
}

bool LogFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Step(!key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LogFindBar::Apply() {
  LogView* view = page_.OutputListBox;
  int from = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
  if (from < 0) {
    if (const QModelIndex top = view->indexAt(view->viewport()->rect().topLeft()); top.isValid()) {
      from = top.row();
    }
  }
  const SearchRequest request{FromQt(text_->text()), match_case_->isChecked(),
                              whole_words_->isChecked(), regex_->isChecked()};
  problem_ = ToQt(find_->Search(request, from));
  ShowCount();
  GoToCurrent();
}

void LogFindBar::ShowCount() {
  // A search that ended on a pattern too complex says so, whenever it ended.
  if (problem_.isEmpty()) problem_ = ToQt(find_->Problem());
  QString text;
  if (!problem_.isEmpty()) {
    text = problem_;
  } else if (text_->text().isEmpty()) {
    text.clear();
  } else if (find_->Searching()) {
    text = QStringLiteral("%1 so far...").arg(Grouped(find_->Total()));
  } else if (find_->Total() == 0) {
    text = QStringLiteral("No matches");
  } else if (const auto current = find_->Current()) {
    text = QStringLiteral("%1 of %2").arg(Grouped(*current + 1), Grouped(find_->Total()));
  } else {
    text = QStringLiteral("%1 matches").arg(Grouped(find_->Total()));
  }
  count_->setText(text);
  count_->setStyleSheet(problem_.isEmpty() ? QString() : ProblemTextStyle(count_->palette()));
}

void LogFindBar::GoToCurrent() {
  const int row = find_->CurrentRow();
  if (row < 0) return;
  LogView* view = page_.OutputListBox;
  const QModelIndex index = model_.index(row, 0);
  // A row is as wide as the widest line, so the view's own scrolling would also move sideways
  // to show a row's end; only the match decides that.
  QScrollBar* bar = view->horizontalScrollBar();
  const int sideways = bar->value();
  view->setCurrentIndex(index);
  view->scrollTo(index);
  bar->setValue(sideways);
  // A match far right in a long line: bring it into view, a third of the way in.
  const std::optional<TextMatch> match = find_->CurrentMatch();
  if (!match) return;
  const std::string_view text = model_.Line(row).text;
  const QFontMetrics metrics(view->font());
  const int start = metrics.horizontalAdvance(ToQt(text.substr(0, match->start)));
  const int end = start + metrics.horizontalAdvance(ToQt(text.substr(match->start, match->length)));
  const int width = view->viewport()->width();
  if (start < bar->value() || end + 20 > bar->value() + width) {
    bar->setValue(std::max(0, start - width / 3));
  }
}

}  // namespace vantrel
