/*
 * Measures how far two colours stand apart by their relative luminance, and shifts a text colour
 * until it can be read on its ground. The problem red goes through the same path with the
 * palette's window colour.
 */
#include "ui/widgets/Colours.h"

#include <QPalette>
#include <QString>
#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// Undoes the sRGB gamma of each channel before weighting, giving 0 for black and 1 for white.
double Luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

}  // namespace

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(QColor foreground, const QColor& background) {
  // Around 0.18 black and white contrast about equally: black gives 0.23 / 0.05 = 4.6, white 1.05
  // / 0.23 = 4.57.
  const QColor target = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  // Ten steps bound the loop; by then under 6% of the original colour is left.
  for (int step = 0; step < 10 && Contrast(foreground, background) < kMinContrast; ++step) {
    foreground = QColor::fromRgbF(foreground.redF() * 0.75f + target.redF() * 0.25f,
                                  foreground.greenF() * 0.75f + target.greenF() * 0.25f,
                                  foreground.blueF() * 0.75f + target.blueF() * 0.25f);
  }
  return foreground;
}

QColor ProblemTextColour(const QPalette& palette) {
  return Readable(QColor(0xc6, 0x28, 0x28), palette.color(QPalette::Window));
}

QString ProblemTextStyle(const QPalette& palette) {
  return QStringLiteral("color: %1").arg(ProblemTextColour(palette).name());
}

}  // namespace vantrel
