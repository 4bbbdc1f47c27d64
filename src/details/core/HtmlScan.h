#pragma once

// Small text helpers of the HTML renderer: bounded, case-insensitive
// searches and the reading of numbers out of tag and entity text. Every
// search takes an end index so that no pass ever reads past its range.

#include "platform/TextPrimitives.h"

#include <QString>
#include <QStringView>

namespace htmlscan {

// Tag names and entity words are ASCII, so ASCII folding is enough.
inline char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// First index i in [from, to) at which the lower-case ASCII `needle` starts
// and fits entirely before `to`, compared without regard to letter case;
// -1 when there is none. `to` < 0 means the end of s.
int findCI(QStringView s, const char* needle, int from, int to = -1);

// First index of c in [from, to); -1 when there is none.
int findChar(QStringView s, char16_t c, int from, int to = -1);

inline bool containsCI(QStringView s, const char* needle)
{
    return findCI(s, needle, 0) >= 0;
}

// The leading number of a text, as the program reads numbers: an optional
// "+" or "-", digits, an optional fraction and exponent. A text that does not
// begin with a number reads as 0.
double leadingNumber(QStringView s);

// A number made whole: truncated toward zero and clamped to Int32.
inline int wholeNumber(double v) { return Text::toWhole(v); }

// Leading hexadecimal digits (either case) of s; 0 when there are none.
int leadingHex(QStringView s);

} // namespace htmlscan
