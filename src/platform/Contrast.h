#pragma once

#include <QColor>

// Contrast between a text colour and the colour behind it, as the web's
// accessibility guidelines measure it (1:1 to 21:1; body text wants 4.5:1).
namespace Contrast {

constexpr double kBodyText = 4.5;

// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminance(const QColor& colour);
double ratio(const QColor& a, const QColor& b);

// A softer shade of text for secondary lines: the colour between text and
// back nearest to back that still reaches minimum against back (text itself
// where even it does not).
QColor softened(const QColor& text, const QColor& back, double minimum = kBodyText);

}  // namespace Contrast
