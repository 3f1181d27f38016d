#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "output/AnsiText.h"
#include "ui/log/TextSearch.h"
#include "ui/widgets/Colours.h"

namespace vantrel {

class LogFind;
class LogModel;

// The colours a row is drawn with when its text says nothing else.
struct RowColours {
  QColor text;        // the palette's text colour, or the selection's
  QColor background;  // the view's base colour, or the selection's
};

// The colours of a stretch of text: its span's, with the row's where the span says nothing,
// swapped when inverse, and the foreground moved towards black or white until it stands out
// from the background (a terminal's yellow on white, blue on a dark ground). `background` is
// invalid where the row's own shows.
struct StretchColours {
  QColor foreground;
  QColor background;
};
StretchColours ColoursOf(const TextStyle& style, const RowColours& row);

// Draws `text` left to right from the left of `rect`, vertically centred: each stretch in its
// span's colours and style (`font` made bold, italic or underlined), matches on a yellow ground
// and the match numbered `current` on an orange one. With `breaks` (WrapBreaks) the text goes
// on at the left of the next text row, `row_height` lower, at each of them.
void DrawStyledText(QPainter& painter, const QRect& rect, const QFont& font, std::string_view text,
                    std::span<const StyleSpan> spans, std::span<const TextMatch> matches,
                    std::optional<std::size_t> current, const RowColours& row,
                    std::span<const std::size_t> breaks = {}, int row_height = 0);

// Where `text` wraps to a new text row in `width` pixels of `font`, as a terminal wraps: at the
// character that no longer fits, whatever it is. Byte offsets, ascending; empty when it fits.
// At most kMaxWrapRows rows: the rest of a longer line is not shown wrapped.
constexpr std::size_t kMaxWrapRows = 1000;
std::vector<std::size_t> WrapBreaks(std::string_view text, const QFont& font, int width);

// Draws the log's rows: the text in the colours and styles of its spans (16, 256 and 24-bit
// colours, bold, italic, underline, inverse), every match of the find bar's search on a yellow
// ground (the current one orange), and the mark of a located line in the gutter, coloured by
// its severity, as the plain view draws it.
class LogDelegate : public QStyledItemDelegate {
 public:
  // `find` (may be null) and `model` must outlive the delegate.
  LogDelegate(const LogModel& model, const LogFind* find, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // With QStyleOptionViewItem::WrapText, the height of the row's wrapped text at the option's
  // width; otherwise one text row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // Where the text of a row drawn with `option` goes, in the style's margins, right of the mark.
  QRect TextRect(const QStyleOptionViewItem& option) const;

  const LogModel& model_;
  const LogFind* find_;
  mutable std::vector<TextMatch> matches_;  // the row's matches, kept to spare an allocation
};

}  // namespace vantrel
