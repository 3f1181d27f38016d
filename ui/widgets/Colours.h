#pragma once

#include <QColor>

class QPalette;

// Colours that stay readable on whatever ground the palette gives, light or dark.
namespace vantrel {

// Text and its ground stand out from each other at least this much (the usual rule for text).
inline constexpr double kMinContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double Contrast(const QColor& a, const QColor& b);

// `foreground` moved towards black on a light ground, towards white on a dark one, in steps,
// until it stands out from `background` by kMinContrast.
QColor Readable(QColor foreground, const QColor& background);

// The red of a message that says something is wrong, readable on the palette's window ground.
QColor ProblemTextColour(const QPalette& palette);

// A style sheet that gives a label that red ("color: #rrggbb").
QString ProblemTextStyle(const QPalette& palette);

}  // namespace vantrel
