#include "import/core/TagScan.h"

#include "import/core/ImportText.h"
#include "platform/Processor.h"
#include "text/XML_Methods.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAGSCAN_WIDE 1
#endif

namespace TagScan {

namespace {

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Builds a + b (+ c) in buf; returns its length. Names are short.
qsizetype join(char* buf, qsizetype cap, const char* a, const char* b, const char* c = "")
{
    qsizetype n = 0;
    for (const char* part : {a, b, c}) {
        const qsizetype size = std::min(qsizetype(strlen(part)), cap - 1 - n);
        memcpy(buf + n, part, size_t(size));
        n += size;
    }
    buf[n] = 0;
    return n;
}

constexpr qsizetype kNameCap = 128;

// How far find looks place by place before it sets up the block search:
// candidates of a needle that begins with a mark ("<", "\""), bytes of one
// that begins with a letter (which memchr cannot take without regard to case).
constexpr int kFirstTries = 4;
constexpr qsizetype kFirstBytes = 24;

// join(buf, kNameCap, before, name, after) for a name whose length is known
// and ends of at most two bytes: one copy instead of three length counts
// and three copies, for every tag looked up.
inline qsizetype wrap(char* buf, const char* before, const char* name, qsizetype nameSize, const char* after)
{
    const qsizetype b = before[0] ? (before[1] ? 2 : 1) : 0;
    const qsizetype a = after[0] ? (after[1] ? 2 : 1) : 0;
    if (b + nameSize + a > kNameCap - 1)
        return join(buf, kNameCap, before, name, after);  // cut short as join cuts
    qsizetype n = 0;
    for (qsizetype k = 0; k < b; ++k)
        buf[n++] = before[k];
    memcpy(buf + n, name, size_t(nameSize));
    n += nameSize;
    for (qsizetype k = 0; k < a; ++k)
        buf[n++] = after[k];
    buf[n] = 0;
    return n;
}

// Whether the start tag that ends at g (1-based, its ">") closes itself
// ("<groundspeak:logs />"): such an element is empty, and its text must not
// run on to the end tag of a later element of the same name.
inline bool selfClosing(Bytes s, qsizetype g)
{
    return g >= 2 && s.data[g - 2] == '/';
}

// find(s, from, ">", 1) with a look at from first: a start tag without
// attributes ends right after its name.
inline qsizetype closingMark(Bytes s, qsizetype from)
{
    if (from >= 1 && from <= s.size && s.data[from - 1] == '>')
        return from;
    return find(s, from, ">", 1);
}

#ifdef __SSE2__
// The places a probe marked (the bits of marked, counted from p), in order:
// true when one decides the search (found: the place where the needle stands
// whole, or nullptr once past last).
template <typename Same>
inline bool settleProbed(unsigned marked, const char* p, const char* last, Same& sameAt, const char*& found)
{
    for (; marked; marked &= marked - 1) {
        const char* q = p + __builtin_ctz(marked);
        if (q > last) {
            found = nullptr;
            return true;
        }
        if (sameAt(q)) {
            found = q;
            return true;
        }
    }
    return false;
}

// The place of the needle in [p, last] found by testing sixteen places at a
// time for its first two bytes and its last one (letters without regard to
// case) and comparing only the places that agree there whole: the searches
// are for tags, and in a text full of markup "<" and even "</g" begin a
// great many places, where the last byte rarely agrees as well. True when
// it has decided (found: the place, or nullptr for none); false with p
// moved past the whole blocks, for the caller to search the rest.
template <int Probe, typename Same>
inline bool probeFind(const char*& p, const char* end, const char* last, const char* needle, qsizetype needleSize,
                      Same sameAt, const char*& found)
{
    qsizetype offset[Probe];
    __m128i fold[Probe];
    __m128i want[Probe];
    for (int k = 0; k < Probe; ++k) {
        offset[k] = k < 2 ? k : needleSize - 1;
        const char c = needle[offset[k]];
        fold[k] = _mm_set1_epi8(isLetter(c) ? 0x20 : 0);
        want[k] = _mm_set1_epi8(lower(c));
    }
    const qsizetype reach = offset[Probe - 1];
    while (end - p >= 16 + reach) {
        __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), fold[0]),
                                     want[0]);
        for (int k = 1; k < Probe; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset[k]));
            hit = _mm_and_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(v, fold[k]), want[k]));
        }
        if (settleProbed(unsigned(_mm_movemask_epi8(hit)), p, last, sameAt, found))
            return true;
        p += 16;
    }
    return false;
}
#endif

#ifdef TAGSCAN_WIDE
// The first block of thirty-two places from p on where some place agrees
// with the needle on the probed bytes (as probeFind tests them), and its
// marks; marked 0 and the block where the rest begins when none does. A
// function of its own that calls nothing, so the probe stays in registers
// over the long runs of blocks without a mark.
template <int Probe>
__attribute__((target("avx2"), noinline)) const char* markedBlockWide(const char* p, const char* end,
                                                                     const char* needle, qsizetype needleSize,
                                                                     unsigned& marked)
{
    const qsizetype reach = Probe == 3 ? needleSize - 1 : 1;
    // Lambdas would not take the processor's target: the probe spelled out.
    const __m256i fold0 = _mm256_set1_epi8(isLetter(needle[0]) ? 0x20 : 0);
    const __m256i want0 = _mm256_set1_epi8(lower(needle[0]));
    const __m256i fold1 = _mm256_set1_epi8(isLetter(needle[1]) ? 0x20 : 0);
    const __m256i want1 = _mm256_set1_epi8(lower(needle[1]));
    const __m256i foldLast = _mm256_set1_epi8(isLetter(needle[reach]) ? 0x20 : 0);
    const __m256i wantLast = _mm256_set1_epi8(lower(needle[reach]));
    const auto hitAt = [&](const char* q) __attribute__((always_inline, target("avx2"))) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        __m256i hit = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(v0, fold0), want0),
                                       _mm256_cmpeq_epi8(_mm256_or_si256(v1, fold1), want1));
        if (Probe == 3) {
            const __m256i vLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + reach));
            hit = _mm256_and_si256(hit, _mm256_cmpeq_epi8(_mm256_or_si256(vLast, foldLast), wantLast));
        }
        return hit;
    };
    // Two blocks a round: one test for both over the long runs without a mark.
    for (; end - p >= 64 + reach; p += 64) {
        const __m256i first = hitAt(p);
        const __m256i second = hitAt(p + 32);
        if (_mm256_testz_si256(_mm256_or_si256(first, second), _mm256_or_si256(first, second)))
            continue;
        const unsigned m = unsigned(_mm256_movemask_epi8(first));
        if (m) {
            marked = m;
            return p;
        }
        marked = unsigned(_mm256_movemask_epi8(second));
        return p + 32;
    }
    for (; end - p >= 32 + reach; p += 32) {
        const unsigned m = unsigned(_mm256_movemask_epi8(hitAt(p)));
        if (m) {
            marked = m;
            return p;
        }
    }
    marked = 0;
    return p;
}

// probeFind thirty-two places at a time, on processors that have AVX2 (the
// program is built for any x86-64): half the work per byte of the long
// searches, the end tags of whole waypoints, descriptions and logs.
template <int Probe, typename Same>
bool probeFindWide(const char*& p, const char* end, const char* last, const char* needle, qsizetype needleSize,
                   Same sameAt, const char*& found)
{
    for (;;) {
        unsigned marked = 0;
        p = markedBlockWide<Probe>(p, end, needle, needleSize, marked);
        if (!marked)
            return false;
        if (settleProbed(marked, p, last, sameAt, found))
            return true;
        p += 32;
    }
}
#endif

}  // namespace

QString Bytes::toString() const
{
    return ImportText::decode(data, size);
}

qsizetype find(Bytes s, qsizetype from, const char* needle, qsizetype needleSize)
{
    if (from < 1)
        from = 1;
    if (needleSize <= 0 || s.size - (from - 1) < needleSize)
        return 0;
    const char* const begin = s.data;
    const char* const end = s.data + s.size;
    const char* const last = end - needleSize;  // last possible start
    const char* p = begin + from - 1;
    // The file's tags are mostly written as searched for: a plain compare
    // settles those, the letter by letter one the rest, from the end, as
    // the tags that only look alike share their beginnings
    // ("</groundspeak:date>" for "</groundspeak:logs>").
    const auto sameAt = [&](const char* q) {
        if (memcmp(q + 1, needle + 1, size_t(needleSize - 1)) == 0)
            return true;
        for (qsizetype k = needleSize - 1; k >= 1; --k) {
            if (lower(q[k]) != lower(needle[k]))
                return false;
        }
        return true;
    };
    // Most searches end within a few bytes (a field's end tag after its
    // short text, an attribute just after its element's name): the first
    // places are tried one by one before the block search is set up.
    const char first = needle[0];
    const char firstLower = lower(first);
    const bool letter = isLetter(first);
    if (!letter) {
        for (int tries = 0; tries < kFirstTries; ++tries) {
            p = static_cast<const char*>(memchr(p, first, size_t(last - p + 1)));
            if (!p)
                return 0;
            // The second byte turns most away ("<" of a start tag for an end tag).
            if ((needleSize == 1 || lower(p[1]) == lower(needle[1])) && sameAt(p))
                return (p - begin) + 1;
            if (++p > last)
                return 0;
        }
    } else {
        const char* const stop = last - p < kFirstBytes ? last + 1 : p + kFirstBytes;
        for (; p < stop; ++p) {
            if (lower(*p) == firstLower && sameAt(p))
                return (p - begin) + 1;
        }
        if (p > last)
            return 0;
    }
#ifdef __SSE2__
    if (needleSize >= 2) {
        const char* found = nullptr;
#ifdef TAGSCAN_WIDE
        if (Processor::avx2Blocks()
            && (needleSize >= 3 ? probeFindWide<3>(p, end, last, needle, needleSize, sameAt, found)
                                : probeFindWide<2>(p, end, last, needle, needleSize, sameAt, found)))
            return found ? (found - begin) + 1 : 0;
#endif
        if (needleSize >= 3 ? probeFind<3>(p, end, last, needle, needleSize, sameAt, found)
                            : probeFind<2>(p, end, last, needle, needleSize, sameAt, found))
            return found ? (found - begin) + 1 : 0;
    }
#endif
    for (; p <= last; ++p) {
        if (letter) {
            while (p <= last && lower(*p) != firstLower)
                ++p;
            if (p > last)
                return 0;
        } else {
            p = static_cast<const char*>(memchr(p, first, size_t(last - p + 1)));
            if (!p)
                return 0;
        }
        if (sameAt(p))
            return (p - begin) + 1;
    }
    return 0;
}

#ifdef TAGSCAN_WIDE
namespace {
// nextOpening's blocks thirty-two bytes at a time, where AVX2 is there: the
// pass over a waypoint crosses its long description; p is left at the rest.
__attribute__((target("avx2"))) const char* nextOpeningWide(const char*& p, const char* end)
{
    const __m256i open = _mm256_set1_epi8('<');
    const __m256i slash = _mm256_set1_epi8('/');
    for (; end - p >= 33; p += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const unsigned m = unsigned(
            _mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi8(next, slash), _mm256_cmpeq_epi8(v, open))));
        if (m)
            return p + __builtin_ctz(m);
    }
    return nullptr;
}
}  // namespace
#endif

const char* nextOpening(const char* p, const char* end)
{
#ifdef TAGSCAN_WIDE
    if (Processor::avx2Blocks()) {
        if (const char* found = nextOpeningWide(p, end))
            return found;
    }
#endif
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    while (end - p >= 17) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const int m = _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(next, slash), _mm_cmpeq_epi8(v, open)));
        if (m)
            return p + __builtin_ctz(unsigned(m));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        p = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        if (!p || p + 1 == end || p[1] != '/')
            return p;
    }
    return nullptr;
}

Bytes textFrom(Bytes s, qsizetype a, const char* tag, qsizetype& pos, qsizetype tagSize)
{
    char close[kNameCap];
    if (tagSize < 0)
        tagSize = qsizetype(strlen(tag));
    const qsizetype g = closingMark(s, a + 1 + tagSize);
    if (g == 0) {
        pos = 0;
        return Bytes();
    }
    const qsizetype start = g + 1;
    if (selfClosing(s, g)) {
        pos = g;
        return Bytes(s.data + g, 0);
    }
    const qsizetype closeSize = wrap(close, "</", tag, tagSize, ">");
    const qsizetype c = find(s, start, close, closeSize);
    if (c == 0) {
        pos = 0;
        return Bytes();
    }
    const qsizetype end = c - 1;
    pos = end;
    return s.span(start, end);
}

Bytes attributeFrom(Bytes s, qsizetype a, qsizetype pos, const char* tag, const char* attribute,
                    qsizetype& newPos, qsizetype tagSize)
{
    if (tagSize < 0)
        tagSize = qsizetype(strlen(tag));
    // Without the start tag the search begins at character tag + 2: the
    // readers hand in an element's inner text with that element's name to
    // reach its first child's attribute.
    const qsizetype from = a ? a + tagSize + 2 : tagSize + 2;
    char needle[kNameCap];
    const qsizetype needleSize = wrap(needle, "", attribute, qsizetype(strlen(attribute)), "=\"");
    const qsizetype b = find(s, from, needle, needleSize);
    if (b == 0) {
        newPos = 0;
        return Bytes();
    }
    const qsizetype start = b + needleSize;
    const qsizetype q = find(s, start, "\"", 1);
    if (q == 0) {
        newPos = 0;
        return Bytes();
    }
    const qsizetype end = q - 1;
    if (end <= pos) {
        newPos = 0;
        return Bytes();
    }
    newPos = end;
    return s.span(start, end);
}

Bytes getTag(qsizetype& pos, Bytes source, const char* tag, const char* attribute)
{
    char open[kNameCap];
    const qsizetype tagSize = qsizetype(strlen(tag));
    if (!attribute || !*attribute) {
        const qsizetype openSize = wrap(open, "<", tag, tagSize, "");
        const qsizetype a = find(source, pos, open, openSize);
        if (a == 0) {
            pos = 0;
            return Bytes();
        }
        return textFrom(source, a, tag, pos, tagSize);
    }
    const qsizetype openSize = wrap(open, "<", tag, tagSize, " ");
    const qsizetype a = find(source, pos, open, openSize);
    qsizetype newPos = 0;
    const Bytes value = attributeFrom(source, a, pos, tag, attribute, newPos, tagSize);
    pos = newPos;
    return value;
}

Bytes getEntireTag(qsizetype& pos, Bytes source, const char* tag)
{
    char open[kNameCap];
    char close[kNameCap];
    const qsizetype tagSize = qsizetype(strlen(tag));
    const qsizetype openSize = wrap(open, "<", tag, tagSize, "");
    const qsizetype a = find(source, pos, open, openSize);
    if (a == 0) {
        pos = 0;
        return Bytes();
    }
    const qsizetype g = closingMark(source, a + openSize);
    if (g != 0 && selfClosing(source, g)) {
        pos = g;
        return source.span(a, g);
    }
    const qsizetype closeSize = wrap(close, "</", tag, tagSize, ">");
    const qsizetype b = find(source, a, close, closeSize);
    if (b == 0) {
        pos = 0;
        return Bytes();
    }
    const qsizetype end = b + closeSize - 1;
    pos = end;
    return source.span(a, end);
}

QString text(Bytes source, const char* tag)
{
    qsizetype pos = 1;
    return getTag(pos, source, tag).toString();
}

QString attribute(Bytes source, const char* tag, const char* attr)
{
    qsizetype pos = 1;
    return getTag(pos, source, tag, attr).toString();
}

}  // namespace TagScan
