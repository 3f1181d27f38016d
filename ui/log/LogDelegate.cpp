#include "ui/log/LogDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/log/LogFind.h"
#include "ui/log/LogView.h"
#include "ui/widgets/NewBadge.h"
#include "ui/widgets/QtText.h"

namespace vantrel {
namespace {

// Every row's text begins this far right, leaving room for the mark of a located line; the
// mark is narrower than that, and than the room the view leaves right of the widest line.
constexpr int kMarkGutter = 5;
constexpr int kMarkWidth = 3;

const QColor kMatchGround(0xff, 0xe0, 0x66);
const QColor kCurrentGround(0xff, 0x96, 0x32);

// The mark's colour for a severity: apart from the view's text colour in hue, so that it shows
// beside text of a light or a dark palette.
QColor MarkColour(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::kError:
      return QColor(0xe5, 0x39, 0x35);
    case ErrorSeverity::kWarning:
      return QColor(0xf5, 0xa6, 0x23);
    case ErrorSeverity::kNote:
      return QColor(0x42, 0x85, 0xf4);
    case ErrorSeverity::kNone:
      break;
  }
  return {};
}

QColor ToColour(const TextColour& colour) { return QColor(colour.red, colour.green, colour.blue); }

// The style of byte `at`: its span's, or plain.
const TextStyle& StyleAt(std::span<const StyleSpan> spans, std::size_t at) {
  static const TextStyle kPlain;
  const auto after =
      std::upper_bound(spans.begin(), spans.end(), at,
                       [](std::size_t n, const StyleSpan& s) { return n < s.start; });
  if (after == spans.begin()) return kPlain;
  const StyleSpan& span = *(after - 1);
  return at < std::size_t{span.start} + span.length ? span.style : kPlain;
}

}  // namespace

StretchColours ColoursOf(const TextStyle& style, const RowColours& row) {
  QColor foreground = style.foreground.is_default ? row.text : ToColour(style.foreground);
  QColor background = style.background.is_default ? QColor() : ToColour(style.background);
  if (style.inverse) {
    const QColor ground = background.isValid() ? background : row.background;
    background = foreground;
    foreground = ground;
  }
  // The row's own colours are the palette's, which stand out from each other already.
  if (style.foreground.is_default && !background.isValid()) return {foreground, background};
  return {Readable(foreground, background.isValid() ? background : row.background), background};
}

void DrawStyledText(QPainter& painter, const QRect& rect, const QFont& font, std::string_view text,
                    std::span<const StyleSpan> spans, std::span<const TextMatch> matches,
                    std::optional<std::size_t> current, const RowColours& row) {
  // The places where the style or the highlighting may change.
  std::vector<std::size_t> cuts{0, text.size()};
  for (const StyleSpan& span : spans) {
    cuts.push_back(std::min<std::size_t>(span.start, text.size()));
    cuts.push_back(std::min<std::size_t>(std::size_t{span.start} + span.length, text.size()));
  }
  for (const TextMatch& match : matches) {
    cuts.push_back(std::min<std::size_t>(match.start, text.size()));
    cuts.push_back(std::min<std::size_t>(std::size_t{match.start} + match.length, text.size()));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  qreal x = rect.left();
  std::size_t match = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const std::size_t from = cuts[i], to = cuts[i + 1];
    while (match < matches.size() &&
           std::size_t{matches[match].start} + matches[match].length <= from) {
      ++match;
    }
    const bool in_match = match < matches.size() && matches[match].start <= from;
    const TextStyle& style = StyleAt(spans, from);
    StretchColours colours = ColoursOf(style, row);
    if (in_match) {
      colours.background = current && *current == match ? kCurrentGround : kMatchGround;
      colours.foreground = Readable(colours.foreground, colours.background);
    }
    QFont stretch_font = font;
    stretch_font.setBold(style.bold || font.bold());
    stretch_font.setItalic(style.italic || font.italic());
    stretch_font.setUnderline(style.underline || font.underline());
    const QString piece = ToQt(text.substr(from, to - from));
    const qreal width = QFontMetricsF(stretch_font).horizontalAdvance(piece);
    const QRectF area(x, rect.top(), width, rect.height());
    if (colours.background.isValid()) painter.fillRect(area, colours.background);
    painter.setFont(stretch_font);
    painter.setPen(colours.foreground);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
    x += width;
    if (x > rect.right()) break;
  }
  painter.restore();
}

LogDelegate::LogDelegate(const LogModel& model, const LogFind* find, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), find_(find) {}

void LogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The row's background and selection span the gutter too.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
  item.rect.setLeft(option.rect.left() + kMarkGutter);
  // Where the style would set the text, taken before the text is left out of the item, so that
  // the style draws the focus frame and the panel only.
  QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  text_rect.adjust(margin, 0, -margin, 0);
  item.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const OutputLog::Line line = model_.Line(index.row());
  const QPalette::ColorGroup group =
      !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
      : option.state.testFlag(QStyle::State_Active) ? QPalette::Normal
                                                    : QPalette::Inactive;
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const RowColours row{
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text),
      option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base)};
  std::optional<std::size_t> current;
  if (find_) {
    find_->MatchesIn(line.text, matches_);
    current = find_->CurrentInLine(model_.LogIndex(index.row()));
  } else {
    matches_.clear();
  }
  DrawStyledText(*painter, text_rect, item.font, line.text, line.spans, matches_, current, row);
  if (line.error && line.error->Located() && index.data(LogModel::kNewRole).toBool()) {
    // At the right end of what is in view, wherever the row is scrolled to.
    QRect in_view = option.rect;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
      in_view.setRight(std::min(option.rect.right(), view->viewport()->width() - 1));
    }
    DrawNewBadge(*painter, in_view, option.palette, item.font);
  }

  const QVariant severity = index.data(LogModel::kSeverityRole);
  if (!severity.isValid()) return;
  const QRect mark(option.rect.left() + 1, option.rect.top() + 1, kMarkWidth,
                   std::max(1, option.rect.height() - 2));
  painter->fillRect(mark, MarkColour(static_cast<ErrorSeverity>(severity.toInt())));
}

}  // namespace vantrel
