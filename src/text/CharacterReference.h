#pragma once

#include <QtGlobal>

// The numeric character references of XML and HTML ("&#233;", "&#xE9;"), as
// every reader of outside text decodes them: the file readers over the bytes
// of a whole file, the page scraper over the fields it takes.
namespace CharacterReference {

// The character a numeric reference at p (just after its "&") names: "#"
// and decimal digits, or "#x" (either case) and hexadecimal digits, then ";".
// -1 when the text is no reference or names no character (0, a surrogate,
// beyond U+10FFFF): such a text stays as written. len receives the number of
// units after the "&" that the reference takes. Works on bytes and on UTF-16
// units alike.
template <typename Unit>
inline qint32 numeric(const Unit* p, qsizetype n, qsizetype& len)
{
    if (n < 3 || p[0] != Unit('#'))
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
    if (i == digits || i >= n || p[i] != Unit(';'))
        return -1;
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return -1;
    len = i + 1;
    return qint32(v);
}

}  // namespace CharacterReference
