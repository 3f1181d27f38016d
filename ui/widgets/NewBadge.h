#pragma once

class QFont;
class QPainter;
class QPalette;
class QRect;

namespace vantrel {

// Draws the small "new" badge (a problem its command's last run did not report) at the right
// end of `rect`, vertically centred, in the palette's highlight colours; returns its width.
int DrawNewBadge(QPainter& painter, const QRect& rect, const QPalette& palette, const QFont& font);

}  // namespace vantrel
