#include "text/Windows1252.h"

#include "platform/NamedCharset.h"

#include <QSet>
#include <QtAlgorithms>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// The UTF-8 of the characters of 0x80-0xFF: two bytes, or three for most of
// 0x80-0x9F.
struct Utf8Char {
    char bytes[3];
    char size;
};

constexpr Utf8Char utf8Of(char16_t u)
{
    if (u < 0x800)
        return {{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0}, 2};
    return {{char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}, 3};
}

struct HighTable {
    Utf8Char of[128];
    constexpr HighTable() : of{}
    {
        for (int b = 0x80; b <= 0xFF; ++b)
            of[b - 0x80] = utf8Of(b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b));
    }
};
constexpr HighTable kHigh;

// One pass over the bytes, in steps of sixteen bytes of ASCII: with Write,
// their UTF-8 is written from out on; either way its length is returned.
// out may lie in the same memory as the bytes, as long as the UTF-8 ends
// where the bytes end: each byte is then read before its place is written.
template <bool Write>
qsizetype pass(const uchar* p, const uchar* const end, char* const out, KeptRun kept)
{
    const qsizetype size = end - p;
    char* d = out;
    qsizetype grown = 0;  // the bytes the UTF-8 has beyond them, when not written
    while (p < end) {
#ifdef __SSE2__
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int high = _mm_movemask_epi8(v);
            const int ascii = high ? qCountTrailingZeroBits(uint(high)) : 16;
            if constexpr (Write) {
                // The step is stored whole, its bytes after the ASCII to be
                // written over, where that covers no byte not yet read: in
                // other memory (the UTF-8 has room for them), or sixteen
                // bytes or more behind them.
                if (ascii == 16 || quintptr(p) - quintptr(d) >= 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
                else
                    memmove(d, p, size_t(ascii));
                d += ascii;
            }
            p += ascii;
            if (high)
                break;
        }
#endif
        while (p < end && *p < 0x80) {
            if constexpr (Write)
                *d++ = char(*p);
            ++p;
        }
        if (p == end)
            break;
        if (const int run = kept ? kept(p, end) : 0) {
            if constexpr (Write) {
                memmove(d, p, size_t(run));
                d += run;
            }
            p += run;
            continue;
        }
        const Utf8Char c = kHigh.of[*p++ - 0x80];
        if constexpr (Write) {
            d[0] = c.bytes[0];
            d[1] = c.bytes[1];
            if (c.size == 3)
                d[2] = c.bytes[2];
            d += c.size;
        } else {
            grown += c.size - 1;
        }
    }
    return Write ? d - out : size + grown;
}

}  // namespace

qsizetype utf8Size(QByteArrayView bytes, KeptRun kept)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    return pass<false>(p, p + bytes.size(), nullptr, kept);
}

void writeUtf8(QByteArrayView bytes, char* out, KeptRun kept)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    pass<true>(p, p + bytes.size(), out, kept);
}

QByteArray toUtf8(QByteArrayView bytes, KeptRun kept)
{
    QByteArray out(utf8Size(bytes, kept), Qt::Uninitialized);
    writeUtf8(bytes, out.data(), kept);
    return out;
}

bool isLabel(QByteArrayView name)
{
    // The names ICU, glibc's iconv and Qt give the three sets, Java's and the
    // WHATWG Encoding Standard's labels, each as the converters compare them.
    static const QSet<QByteArray> labels = [] {
        const char* const names[] = {
            // ISO-8859-1
            "ISO-8859-1", "ISO_8859-1", "ISO_8859-1:1987", "ISO8859-1", "ISO88591", "8859_1", "latin1", "l1",
            "IBM819", "cp819", "819", "csISOLatin1", "iso-ir-100", "OSF00010001",
            // US-ASCII
            "US-ASCII", "ASCII", "us", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ANSI_X3.4", "ISO_646.irv:1991",
            "iso_646.irv:1983", "ISO646-US", "646", "csASCII", "iso-ir-6", "IBM367", "cp367", "ascii7",
            "windows-20127", "OSF00010020",
            // windows-1252
            "windows-1252", "cp1252", "x-cp1252", "ms-ansi", "ibm-5348", "ibm-5348_P100-1997", "ibm-1252"};
        QSet<QByteArray> set;
        for (const char* n : names)
            set.insert(NamedCharset::comparableName(n));
        return set;
    }();
    const QByteArray comparable = NamedCharset::comparableName(name);
    return !comparable.isEmpty() && labels.contains(comparable);
}

}  // namespace Windows1252
