#include "platform/TextPrimitives.h"

#include <cmath>
#include <limits>

namespace Text {

int InStr(int start, QStringView source, QStringView find)
{
    if (find.isEmpty())
        return 0;
    // A start of 0 or below searches from the first character; a start past the end finds nothing.
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= source.size())
        return 0;
    const qsizetype at = source.indexOf(find, from, Qt::CaseInsensitive);
    // The 0-based index goes back to 1-based: "b" in "abc" is at index 1 and returns 2.
    return at < 0 ? 0 : int(at + 1);
}

QStringView MidView(QStringView text, int start, int length)
{
    if (length <= 0)
        return {};
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return {};
    // MidView("abcdef", 5, 10) takes from index 4 and clamps the count to 2, giving "ef".
    const qsizetype count = qMin<qsizetype>(length, text.size() - from);
    return text.mid(from, count);
}

QString Mid(QStringView text, int start)
{
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return {};
    return text.mid(from).toString();
}

QString Left(QStringView text, int n)
{
    if (n <= 0)
        return {};
    return text.left(qMin<qsizetype>(n, text.size())).toString();
}

QString Right(QStringView text, int n)
{
    if (n <= 0)
        return {};
    return text.right(qMin<qsizetype>(n, text.size())).toString();
}

namespace {

inline bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

}  // namespace

double Val(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype begin = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // digits counts both sides of the point, so ".5" is a number but "-." is not.
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it ("1e" is 1).
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    QStringView number = text.mid(begin, i - begin);
    // A leading '+' is dropped, so the span converts the same as it would without a sign.
    if (number.startsWith(u'+'))
        number = number.mid(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (ok)
        return v;
    // Only an exponent out of range gets here: keep its direction.
    const bool negative = number.startsWith(u'-');
    // The exponent's sign decides: "1e-999" ends as 0 and "-1e999" as minus infinity.
    const bool tiny = number.contains(u"e-", Qt::CaseInsensitive);
    if (tiny)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

int toWhole(double v)
{
    if (std::isnan(v))
        return 0;
    // The bounds are tested before the cast: 3e9 gives 2147483647 and -1e12 gives -2147483648.
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(v);  // truncates towards zero
}

int ValInt(QStringView text) { return toWhole(Val(text)); }

}  // namespace Text
