#include "ui/log/LogDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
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
                    std::optional<std::size_t> current, const RowColours& row,
                    std::span<const std::size_t> breaks, int row_height) {
  // The places where the style or the highlighting may change, or the text wraps.
  std::vector<std::size_t> cuts{0, text.size()};
  cuts.insert(cuts.end(), breaks.begin(), breaks.end());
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
  const bool wrapping = !breaks.empty() && row_height > 0;
  const int height = wrapping ? row_height : rect.height();
  qreal x = rect.left();
  int y = rect.top();
  std::size_t next_break = 0;
  std::size_t match = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const std::size_t from = cuts[i], to = cuts[i + 1];
    if (wrapping && next_break < breaks.size() && breaks[next_break] == from) {
      ++next_break;
      x = rect.left();
      y += row_height;
      if (y > rect.bottom()) break;
    }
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
    const QRectF area(x, y, width, height);
    if (colours.background.isValid()) painter.fillRect(area, colours.background);
    painter.setFont(stretch_font);
    painter.setPen(colours.foreground);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
    x += width;
    // Beyond the right end nothing shows, until the next text row of a wrapped line.
    if (x > rect.right()) {
      if (!wrapping || next_break >= breaks.size()) break;
      i = static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), breaks[next_break]) -
                                   cuts.begin()) -
          1;
    }
  }
  painter.restore();
}

namespace {

// The length of the UTF-8 sequence that starts with `lead`: 1 for a byte that starts none, so
// that an invalid byte is one character, as it is shown.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsPlainAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

std::vector<std::size_t> WrapBreaks(std::string_view text, const QFont& font, int width) {
  std::vector<std::size_t> breaks;
  if (width <= 0) return breaks;
  const QFontMetricsF metrics(font);
  const qreal char_width = metrics.horizontalAdvance(QLatin1Char('M'));
  if (QFontInfo(font).fixedPitch() && char_width > 0 && IsPlainAsciiText(text)) {
    // In a fixed-pitch font a plain line wraps every so many characters.
    const auto columns = std::max<std::size_t>(1, static_cast<std::size_t>(width / char_width));
    for (std::size_t at = columns; at < text.size() && breaks.size() + 1 < kMaxWrapRows;
         at += columns) {
      breaks.push_back(at);
    }
    return breaks;
  }
  qreal x = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length =
        std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    const qreal advance = metrics.horizontalAdvance(ToQt(text.substr(at, length)));
    if (x > 0 && x + advance > width) {
      breaks.push_back(at);
      if (breaks.size() + 1 >= kMaxWrapRows) break;
      x = 0;
    }
    x += advance;
    at += length;
  }
  return breaks;
}

LogDelegate::LogDelegate(const LogModel& model, const LogFind* find, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), find_(find) {}

QRect LogDelegate::TextRect(const QStyleOptionViewItem& option) const {
  QStyleOptionViewItem item = option;
  item.rect.setLeft(option.rect.left() + kMarkGutter);
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  text_rect.adjust(margin, 0, -margin, 0);
  // Wrapped text rows start at the row's top, one text row apart.
  text_rect.setTop(option.rect.top());
  text_rect.setBottom(option.rect.bottom());
  return text_rect;
}

QSize LogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row_height = QFontMetrics(option.font).height() + 2;
  if (!option.features.testFlag(QStyleOptionViewItem::WrapText)) {
    return QSize(option.rect.width(), row_height);
  }
  // Set up as paint sets it up, so that the text gets the width it is drawn in.
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const std::vector<std::size_t> breaks =
      WrapBreaks(model_.Line(index.row()).text, item.font, TextRect(item).width());
  return QSize(option.rect.width(), static_cast<int>(breaks.size() + 1) * row_height);
}

void LogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The row's background and selection span the gutter too.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
  // Where the style would set the text, taken before the text is left out of the item, so that
  // the style draws the focus frame and the panel only.
  const QRect text_rect = TextRect(item);
  item.rect.setLeft(option.rect.left() + kMarkGutter);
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
  if (option.features.testFlag(QStyleOptionViewItem::WrapText)) {
    const std::vector<std::size_t> breaks = WrapBreaks(line.text, item.font, text_rect.width());
    DrawStyledText(*painter, text_rect, item.font, line.text, line.spans, matches_, current, row,
                   breaks, QFontMetrics(item.font).height() + 2);
  } else {
    DrawStyledText(*painter, text_rect, item.font, line.text, line.spans, matches_, current, row);
  }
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
