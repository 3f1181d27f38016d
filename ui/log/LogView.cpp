#include "ui/log/LogView.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelection>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/ErrorFileSearch.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"

namespace vantrel {
namespace {

// Room left right of the widest line.
constexpr int kScrollMargin = 10;
// Characters of very different widths in a proportional font.
constexpr std::string_view kPitchProbe = "iMW.1 _";

bool IsHidden(const OutputLog::Line& line) { return line.error && line.error->Hidden; }

// The severity of a line that names a file; kNone for any other.
ErrorSeverity LocatedSeverity(const OutputLog::Line& line) {
  return line.error && line.error->Located() ? line.error->Severity : ErrorSeverity::kNone;
}

// True when every byte is a printable ASCII character: in a fixed-pitch font such a line is its
// length times one character wide.
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

LogModel::LogModel(OutputLog& log, QObject* parent) : QAbstractListModel(parent), log_(log) {
  log_.SetListener(this);
  LinesAppended(0);
}

LogModel::~LogModel() { log_.SetListener(nullptr); }

int LogModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(filtered_ ? shown_unhidden_ : shown_);
}

QModelIndex LogModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || parent.isValid() || row >= rowCount()) return {};
  return createIndex(row, 0);
}

std::size_t LogModel::LogIndex(int row) const {
  return filtered_ ? unhidden_[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
}

int LogModel::RowAtOrAfter(std::size_t log_index) const {
  if (!filtered_) return static_cast<int>(std::min(log_index, shown_));
  auto shown_end = unhidden_.begin() + static_cast<std::ptrdiff_t>(shown_unhidden_);
  return static_cast<int>(std::lower_bound(unhidden_.begin(), shown_end, log_index) -
                          unhidden_.begin());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(Line(index.row()).text);
    case Qt::ToolTipRole: {
      // The location hint, for lines that name a line of a source file.
      const std::optional<TFileErrorView> record = Line(index.row()).error;
      if (!record || record->SourceLine == 0) return {};
      QString hint =
          ToQt(record->SourceFile) + QStringLiteral(" @ ") + QString::number(record->SourceLine);
      if (record->SourceColumn > 0)
        hint += QLatin1Char(':') + QString::number(record->SourceColumn);
      // Under make -j a name may be in more than one of the folders entered: say which opens.
      if (record->StartDir.find(kFolderEnd) != std::string_view::npos) {
        const std::vector<std::string> holding =
            ToolFoldersHolding(SplitStartDir(record->StartDir), record->SourceFile);
        if (holding.size() > 1) {
          hint += QStringLiteral(
                      "\nIn %1 of the folders the build was working in; opens the one "
                      "entered last, %2")
                      .arg(holding.size())
                      .arg(ToQt(holding.front()));
        }
      }
      return hint;
    }
    case kSeverityRole: {
      const ErrorSeverity severity = LocatedSeverity(Line(index.row()));
      if (severity == ErrorSeverity::kNone) return {};
      return static_cast<int>(severity);
    }
    case kNewRole:
      return problems_ && problems_->IsNew(LogIndex(index.row()));
    case Qt::SizeHintRole:
      // With uniform rows the view asks the first row only; its answer sizes every row.
      return row_size_.isValid() ? QVariant(row_size_) : QVariant();
    default:
      return {};
  }
}

bool LogModel::Rebuild() {
  const std::size_t new_rows = filtered_ ? unhidden_.size() - shown_unhidden_ : taken_ - shown_;
  const bool adding = new_rows > 0;
  if (adding) {
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(new_rows) - 1);
  }
  shown_ = taken_;
  shown_unhidden_ = unhidden_.size();
  widest_shown_ = widest_taken_;
  counts_shown_ = counts_taken_;
  if (adding) endInsertRows();
  return adding;
}

void LogModel::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  beginResetModel();
  filtered_ = filtered;
  endResetModel();
}

void LogModel::SetMeasure(Measure measure) {
  measure_ = std::move(measure);
  widest_shown_ = {};
  // Only the lines taken in are measured again; unhidden_ already lists them.
  TakeIn(0, shown_, widest_shown_, false);
  widest_taken_ = widest_shown_;
  TakeIn(shown_, taken_, widest_taken_, false);
}

int LogModel::WidestShownLine() const {
  return filtered_ ? widest_shown_.unhidden : widest_shown_.all;
}

void LogModel::SetRowSize(QSize size) {
  if (size == row_size_) return;
  row_size_ = size;
  // The rows keep their places; only their size is new.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

void LogModel::TakeIn(std::size_t from, std::size_t to, Widest& widest, bool keep) {
  for (std::size_t i = from; i < to; ++i) {
    const OutputLog::Line line = log_[i];
    const bool hidden = IsHidden(line);
    if (keep) {
      if (!hidden) unhidden_.push_back(static_cast<std::uint32_t>(i));
      last_severity_ = LocatedSeverity(line);
      counts_taken_.all.Count(last_severity_);
      if (!hidden) counts_taken_.unhidden.Count(last_severity_);
    }
    if (!measure_) continue;
    const int width = measure_(line.text);
    widest.all = std::max(widest.all, width);
    if (!hidden) widest.unhidden = std::max(widest.unhidden, width);
  }
}

void LogModel::LinesAppended(std::size_t first) {
  // Sorted and measured now, in the hand-over that brought them, so that a rebuild only has
  // to announce them; they show at the next Rebuild.
  TakeIn(std::max(first, taken_), log_.size(), widest_taken_, true);
  taken_ = log_.size();
}

void LogModel::LineChanged(std::size_t index) {
  if (index >= taken_) return;  // taken in with its new text later
  const OutputLog::Line line = log_[index];
  const bool hidden = IsHidden(line);
  // Only the last line is ever amended; its mark stays, its place may change.
  if (index + 1 == taken_) {
    const ErrorSeverity severity = LocatedSeverity(line);
    for (Counts* counts : {&counts_taken_, index < shown_ ? &counts_shown_ : nullptr}) {
      if (!counts) continue;
      counts->all.Uncount(last_severity_);
      counts->all.Count(severity);
      if (hidden) continue;
      counts->unhidden.Uncount(last_severity_);
      counts->unhidden.Count(severity);
    }
    last_severity_ = severity;
  }
  // A line joined onto it makes it longer, so the widest stays a maximum of measured widths
  // and no other line needs measuring again.
  const int width = measure_ ? measure_(line.text) : 0;
  for (Widest* widest : {&widest_taken_, index < shown_ ? &widest_shown_ : nullptr}) {
    if (!widest) continue;
    widest->all = std::max(widest->all, width);
    if (!hidden) widest->unhidden = std::max(widest->unhidden, width);
  }
  if (index >= shown_ || (filtered_ && hidden)) return;
  const int row = RowAtOrAfter(index);
  emit dataChanged(createIndex(row, 0), createIndex(row, 0));
}

void LogModel::Cleared() {
  beginResetModel();
  unhidden_ = {};
  taken_ = shown_ = shown_unhidden_ = 0;
  widest_taken_ = widest_shown_ = {};
  counts_taken_ = counts_shown_ = {};
  last_severity_ = ErrorSeverity::kNone;
  endResetModel();
}

LogView::LogView(LogModel& model, QWidget* parent) : QListView(parent), model_(model) {
  setModel(&model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFont(DefaultLogFont());
  FollowFont();
}

bool LogView::AtEnd() const {
  const QScrollBar* bar = verticalScrollBar();
  return follow_end_ || bar->value() >= bar->maximum();
}

void LogView::ShowNewLines() {
  // The view lays out every row each time rows are added, which takes time in proportion to
  // their number: about half a second at ten million. Once a layout is slow, new rows are added
  // at most once per layout_share_ times its length, so the window keeps most of its time for
  // the user and for taking the output in (which would otherwise wait, and hold up the
  // command), and the rows come a little later but always come.
  if (show_later_) return;
  if (model_.HasNewRows() && layout_ms_ >= slow_layout_ms_ && since_layout_.isValid()) {
    const qint64 wait = layout_share_ * std::max<qint64>(layout_ms_, 1) - since_layout_.elapsed();
    if (wait > 0) {
      // A view at its end follows the rows that come later, unless the user scrolls meanwhile
      // (the scroll range may change without them: a horizontal scroll bar that appears).
      show_later_ = true;
      const int value = verticalScrollBar()->value();
      QTimer::singleShot(wait, this, [this, value, at_end = AtEnd()] {
        show_later_ = false;
        if (at_end && verticalScrollBar()->value() == value) follow_end_ = true;
        ShowNewLines();
        if (std::exchange(fit_later_, false)) FitScrollWidth();
        emit NewLinesShown();
      });
      return;
    }
  }
  const bool at_end = AtEnd();
  // The new rows are laid out at the next turn of the event loop, together with any other
  // change made meanwhile (the scroll range at the end of a command): one pass over the rows.
  if (model_.Rebuild() && at_end) follow_end_ = true;
}

void LogView::doItemsLayout() {
  QElapsedTimer timer;
  timer.start();
  QListView::doItemsLayout();
  layout_ms_ = timer.elapsed();
  since_layout_.start();
}

void LogView::updateGeometries() {
  QListView::updateGeometries();
  // Called once the rows have their places, so the end is where the last row now is.
  if (follow_end_) {
    follow_end_ = false;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  }
}

void LogView::SetFiltered(bool filtered) {
  if (filtered == model_.Filtered()) return;
  // The user's place, by log line: rows change numbers when the filter changes. Rows added
  // since the last layout have no place yet; they get it first.
  executeDelayedItemsLayout();
  const bool at_end = AtEnd();
  std::optional<std::size_t> top_line;
  if (QModelIndex top = indexAt(viewport()->rect().topLeft()); top.isValid()) {
    top_line = model_.LogIndex(top.row());
  }
  std::optional<std::size_t> focused_line;
  if (currentIndex().isValid()) focused_line = model_.LogIndex(currentIndex().row());
  std::vector<std::pair<std::size_t, std::size_t>> selected_lines;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    selected_lines.emplace_back(model_.LogIndex(range.top()), model_.LogIndex(range.bottom()));
  }

  model_.SetFiltered(filtered);

  // A range of lines maps to one range of rows, less the lines the new state leaves out.
  QItemSelection selection;
  for (const auto& [first, last] : selected_lines) {
    const int top = model_.RowAtOrAfter(first);
    const int bottom = model_.RowAtOrAfter(last + 1) - 1;
    if (top <= bottom) selection.select(model_.index(top, 0), model_.index(bottom, 0));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (focused_line) {
    const int row = model_.RowAtOrAfter(*focused_line);
    if (row < model_.rowCount() && model_.LogIndex(row) == *focused_line) {
      selectionModel()->setCurrentIndex(model_.index(row, 0), QItemSelectionModel::NoUpdate);
    }
  }
  if (at_end) {
    scrollToBottom();
  } else if (top_line && model_.RowAtOrAfter(*top_line) < model_.rowCount()) {
    scrollTo(model_.index(model_.RowAtOrAfter(*top_line), 0), QAbstractItemView::PositionAtTop);
  }
}

void LogView::FitScrollWidth() {
  // The lines still waiting count too, once they are shown.
  if (show_later_) fit_later_ = true;
  scroll_width_ = model_.WidestShownLine() + kScrollMargin;
  ApplyRowSize();
}

void LogView::ClearScrollWidth() {
  scroll_width_ = 0;
  ApplyRowSize();
}

void LogView::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FollowFont();
}

void LogView::FollowFont() {
  const QFontMetrics metrics(font());
  const QFontMetricsF exact(font());
  const qreal char_width = exact.horizontalAdvance(QLatin1Char('M'));
  // Font databases do not always say that a monospaced font is one; equal advances do.
  const bool fixed_pitch = QFontInfo(font()).fixedPitch() ||
                           std::all_of(kPitchProbe.begin(), kPitchProbe.end(), [&](char c) {
                             return exact.horizontalAdvance(QLatin1Char(c)) == char_width;
                           });
  if (fixed_pitch) {
    // Measuring a million lines one by one is too slow: in a fixed-pitch font a plain line's
    // width is arithmetic, and only the rare other line is measured.
    model_.SetMeasure([metrics, char_width](std::string_view text) {
      if (IsPlainAscii(text)) return qRound(static_cast<qreal>(text.size()) * char_width);
      return metrics.horizontalAdvance(ToQt(text));
    });
  } else {
    model_.SetMeasure(
        [metrics](std::string_view text) { return metrics.horizontalAdvance(ToQt(text)); });
  }
  ApplyRowSize();
}

void LogView::ApplyRowSize() {
  // Every row is one line of text high; the width is the scroll range, and a row is never
  // narrower than the view.
  model_.SetRowSize(QSize(scroll_width_, QFontMetrics(font()).height() + 2));
}

}  // namespace vantrel
