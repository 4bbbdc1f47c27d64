/*
 * The scans and number readers are written by hand. Each search clamps its end to the text and a
 * negative start to 0. Numbers are read character by character from the start of a text, and the
 * digits kept go into an ASCII buffer that is converted once.
 */
#include "details/core/HtmlScan.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace htmlscan {

int findCI(QStringView s, const char* needle, int from, int to)
{
    const int len = int(std::strlen(needle));
    const int end = (to < 0 || to > s.size()) ? int(s.size()) : to;
    if (from < 0)
        from = 0;
    const char16_t first = char16_t(needle[0]);
    // The bound i + len <= end keeps the whole needle inside the range. Only the text side is
    // folded, so the needle must be lower case: "<pre" is found in "a<PRE>" at 1.
    for (int i = from; i + len <= end; ++i) {
        if (foldAscii(s[i].unicode()) != first)
            continue;
        int k = 1;
        while (k < len && foldAscii(s[i + k].unicode()) == char16_t(needle[k]))
            ++k;
        if (k == len)
            return i;
    }
    return -1;
}

int findChar(QStringView s, char16_t c, int from, int to)
{
    const int end = (to < 0 || to > s.size()) ? int(s.size()) : to;
    if (from < 0)
        from = 0;
    const QChar* data = s.data();
    for (int i = from; i < end; ++i) {
        if (data[i].unicode() == c)
            return i;
    }
    return -1;
}

static bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

double leadingNumber(QStringView s)
{
    int i = 0;
    const int n = int(s.size());
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Digits are collected into a short ASCII buffer; a very long run of
    // digits only changes the exponent, so the buffer stays small.
    QByteArray text;
    int digits = 0;
    int extraExponent = 0;
    // A 45-digit whole part keeps 40 digits and adds 5 to the exponent, so the magnitude stays
    // right.
    while (i < n && isDigit(s[i])) {
        if (digits < 40)
            text.append(char(s[i].unicode()));
        else
            ++extraExponent;
        ++digits;
        ++i;
    }
    int fraction = 0;
    if (i < n && s[i] == u'.') {
        int j = i + 1;
        QByteArray frac;
        while (j < n && isDigit(s[j])) {
            // Fraction digits past 40 are dropped; they lie beyond what a double holds.
            if (fraction < 40)
                frac.append(char(s[j].unicode()));
            ++fraction;
            ++j;
        }
        // A lone "." is not a number: ".5" reads 0.5, but "." reads 0.
        if (digits > 0 || fraction > 0) {
            text.append('.');
            text.append(frac);
            i = j;
        }
    }
    if (digits == 0 && fraction == 0)
        return 0.0;
    // An "e" counts only when a digit follows it, after an optional sign. "3e" reads 3, and
    // "1.5e-2x" reads 0.015.
    if (i + 1 < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        bool expNegative = false;
        if (s[j] == u'+' || s[j] == u'-') {
            expNegative = s[j] == u'-';
            ++j;
        }
        if (j < n && isDigit(s[j])) {
            long long e = 0;
            while (j < n && isDigit(s[j])) {
                // Exponent digits stop adding once past 100000, which is out of a double's range
                // either way.
                if (e < 100000)
                    e = e * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            extraExponent += int(expNegative ? -e : e);
        }
    }
    if (extraExponent != 0) {
        text.append('e');
        text.append(QByteArray::number(extraExponent));
    }
    // toDouble reads "." whatever the locale. It fails only when the exponent
    // is out of range; the mantissa keeps at most 40 digits on either side of
    // the point, so the exponent's sign tells which way.
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok)
        v = extraExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // Tracing "-12.5e2": the buffer becomes "12.5e2", which reads as 1250 and is then negated to
    // -1250.
    return negative ? -v : v;
}

int leadingHex(QStringView s)
{
    int v = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            break;
        // "1fz" reads 31, that is 1 * 16 + 15, and stops at the z.
        v = v * 16 + d;
    }
    return v;
}

} // namespace htmlscan
