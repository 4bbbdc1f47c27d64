#pragma once

#include <QString>
#include <QStringView>

// The small text operations the parsers and scrapers are written with.
// Positions count characters (UTF-16 code units) from 1; 0 means "none".
// Every operation clamps its arguments instead of failing, and none copies
// more of the source than it returns.
namespace Text {

// Position of the first occurrence of find at or after start, compared
// without regard to case; 0 when there is none. A start below 1 counts as 1.
// An empty find is never found (so a scanning loop cannot stand still).
int InStr(int start, QStringView source, QStringView find);
inline int InStr(QStringView source, QStringView find) { return InStr(1, source, find); }

// length characters from position start (1-based). A start below 1 counts as
// 1; a length running past the end stops at the end; a negative length gives
// the empty text. The two-argument form takes the rest of the text.
QStringView MidView(QStringView text, int start, int length);
inline QString Mid(QStringView text, int start, int length)
{
    return MidView(text, start, length).toString();
}
QString Mid(QStringView text, int start);

// The first / last n characters; n below 0 gives "", n beyond the length the
// whole text.
QString Left(QStringView text, int n);
QString Right(QStringView text, int n);

// The leading number of a text: blanks before it are skipped, then an
// optional sign, digits with an optional "." and fraction, and an optional
// exponent ("1e3"). Whatever follows is ignored: "12abc" is 12, "08" is 8,
// "00Z" is 0; a text that does not begin with a number ("", "abc", "-") is 0.
// "." is the decimal point whatever the locale.
double Val(QStringView text);

// Val made whole: truncated towards zero and clamped to the Int32 range
// (so a huge or damaged number never overflows).
int ValInt(QStringView text);

// A double made whole the same way: truncated towards zero, clamped to the
// Int32 range, 0 for NaN.
int toWhole(double v);

}  // namespace Text
