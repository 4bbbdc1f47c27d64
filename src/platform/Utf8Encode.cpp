#include "platform/Utf8Encode.h"

#include <QChar>
#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Utf8Encode {

namespace {

// Writes the character that starts with the non-ASCII unit at s, as
// QString::toUtf8 does, and steps s past the units it used.
inline char* writeWide(const char16_t*& s, const char16_t* end, char* o)
{
    const char16_t u = *s++;
    if (u < 0x800) {
        o[0] = char(0xC0 | (u >> 6));
        o[1] = char(0x80 | (u & 0x3F));
        return o + 2;
    }
    if (!QChar::isSurrogate(u)) {
        o[0] = char(0xE0 | (u >> 12));
        o[1] = char(0x80 | ((u >> 6) & 0x3F));
        o[2] = char(0x80 | (u & 0x3F));
        return o + 3;
    }
    if (QChar::isHighSurrogate(u) && s < end && QChar::isLowSurrogate(*s)) {
        const char32_t c = QChar::surrogateToUcs4(u, *s++);
        o[0] = char(0xF0 | (c >> 18));
        o[1] = char(0x80 | ((c >> 12) & 0x3F));
        o[2] = char(0x80 | ((c >> 6) & 0x3F));
        o[3] = char(0x80 | (c & 0x3F));
        return o + 4;
    }
    // A lone half of a pair; the unit after a lone high half is read anew.
    *o = '?';
    return o + 1;
}

}  // namespace

qsizetype write(QStringView text, char* out)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    char* o = out;
#ifdef __SSE2__
    // Sixteen units at a time: the narrowed bytes are stored whole, and only as
    // many are kept as there are ASCII units before the first other one. The
    // buffer has three bytes for each of the sixteen units still to come, so
    // the store stays inside it.
    const __m128i lift = _mm_set1_epi16(0x7F80);
    while (end - s >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
        // Units of 0x80 and above reach the sign bit once lifted by 0x7F80.
        const __m128i wide = _mm_packs_epi16(_mm_adds_epu16(a, lift), _mm_adds_epu16(b, lift));
        const uint mask = uint(_mm_movemask_epi8(wide));
        if (mask == 0) {
            s += 16;
            o += 16;
            continue;
        }
        const uint ascii = qCountTrailingZeroBits(mask);
        s += ascii;
        o += ascii;
        o = writeWide(s, end, o);
    }
#endif
    while (s < end) {
        if (*s < 0x80)
            *o++ = char(*s++);
        else
            o = writeWide(s, end, o);
    }
    return o - out;
}

}  // namespace Utf8Encode
