/*
 * Draws a pill-shaped label at the right end of a row and reports how much width it used.
 */
#include "ui/widgets/NewBadge.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include "ui/widgets/Colours.h"

namespace vantrel {

int DrawNewBadge(QPainter& painter, const QRect& rect, const QPalette& palette, const QFont& font) {
  QFont small = font;
  small.setBold(true);
  // A font sized in pixels reports -1 here and keeps its size.
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.85);
  const QFontMetrics metrics(small);
  const QString text = QStringLiteral("new");
  const int height = std::min(rect.height() - 2, metrics.height() + 2);
  const int width = metrics.horizontalAdvance(text) + 10;
  const QRect badge(rect.right() - width - 2, rect.top() + (rect.height() - height) / 2, width,
                    height);
  const QColor ground = palette.color(QPalette::Highlight);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ground);
  painter.drawRoundedRect(badge, height / 2.0, height / 2.0);
  painter.setFont(small);
  painter.setPen(Readable(palette.color(QPalette::HighlightedText), ground));
  painter.drawText(badge, Qt::AlignCenter, text);
  painter.restore();
  // With a width of 30 and rect.right() at 199, the pill covers 167 to 196; the returned 34 covers
  // 166 to 199, gaps included.
  return width + 4;
}

}  // namespace vantrel
