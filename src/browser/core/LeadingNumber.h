#pragma once

#include <QString>

namespace browser {

// The decimal number at the start of a text (Text::Val): an optional sign,
// digits, an optional point and decimals. Whatever follows (a degree sign, a
// unit) is ignored; a text that does not begin with a number reads as 0.
double leadingNumber(const QString& text);

// The value of the first blank-separated word of a text ("10" of "10 miles").
double firstWordNumber(const QString& text);

// The general number form of the list and the position text: plain
// decimal notation, no exponent, no group separator, no trailing zeros
// after the point and no point for a whole value (2, 1.5, 30.5). A value
// that is not a number writes as 0; a negative zero as 0.
QString numberText(double value);

}  // namespace browser
