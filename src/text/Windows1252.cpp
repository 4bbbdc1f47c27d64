#include "text/Windows1252.h"

namespace Windows1252 {

namespace {

// 0x80-0x9F; the five codes windows-1252 leaves free map to the same
// control codes as in ISO-8859-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t character(uchar b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : char16_t(b);
}

char32_t referencedCharacter(char32_t number)
{
    return (number >= 0x80 && number <= 0x9F) ? char32_t(character(uchar(number))) : number;
}

QString toUnicode(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes[i]);
        out[i] = (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : char16_t(b);
    }
    return s;
}

QByteArray toUtf8(QByteArrayView bytes)
{
    // ASCII stays one byte, 0xA0-0xFF take two, 0x80-0x9F two or three:
    // counted first, so that a large file gets exactly the room it needs.
    qsizetype size = 0;
    for (const char c : bytes) {
        const char16_t u = character(uchar(c));
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    QByteArray out(size, Qt::Uninitialized);
    char* d = out.data();
    for (const char c : bytes) {
        const char16_t u = character(uchar(c));
        if (u < 0x80) {
            *d++ = char(u);
        } else if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
        } else {
            *d++ = char(0xE0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool isLabel(QByteArrayView name)
{
    static const char* const labels[] = {
        "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819",
        "iso-8859-1", "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987",
        "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252"};
    const QByteArray lower = name.trimmed().toByteArray().toLower();
    for (const char* label : labels)
        if (lower == label)
            return true;
    return false;
}

}  // namespace Windows1252
