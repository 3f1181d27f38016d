/*
 * Paints a log model's rows as a one-column list whose vertical scroll bar counts rows, not
 * pixels: its value is the row at the top of the viewport. Places are worked out from that row, by
 * multiplication when rows are one line high, and by adding up the delegate's heights when they
 * wrap, which stops once the view is filled, so a long log costs no more than a short one. Changes
 * to the rows, font, margin or wrapping go through updateGeometries, which sets both scroll ranges
 * and keeps a view at its end there. The model resets when its row set changes, so the user's
 * place is carried across by log line.
 */
#include "ui/log/LogView.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelection>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TimeText.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"

namespace vantrel {
namespace {

// Room left right of the widest line.
constexpr int kScrollMargin = 10;
// Characters of very different widths in a proportional font.
constexpr std::string_view kPitchProbe = "iMW.1 _";
// How far one step of the horizontal scroll bar (an arrow key) moves.
constexpr int kSidewaysStep = 20;

// True when every byte is a printable ASCII character: in a fixed-pitch font such a line is its
// length times one character wide.
bool IsPlainAscii(std::string_view text) {
  // A byte of a multi-byte UTF-8 character fails whether char is signed (it is below 0x20) or not
  // (it is above 0x7e). Tabs and other control characters fail too; an empty text passes.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// a / b rounded towards minus infinity: rows above the view have negative places.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// The model comes first, as the later steps read it. FollowFont is called outright because setting
// a font equal to the present one sends no font change, and the line height and the model's
// measure must be set in any case.
LogView::LogView(LogModel& model, QWidget* parent) : QAbstractItemView(parent), model_(model) {
  setModel(&model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFont(DefaultLogFont());
  FollowFont();
}

int LogView::TopRow() const { return verticalScrollBar()->value(); }

// Also true when all rows fit, since the range is then 0 to 0: a log that starts out short follows
// its new lines from the first one that overflows.
bool LogView::AtEnd() const {
  const QScrollBar* bar = verticalScrollBar();
  return bar->value() >= bar->maximum();
}

void LogView::ShowNewLines() {
  // The new rows only lengthen the scroll range (rowsInserted): a view at its end follows them.
  model_.Rebuild();
}

// Measuring and painting both start from this option, so a row is painted at the height it was
// given. The width is what wrapped text is laid out in; the top and height are filled in per row
// by paintEvent.
QStyleOptionViewItem LogView::RowOption() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  if (wrap_) option.features |= QStyleOptionViewItem::WrapText;
  option.rect = QRect(MarginWidth() - horizontalOffset(), 0, RowWidth(), line_height_);
  return option;
}

int LogView::RowHeight(int row) const { return wrap_ ? RowHeight(row, RowOption()) : line_height_; }

// Loops build the option once and pass it in. A row is at least line_height_ high, whatever the
// delegate answers, so loops that add up heights always advance.
int LogView::RowHeight(int row, const QStyleOptionViewItem& option) const {
  if (!wrap_) return line_height_;
  return std::max(line_height_, itemDelegate()->sizeHint(option, model_.index(row, 0)).height());
}

// The row's top in viewport pixels. Without wrapping, with top row 100 and lines of 18 pixels, row
// 103 is at 54 and row 98 at -36. With wrapping, the sum is exact for rows in view; past the
// bottom edge, the remaining rows count as one line each, which still gives a place below the
// view. Rows above the top are estimated the same way.
int LogView::RowY(int row) const {
  const int top = TopRow();
  if (!wrap_ || row <= top) return (row - top) * line_height_;
  const QStyleOptionViewItem option = RowOption();
  const int height = viewport()->height();
  int y = 0;
  int at = top;
  for (; at < row && y <= height; ++at) y += RowHeight(at, option);
  return y + (row - at) * line_height_;
}

// The reverse of RowY. Returns the row count for a place below the last row, and may return a
// negative row for one above the first, so callers check both bounds. With lines of 18 pixels, y =
// -1 gives the row just above the top one, where plain division would give the top row itself.
int LogView::RowAtY(int y) const {
  const int top = TopRow();
  const int rows = model_.rowCount();
  if (!wrap_ || y < 0) return std::min(rows, top + FloorDiv(y, line_height_));
  const QStyleOptionViewItem option = RowOption();
  int bottom = 0;
  for (int row = top; row < rows; ++row) {
    bottom += RowHeight(row, option);
    if (y < bottom) return row;
  }
  return rows;
}

// The top row that puts `row` whole at the bottom of the view: 100 pixels hold 5 lines of 18, so
// row 20 gives 16. Without wrapping the result can be negative for an early row, which the callers
// or the scroll bar's range bound. With wrapping, a row taller than the view becomes the top row
// itself.
int LogView::TopForBottom(int row) const {
  const int height = viewport()->height();
  if (!wrap_) return row - std::max(1, height / line_height_) + 1;
  const QStyleOptionViewItem option = RowOption();
  int used = RowHeight(row, option);
  int top = row;
  while (top > 0) {
    const int above = RowHeight(top - 1, option);
    if (used + above > height) break;
    used += above;
    --top;
  }
  return top;
}

// With 5 whole lines in view, row 20 gives top row 18. With wrapping, half of the row's own height
// is counted, then whole rows above it until half the view is filled, so the row may sit lower
// than the middle by part of a row.
int LogView::TopForCenter(int row) const {
  const int height = viewport()->height();
  if (!wrap_) return row - std::max(1, height / line_height_) / 2;
  const QStyleOptionViewItem option = RowOption();
  int used = RowHeight(row, option) / 2;
  int top = row;
  while (top > 0 && used < height / 2) used += RowHeight(--top, option);
  return top;
}

// The space for the times, 0 when they are off, which paintEvent also takes as the sign to draw
// none. It stays put when the rows scroll sideways.
int LogView::MarginWidth() const {
  if (!times_) return 0;
  return QFontMetrics(font()).horizontalAdvance(QStringLiteral("0:00:00.0")) + 8;
}

// At least the room in view, so that a selected short line is highlighted across it. A wrapped row
// is exactly that wide, as there is then no sideways scrolling.
int LogView::RowWidth() const {
  const int room = viewport()->width() - MarginWidth();
  return wrap_ ? room : std::max(scroll_width_, room);
}

QRect LogView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != &model_) return {};
  const int row = index.row();
  return QRect(MarginWidth() - horizontalOffset(), RowY(row), RowWidth(), RowHeight(row));
}

// Only the height of the point counts: a click on a time, or right of a short text, hits the row.
QModelIndex LogView::indexAt(const QPoint& point) const {
  if (point.y() < 0) return {};
  const int row = RowAtY(point.y());
  return row >= 0 && row < model_.rowCount() ? model_.index(row, 0) : QModelIndex();
}

void LogView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  int top = TopRow();
  switch (hint) {
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = TopForBottom(row);
      break;
    case PositionAtCenter:
      top = TopForCenter(row);
      break;
    case EnsureVisible:
      if (row < top) {
        // A row already wholly in view moves nothing. In a view of 100 pixels with lines of 18 and
        // top row 10, row 14 ends at 90 and stays; row 15 ends at 108, so the top becomes 11, the
        // least move that shows it.
        top = row;
      } else if (RowY(row) + RowHeight(row) > viewport()->height()) {
        top = std::max(TopForBottom(row), std::min(row, top));
      }
      break;
  }
  // The scroll bar bounds the value to its range, so a top before the first row or past the last
  // full view needs no check here.
  verticalScrollBar()->setValue(top);
  // Placed on purpose (a line chosen elsewhere): its start is what the user looks for.
  if (hint != EnsureVisible) horizontalScrollBar()->setValue(0);
}

QModelIndex LogView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  const int rows = model_.rowCount();
  if (rows == 0) return {};
  // With no focused row, -1 makes a step down land on row 0; the clamp at the end does the same
  // for a page up.
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // One line less than a full view, so that a line of the old page stays in sight: 5 lines give a
  // step of 4. Wrapped rows are counted as one line each.
  const int page = std::max(1, viewport()->height() / line_height_ - 1);
  int row = current;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      row = current < 0 ? 0 : current - 1;
      break;
    case MoveDown:
    case MoveNext:
      row = current + 1;
      break;
    case MovePageUp:
      row = current - page;
      break;
    case MovePageDown:
      row = current < 0 ? page : current + page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight: {
      // The rows are one column: sideways is a scroll.
      QScrollBar* bar = horizontalScrollBar();
      bar->setValue(bar->value() + (action == MoveLeft ? -1 : 1) * bar->singleStep());
      return currentIndex();
    }
  }
  // The clamp needs at least one row, which the early return for an empty model ensures.
  return model_.index(std::clamp(row, 0, rows - 1), 0);
}

int LogView::horizontalOffset() const { return horizontalScrollBar()->value(); }

// In pixels as if each row were one line high; with wrapping it is not a true distance.
int LogView::verticalOffset() const { return TopRow() * line_height_; }

void LogView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  const int rows = model_.rowCount();
  // A drag that leaves the view gives places above or below it, which become rows out of sight and
  // are then bounded to the model.
  const int first = std::max(0, RowAtY(area.top()));
  const int last = std::min(rows - 1, RowAtY(area.bottom()));
  QItemSelection selection;
  if (first <= last) selection.select(model_.index(first, 0), model_.index(last, 0));
  // Done even with an empty selection: a click below the last row must still let a clearing
  // command clear.
  selectionModel()->select(selection, command);
}

QRegion LogView::visualRegionForSelection(const QItemSelection& selection) const {
  // Only the rows in view matter to a repaint.
  const int top = TopRow();
  const int bottom = std::min(model_.rowCount() - 1, RowAtY(viewport()->height()));
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first > last) continue;
    const int y = RowY(first);
    // The rows of a range are adjacent, so one rectangle covers them, margin included.
    region += QRect(0, y, viewport()->width(), RowY(last) + RowHeight(last) - y);
  }
  return region;
}

void LogView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const QStyleOptionViewItem option = RowOption();
  const int rows = model_.rowCount();
  const int margin = MarginWidth();
  const QModelIndex current = currentIndex();
  const bool focused = hasFocus() || viewport()->hasFocus();
  const QItemSelectionModel* selected = selectionModel();
  const QColor time_colour = palette().color(QPalette::PlaceholderText);
  // Starts at the top row even when only a lower strip needs painting, because a row's place is
  // the sum of the heights before it; rows that end above the strip are measured but not drawn.
  for (int row = TopRow(), y = 0; row < rows && y <= area.bottom(); ++row) {
    const int height = RowHeight(row, option);
    if (y + height > area.top()) {
      const QModelIndex index = model_.index(row, 0);
      QStyleOptionViewItem item = option;
      item.rect.moveTop(y);
      item.rect.setHeight(height);
      if (selected->isSelected(index)) item.state |= QStyle::State_Selected;
      if (focused && index == current) item.state |= QStyle::State_HasFocus;
      painter.save();
      // A row scrolled sideways begins left of the margin, so without the clip its text would run
      // through the times.
      painter.setClipRect(QRect(margin, y, viewport()->width() - margin, height));
      itemDelegate()->paint(&painter, item, index);
      painter.restore();
      if (margin > 0) {
        // Times are kept by log line, and a filtered row's number differs from its line's. A line
        // without a time leaves its margin blank.
        const std::optional<std::uint32_t> ms = model_.Log().TimeOf(model_.LogIndex(row));
        if (ms) {
          painter.setPen(time_colour);
          painter.setFont(font());
          // One line high, so that the time stands beside the first line of a wrapped row.
          painter.drawText(QRect(0, y, margin - 4, line_height_), Qt::AlignRight | Qt::AlignVCenter,
                           ToQt(LineTimeText(*ms)));
        }
      }
    }
    y += height;
  }
}

void LogView::updateGeometries() {
  // A view at its end stays there, whatever changed the range: new rows, a narrower window, a
  // horizontal scroll bar that came.
  QScrollBar* vertical = verticalScrollBar();
  // Read before setRange: a longer range would make a view at its end look as if it were not.
  const bool at_end = AtEnd();
  const int rows = model_.rowCount();
  const int full = std::max(1, viewport()->height() / line_height_);
  // The last top row that still fills the view: 1000 rows with 5 in view give 995. Going further
  // would leave blank space below the last row.
  const int last_top = rows == 0 ? 0 : std::max(0, wrap_ ? TopForBottom(rows - 1) : rows - full);
  vertical->setRange(0, last_top);
  vertical->setPageStep(full);
  vertical->setSingleStep(1);
  if (at_end) vertical->setValue(last_top);
  QScrollBar* sideways = horizontalScrollBar();
  const int room = viewport()->width() - MarginWidth();
  // The part of the widest line that does not fit: a width of 900 in a room of 600 scrolls from 0
  // to 300.
  sideways->setRange(0, wrap_ ? 0 : std::max(0, scroll_width_ - room));
  sideways->setPageStep(std::max(1, room));
  sideways->setSingleStep(kSidewaysStep);
  QAbstractItemView::updateGeometries();
}

void LogView::scrollContentsBy(int dx, int dy) {
  (void)dx;
  (void)dy;
  // Scrolled by rows, which may differ in height: the rows in view are painted again.
  viewport()->update();
}

void LogView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  updateGeometries();
  viewport()->update();
}

void LogView::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                          const QList<int>& roles) {
  QAbstractItemView::dataChanged(top_left, bottom_right, roles);
  // A changed line may wrap to another height.
  if (wrap_) updateGeometries();
  viewport()->update();
}

// `change` may reset the model, which drops the selection and the focused row, so all is read as
// log lines before it and turned back into rows after it.
void LogView::KeepPlace(const std::function<void()>& change) {
  // The user's place, by log line: rows change numbers when the row set changes.
  const bool at_end = AtEnd();
  std::optional<std::size_t> top_line;
  // LogIndex needs an existing row, and an empty model has none at the top.
  if (TopRow() < model_.rowCount()) top_line = model_.LogIndex(TopRow());
  std::optional<std::size_t> focused_line;
  if (currentIndex().isValid()) focused_line = model_.LogIndex(currentIndex().row());
  std::vector<std::pair<std::size_t, std::size_t>> selected_lines;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    selected_lines.emplace_back(model_.LogIndex(range.top()), model_.LogIndex(range.bottom()));
  }

  change();

  // A range of lines maps to one range of rows, less the lines the new set leaves out.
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
      // NoUpdate moves the focus without touching the selection just restored. A focused line that
      // is no longer shown is not replaced by a neighbour.
      selectionModel()->setCurrentIndex(model_.index(row, 0), QItemSelectionModel::NoUpdate);
    }
  }
  // The range must fit the new rows before a value is set, or the old range would cut it off. The
  // scroll place comes after the focus, since making a row current can itself scroll to it.
  updateGeometries();
  if (at_end) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  } else if (top_line) {
    // If the old top line is hidden now, the next shown line takes its place.
    verticalScrollBar()->setValue(model_.RowAtOrAfter(*top_line));
  }
  viewport()->update();
}

void LogView::SetFiltered(bool filtered) {
  // An unchanged setting is skipped: the page sets both toggles whenever one of them changes, and
  // a needless pass would rebuild the selection for nothing.
  if (filtered != model_.Filtered()) KeepPlace([&] { model_.SetFiltered(filtered); });
}

void LogView::SetErrorsOnly(bool errors_only) {
  if (errors_only != model_.ErrorsOnly()) KeepPlace([&] { model_.SetErrorsOnly(errors_only); });
}

void LogView::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  // Wrapping changes heights but not row numbers, so the top row's number is enough to keep the
  // place. Both values are read before the new heights change the range.
  const int top = TopRow();
  const bool at_end = AtEnd();
  wrap_ = wrap;
  updateGeometries();
  verticalScrollBar()->setValue(at_end ? verticalScrollBar()->maximum() : top);
  viewport()->update();
}

void LogView::SetTimes(bool times) {
  if (times == times_) return;
  times_ = times;
  // The margin takes room from the rows, so the sideways range changes, and wrapped rows may
  // change height.
  updateGeometries();
  viewport()->update();
}

void LogView::FitScrollWidth() {
  // New rows and a new font do not update this width by themselves: the range follows the widest
  // line at the next call, which is why the page calls for it after setting a font.
  scroll_width_ = model_.WidestShownLine() + kScrollMargin;
  updateGeometries();
  viewport()->update();
}

void LogView::ClearScrollWidth() {
  scroll_width_ = 0;
  updateGeometries();
}

void LogView::changeEvent(QEvent* event) {
  QAbstractItemView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FollowFont();
}

// Gives the model a new measure, with which it measures all its lines again, then sets the row
// height. That height is kept at 1 or more because row places are found by dividing by it.
void LogView::FollowFont() {
  const QFontMetrics metrics(font());
  const QFontMetricsF exact(font());
  // The advance is kept as a fraction, as a rounding error would grow with the line: at 7.8
  // pixels, 1000 characters are 7800 wide, but 8000 if each were rounded to 8.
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
      // Bytes equal characters only in plain ASCII; other texts are decoded and measured. The
      // metrics and the width are captured by value, as the model goes on using the measure after
      // this method returns.
      if (IsPlainAscii(text)) return qRound(static_cast<qreal>(text.size()) * char_width);
      return metrics.horizontalAdvance(ToQt(text));
    });
  } else {
    model_.SetMeasure(
        [metrics](std::string_view text) { return metrics.horizontalAdvance(ToQt(text)); });
  }
  // Every row is one line of text high.
  line_height_ = std::max(1, metrics.height() + 2);
  updateGeometries();
  viewport()->update();
}

}  // namespace vantrel
