#pragma once

#include "text/Windows1252.h"

#include <QtGlobal>

// The numeric character references of XML and HTML ("&#233;", "&#xE9;"), as
// every reader of outside text decodes them: the file readers over the bytes
// of a whole file, the page scraper over the fields it takes.
namespace CharacterReference {

// The number of a reference at p (just after its "&"): "#" and decimal
// digits, or "#x" (either case) and hexadecimal digits; -1 when no digit
// follows. len receives the number of units after the "&" up to the last
// digit; a number beyond U+10FFFF reads as 0x110000.
template <typename Unit>
inline qint32 number(const Unit* p, qsizetype n, qsizetype& len)
{
    if (n < 2 || p[0] != Unit('#'))
        return -1;
    const bool hex = p[1] == Unit('x') || p[1] == Unit('X');
    qsizetype i = hex ? 2 : 1;
    const qsizetype digits = i;
    quint32 v = 0;
    for (; i < n; ++i) {
        const auto c = quint32(p[i]);
        quint32 d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (v <= 0x10FFFF)  // once beyond, it stays beyond (and never overflows)
            v = v * (hex ? 16 : 10) + d;
    }
    if (i == digits)
        return -1;
    len = i;
    return qint32(qMin(v, quint32(0x110000)));
}

// Whether a reference's number names a character: not 0, not a surrogate,
// not beyond U+10FFFF.
inline bool namesCharacter(qint32 v)
{
    return v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

// The character a numeric reference at p (just after its "&") names, as the
// file readers read it: the digits end with ";" (XML's rule), and 128-159
// name windows-1252's characters, as for every reference the program reads
// (Windows1252::referencedCharacter). -1 when the text is no reference or
// names no character (0, a surrogate, beyond U+10FFFF): such a text stays as
// written. len receives the number of units after the "&" that the
// reference takes. Works on bytes and on UTF-16 units alike.
template <typename Unit>
inline qint32 numeric(const Unit* p, qsizetype n, qsizetype& len)
{
    qsizetype digitsEnd = 0;
    const qint32 v = number(p, n, digitsEnd);
    if (v < 0 || digitsEnd >= n || p[digitsEnd] != Unit(';') || !namesCharacter(v))
        return -1;
    len = digitsEnd + 1;
    return qint32(Windows1252::referencedCharacter(char32_t(v)));
}

// The same as numeric, as HTML reads a reference in a page's text: the
// reference ends after its digits and takes a ";" only right there; without
// one ("&#233 au lait", "Br&#252cke") the text that follows stays. A number
// that names no character still stays as written, so that no field takes a
// U+FFFD in its place.
template <typename Unit>
inline qint32 htmlNumeric(const Unit* p, qsizetype n, qsizetype& len)
{
    qsizetype digitsEnd = 0;
    const qint32 v = number(p, n, digitsEnd);
    if (v < 0 || !namesCharacter(v))
        return -1;
    len = digitsEnd < n && p[digitsEnd] == Unit(';') ? digitsEnd + 1 : digitsEnd;
    return qint32(Windows1252::referencedCharacter(char32_t(v)));
}

}  // namespace CharacterReference
