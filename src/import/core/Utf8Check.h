#pragma once

#include <QtGlobal>

// Whether a whole import file is well-formed UTF-8, which decides how every
// field of it is read. Every file is checked before it is read, so the check
// goes in blocks: sixteen bytes of ASCII a step (SSE2), or thirty-two bytes
// of any text a step by table lookups where Processor::avx2Blocks() says so.
namespace Utf8Check {

// Controls count as well-formed; stops at the first byte that is not.
bool wellFormed(const char* data, qsizetype size);

// Whether every byte is ASCII (below 0x80).
bool isAscii(const char* data, qsizetype size);

// The length of the well-formed multi-byte sequence that begins at p, a
// byte of 0x80 or above before end: 2 to 4, or 0 when it begins none
// (a stray byte: a continuation alone, a sequence cut short, an overlong
// form, a surrogate, beyond U+10FFFF).
inline int sequenceLength(const uchar* p, const uchar* end)
{
    const auto follows = [](uchar b) { return (b & 0xC0) == 0x80; };
    const uchar c = *p;
    if (c >= 0xC2 && c <= 0xDF)
        return end - p >= 2 && follows(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // E0 has no overlong forms, ED no surrogates.
        const uchar low = c == 0xE0 ? 0xA0 : 0x80;
        const uchar high = c == 0xED ? 0x9F : 0xBF;
        return end - p >= 3 && p[1] >= low && p[1] <= high && follows(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 has no overlong forms, F4 nothing beyond U+10FFFF.
        const uchar low = c == 0xF0 ? 0x90 : 0x80;
        const uchar high = c == 0xF4 ? 0x8F : 0xBF;
        return end - p >= 4 && p[1] >= low && p[1] <= high && follows(p[2]) && follows(p[3]) ? 4 : 0;
    }
    return 0;
}

}  // namespace Utf8Check
