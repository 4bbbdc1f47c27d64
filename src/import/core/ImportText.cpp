#include "import/core/ImportText.h"

#include "import/core/FileEncoding.h"
#include "import/core/ImportBuffer.h"
#include "platform/Processor.h"
#include "text/CharacterReference.h"
#include "text/XML_Methods.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define IMPORTTEXT_WIDE 1
#endif

namespace ImportText {

namespace {

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Whether the text at p (n bytes left) begins with the lower-case word w,
// compared without regard to case.
inline bool startsWithCi(const char* p, qsizetype n, const char* w, qsizetype wn)
{
    if (n < wn)
        return false;
    for (qsizetype i = 0; i < wn; ++i)
        if (lower(p[i]) != w[i])
            return false;
    return true;
}

// The character an entity name (after "&") stands for, and the length of the
// name with its ";" (0 when the text is none of the four).
inline char secondPassEntity(const char* p, qsizetype n, qsizetype& len)
{
    if (startsWithCi(p, n, "lt;", 3)) {
        len = 3;
        return '<';
    }
    if (startsWithCi(p, n, "gt;", 3)) {
        len = 3;
        return '>';
    }
    if (startsWithCi(p, n, "quot;", 5)) {
        len = 5;
        return '"';
    }
    if (startsWithCi(p, n, "apos;", 5)) {
        len = 5;
        return '\'';
    }
    len = 0;
    return 0;
}

QByteArray fromUtf16(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    const bool little = bytes[0] == 0xFF;
    const qsizetype units = (size - 2) / 2;
    QString s(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = bytes[2 + 2 * i];
        const uchar b = bytes[3 + 2 * i];
        d[i] = little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    return s.toUtf8();
}

inline int utf8Encode(quint32 cp, char* out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

// The named entity or numeric reference at p (just after "&") after the
// entity passes: its bytes go to out (at most 4; the "&" itself when it is
// none), len receives how many bytes after the "&" it takes; returns the
// number of bytes. The named entities are decoded first, then the numeric
// references over their result; only "&amp;" makes a new entity, by leaving
// an "&" before the text that follows it, so one look gives what the passes
// give one after the other. A reference is never shorter than its UTF-8
// form (nor than that of the windows-1252 character "&#128;" to "&#159;"
// name), so the text can be decoded in place.
inline int entityAt(const char* p, qsizetype n, char* out, qsizetype& len)
{
    qsizetype from = 0;
    if (startsWithCi(p, n, "amp;", 4))
        from = 4;
    qsizetype inner = 0;
    const char c = secondPassEntity(p + from, n - from, inner);
    if (inner) {
        len = from + inner;
        out[0] = c;
        return 1;
    }
    const qint32 cp = CharacterReference::numeric(p + from, n - from, inner);
    if (cp > 0) {
        len = from + inner;
        return utf8Encode(quint32(cp), out);
    }
    len = from;
    out[0] = '&';
    return 1;
}

// Whether an entity the general reader must look at may start at c, the
// byte after "&amp;".
inline bool entityAfterAmp(char c)
{
    c = lower(c);
    return c == 'l' || c == 'g' || c == 'q' || c == 'a' || c == '#';
}

// The entities of escaped HTML as they are mostly written, read without the
// general reader: the character the "&" at p (left bytes on) stands for,
// with taken set to the bytes it takes; 0 for any other text.
inline char commonEntity(const char* p, qsizetype left, qsizetype& taken)
{
    if (left >= 4 && p[3] == ';' && p[2] == 't' && (p[1] == 'l' || p[1] == 'g')) {
        taken = 4;
        return p[1] == 'l' ? '<' : '>';
    }
    if (left >= 5 && memcmp(p, "&amp;", 5) == 0 && (left == 5 || !entityAfterAmp(p[5]))) {
        taken = 5;
        return '&';
    }
    return 0;
}

// The first byte the text at p turns into (0 at the end), without taking
// it; taken, when given, receives how many bytes of the text that is.
inline char decodedAt(const char* p, const char* end, qsizetype* taken = nullptr)
{
    if (taken)
        *taken = 1;
    if (p >= end)
        return 0;
    if (*p != '&')
        return *p;
    qsizetype common = 0;
    if (const char c = commonEntity(p, end - p, common)) {
        if (taken)
            *taken = common;
        return c;
    }
    qsizetype len = 0;
    char bytes[4];
    entityAt(p + 1, end - p - 1, bytes, len);
    if (taken)
        *taken = 1 + len;
    return bytes[0];
}

// The end (just past "]]>") of a CDATA section that starts at p, or nullptr
// when no section starts there or it never closes. noClose: the point after
// which no "]]>" stands (end until a search finds none), so that a file full
// of open sections is searched once.
inline const char* cdataEnd(const char* p, const char* end, const char*& noClose)
{
    constexpr qsizetype open = 9;  // "<![CDATA["
    if (end - p < open + 3 || memcmp(p, "<![CDATA[", size_t(open)) != 0 || p >= noClose)
        return nullptr;
    const qsizetype at = QByteArrayView(p + open, end - p - open).indexOf(QByteArrayView("]]>", 3));
    if (at < 0) {
        noClose = p;
        return nullptr;
    }
    return p + open + at + 3;
}

// The end of the run of blanks (as decoded: "&#32;" is one) at p; count
// receives its length in blanks.
inline const char* blankRun(const char* p, const char* end, qsizetype& count)
{
    count = 0;
    qsizetype taken = 1;
    while (p < end && decodedAt(p, end, &taken) == ' ') {
        p += taken;
        ++count;
    }
    return p;
}

// The first byte at or after p that is neither printable ASCII nor a tab
// or line end (end when there is none): the bulk of a file's text is such
// bytes, and they need no look of their own.
inline const uchar* skipPlainAscii(const uchar* p, const uchar* const end)
{
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared as signed bytes, those above 0x7F are below 0x20 too.
        const __m128i low = _mm_cmplt_epi8(v, blank);
        const __m128i lineBytes =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
        const int other = _mm_movemask_epi8(_mm_andnot_si128(lineBytes, low));
        if (other)
            return p + __builtin_ctz(unsigned(other));
        p += 16;
    }
#endif
    while (p < end && ((*p >= 0x20 && *p < 0x80) || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

#if defined(__GNUC__)
#define PREPARE_INLINE inline __attribute__((always_inline))
#else
#define PREPARE_INLINE inline
#endif

// The end of the blanks written as such at p.
inline const char* plainBlanks(const char* p, const char* end)
{
    while (end - p >= 8) {
        quint64 word;
        memcpy(&word, p, 8);
        word ^= 0x2020202020202020ULL;
        if (word)
            return p + __builtin_ctzll(word) / 8;
        p += 8;
    }
    while (p < end && *p == ' ')
        ++p;
    return p;
}

// Writes keep blanks at out for a run read up to runEnd: the run's own bytes
// are read, so eight blanks may be stored at once where it was that long.
inline void putBlanks(char*& out, qsizetype keep, const char* runEnd)
{
    if (keep <= 8 && runEnd - out >= 8)
        memcpy(out, "        ", 8);
    else
        memset(out, ' ', size_t(keep));
    out += keep;
}

// What the pass makes of the text at in, and what it takes: an entity, a
// CDATA section, a run of blanks or a single character. The blank passes
// only ever shorten runs of blanks, and what becomes of a run depends on its
// length and on the characters around it:
// - "two blanks by one", twice: a run of k blanks keeps ceil(k / 4);
// - "< ": a run right after "<" loses one blank;
// - " >": then a run right before ">" loses one;
// - "= \"": a run of exactly one between "=" and a quote goes;
// - " =\"": then a run before "=" loses one when a quote follows the "="
//   (directly, or after a run the step before removes).
//
// A CDATA section is copied as it stands, markers included: its content
// is text as written, with no entity to decode; the reader unwraps it.
PREPARE_INLINE void step(const char*& in, char*& out, char* const start, const char* const end,
                         const char*& noSectionEnd)
{
    const char last = out != start ? out[-1] : 0;  // the last character written
    const char c = *in;
    if (c == '&') {
        qsizetype len = 0;
        if (const char common = commonEntity(in, end - in, len)) {
            *out++ = common;
            in += len;
            return;
        }
        char bytes[4];
        const int n = entityAt(in + 1, end - in - 1, bytes, len);
        if (!(n == 1 && bytes[0] == ' ')) {  // "&#32;" joins a run of blanks
            for (int k = 0; k < n; ++k)
                *out++ = bytes[k];
            in += 1 + len;
            return;
        }
    } else if (c == '<') {
        if (in + 1 < end && in[1] == '!') {
            if (const char* sectionEnd = cdataEnd(in, end, noSectionEnd)) {
                const qsizetype n = sectionEnd - in;
                memmove(out, in, size_t(n));
                out += n;
                in = sectionEnd;
                return;
            }
        }
        *out++ = c;
        ++in;
        return;
    } else if (c != ' ') {
        *out++ = c;
        ++in;
        return;
    }
    const char* runEnd = plainBlanks(in, end);
    qsizetype blanks = runEnd - in;
    if (blanks && last != '<' && last != '=') {
        // The common runs, such as a line's indentation before its tag or
        // a single blank, are only shortened.
        const char after = runEnd < end ? *runEnd : 0;
        if (after != '&' && after != '>' && after != '=') {
            putBlanks(out, (blanks + 3) / 4, runEnd);
            in = runEnd;
            return;
        }
    }
    qsizetype taken = 1;
    char next = decodedAt(runEnd, end, &taken);
    if (next == ' ') {  // "&#32;" goes on with the run
        qsizetype more = 0;
        runEnd = blankRun(runEnd, end, more);
        blanks += more;
        next = decodedAt(runEnd, end, &taken);
    }
    qsizetype keep = (blanks + 3) / 4;
    if (last == '<')
        --keep;
    if (next == '>' && keep > 0)
        --keep;
    if (last == '=' && next == '"' && keep == 1)
        keep = 0;
    if (next == '=' && keep > 0) {
        const char* after = runEnd + taken;
        char following = decodedAt(after, end);
        if (following == ' ') {
            qsizetype more = 0;
            const char* r = blankRun(after, end, more);
            if (more <= 4 && decodedAt(r, end) == '"')
                following = '"';
        }
        if (following == '"')
            --keep;
    }
    if (keep > 0)
        putBlanks(out, keep, runEnd);
    in = runEnd;
}

// The blocks of the pass: the lanes of the block at in that need a look of
// their own (an "&", a "<" before "!", and a blank that is not single
// between ordinary characters), seen from the bytes around each lane; the
// first lane's look back is right only when the byte before the block is the
// last character written, or the lane is no blank. copy stores the block at
// in to out: the caller makes sure that overwrites no byte not yet read.
struct NoLanes {
    static constexpr int width = 0;
    static unsigned look(const char*) { return 0; }
    static void copy(char*, const char*) {}
};

#ifdef __SSE2__
struct Lanes16 {
    static constexpr int width = 16;
    static PREPARE_INLINE __m128i is(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }
    static PREPARE_INLINE unsigned look(const char* in)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 1));
        const __m128i blankNeighbour =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(is(next, ' '), is(next, '&')), _mm_or_si128(is(next, '>'), is(next, '='))),
                         _mm_or_si128(is(before, '<'), is(before, '=')));
        const __m128i look = _mm_or_si128(_mm_or_si128(is(v, '&'), _mm_and_si128(is(v, '<'), is(next, '!'))),
                                          _mm_and_si128(is(v, ' '), blankNeighbour));
        return unsigned(_mm_movemask_epi8(look));
    }
    static PREPARE_INLINE void copy(char* out, const char* in)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    }
};
#endif

#ifdef IMPORTTEXT_WIDE
struct Lanes32 {
    static constexpr int width = 32;
    __attribute__((target("avx2"))) static inline __m256i is(__m256i x, char c)
    {
        return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(c));
    }
    __attribute__((target("avx2"))) static inline unsigned look(const char* in)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in - 1));
        const __m256i blankNeighbour =
            _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(is(next, ' '), is(next, '&')),
                                            _mm256_or_si256(is(next, '>'), is(next, '='))),
                            _mm256_or_si256(is(before, '<'), is(before, '=')));
        const __m256i look =
            _mm256_or_si256(_mm256_or_si256(is(v, '&'), _mm256_and_si256(is(v, '<'), is(next, '!'))),
                            _mm256_and_si256(is(v, ' '), blankNeighbour));
        return unsigned(_mm256_movemask_epi8(look));
    }
    __attribute__((target("avx2"))) static inline void copy(char* out, const char* in)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
    }
};
#endif

// The pass: ordinary bytes copied in whole blocks as they stand, a step for
// every other.
template <typename Lanes>
PREPARE_INLINE qsizetype prepareBlocks(char* data, qsizetype size)
{
    constexpr int width = Lanes::width;
    constexpr int chunk = 64;  // the bytes one mask covers
    char* out = data;
    const char* in = data;
    const char* const end = data + size;
    const char* noSectionEnd = end;  // no "]]>" follows this point
    if constexpr (width == 0) {
        while (in < end)
            step(in, out, data, end, noSectionEnd);
    } else {
        // Whether the first lane's look back would see what was written last.
        const auto lookBackHolds = [&] { return *in != ' ' || (out != data && in[-1] == out[-1]); };
        while (in < end) {
            if (in != data && lookBackHolds()) {
                if (in - out >= width && end - in > chunk + width) {
                    // The output trails the input by a block or more (the rule
                    // after the first entities and indentation): blocks are
                    // stored whole, and the special lanes of a chunk are taken
                    // one after the other from its mask. After a step the mask
                    // still holds for the lanes that follow, but for the first.
                    do {
                        const char* const at = in;
                        quint64 mask = 0;
                        for (int k = 0; k < chunk; k += width)
                            mask |= quint64(Lanes::look(at + k)) << k;
                        for (;;) {
                            const char* const stop = at + (mask ? __builtin_ctzll(mask) : chunk);
                            while (in < stop) {
                                Lanes::copy(out, in);
                                const qsizetype n = std::min<qsizetype>(stop - in, width);
                                in += n;
                                out += n;
                            }
                            if (!mask)
                                break;
                            step(in, out, data, end, noSectionEnd);
                            const qsizetype done = in - at;
                            if (done >= chunk)
                                break;
                            mask &= ~quint64(0) << done;
                            if (!lookBackHolds())
                                mask |= quint64(1) << done;
                        }
                    } while (end - in > chunk + width && lookBackHolds());
                    continue;
                }
                for (;;) {
                    // Near the start of a text the output trails the input by
                    // less than a block: there the ordinary lanes are moved;
                    // near its end, blocks go one at a time.
                    const qsizetype behind = in - out;
                    if (end - in <= width)
                        break;
                    const unsigned mask = Lanes::look(in);
                    const int ordinary = mask ? __builtin_ctz(mask) : width;
                    if (behind >= width)
                        Lanes::copy(out, in);
                    else if (behind)
                        memmove(out, in, size_t(ordinary));
                    in += ordinary;
                    out += ordinary;
                    if (mask || in - out >= width)
                        break;
                }
                if (in == end)
                    break;
            }
            step(in, out, data, end, noSectionEnd);
        }
    }
    return out - data;
}

qsizetype prepareNarrow(char* data, qsizetype size)
{
#ifdef __SSE2__
    return prepareBlocks<Lanes16>(data, size);
#else
    return prepareBlocks<NoLanes>(data, size);
#endif
}

#ifdef IMPORTTEXT_WIDE
__attribute__((target("avx2"))) qsizetype prepareWide(char* data, qsizetype size)
{
    return prepareBlocks<Lanes32>(data, size);
}
#endif

bool isUtf16(const char* data, qsizetype size)
{
    if (size < 2)
        return false;
    const auto b0 = uchar(data[0]);
    const auto b1 = uchar(data[1]);
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
}

}  // namespace

qsizetype prepareInPlace(char* data, qsizetype size)
{
#ifdef IMPORTTEXT_WIDE
    if (Processor::avx2Blocks())
        return prepareWide(data, size);
#endif
    return prepareNarrow(data, size);
}

void prepare(QByteArray& text)
{
    ImportBuffer buffer;
    buffer.assign(std::move(text));
    prepare(buffer);
    text = QByteArray(buffer.data(), buffer.size());
}

void prepare(ImportBuffer& text)
{
    if (isUtf16(text.data(), text.size()))
        text.assign(fromUtf16(text.data(), text.size()));
    if (text.size() >= 3 && memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        text.setView(3, text.size() - 3);
    FileEncoding::toUtf8(text);
    text.setView(0, prepareInPlace(text.data(), text.size()));
}

Utf8Scan scanUtf8(const char* data, qsizetype size)
{
    Utf8Scan result;
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    while (p < end) {
        p = skipPlainAscii(p, end);
        if (p >= end)
            break;
        const uchar c = *p;
        if (c < 0x80) {  // a control byte
            ++result.controls;
            ++p;
            continue;
        }
        // The common sequences without building their code point: two
        // bytes, and three whose lead byte rules out overlong forms and
        // surrogates (all but E0 and ED).
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - p > 1 && (p[1] & 0xC0) == 0x80) {
                ++result.sequences;
                p += 2;
                continue;
            }
        } else if (c >= 0xE1 && c <= 0xEF && c != 0xED) {
            if (end - p > 2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
                ++result.sequences;
                if (c == 0xE2 && p[2] == 0x9A && (p[1] == 0x80 || p[1] == 0x88))  // U+201A, U+221A
                    ++result.repairMarks;
                p += 3;
                continue;
            }
        }
        int extra = 0;
        quint32 cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        }
        bool good = extra > 0 && end - p > extra;
        for (int i = 1; good && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                good = false;
            else
                cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (good && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
                     || (cp >= 0xD800 && cp <= 0xDFFF)))
            good = false;
        if (good) {
            ++result.sequences;
            if (cp == 0x201A || cp == 0x221A)
                ++result.repairMarks;
            p += extra + 1;
        } else {
            ++result.badBytes;
            ++p;
        }
    }
    return result;
}

namespace {

#ifdef __SSE2__
// A bit for each byte of v that is not printable ASCII. Tabs and line ends
// are marked too: they are rare enough in a piece to be taken one by one.
inline int notPlainText(__m128i v)
{
    // Compared as signed bytes, those above 0x7F are below 0x20 too.
    return _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
}
#endif

}  // namespace

namespace detail {

QString decodeGeneral(const char* data, qsizetype size)
{
    if (size <= 0)
        return QString();
    // The file's preparation made its text UTF-8 as a whole; a byte that is
    // still no UTF-8 (in a text given here as it stands) becomes U+FFFD.
    const Utf8Scan scan = scanUtf8(data, size);
    QString s = QString::fromUtf8(data, size);
    // Control characters other than tab and line ends are not text in any
    // XML file (a binary file renamed to .gpx is full of them): drop them.
    // They are single bytes, so the scan has counted them.
    const qsizetype bad = scan.controls;
    if (bad) {
        QString clean;
        clean.reserve(s.size() - bad);
        for (const QChar c : std::as_const(s))
            if (!(c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'))
                clean.append(c);
        s = clean;
    }
    if (scan.repairMarks == 0)
        return s;
    return XML_Methods::fixSpecialCharacters(s);
}

bool decodeWellFormed(const char* data, qsizetype size, QString& text)
{
    // QString::fromUtf8 drops a byte order mark at the start: left to it.
    if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        return false;
    // A UTF-8 text never has more UTF-16 units than bytes: the string is made
    // at that size and cut to what was written. The output never runs ahead
    // of the input, so a block written whole stays inside the string.
    QString s(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(s.data());
    char16_t* out = begin;
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    while (p < end) {
#ifdef __SSE2__
        // Printable ASCII sixteen bytes at a time: the block is widened and
        // stored whole, and kept up to its first other byte. The rest of a
        // piece, or a short piece, takes one step of eight.
        const __m128i zero = _mm_setzero_si128();
        int other = 0;
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
            other = notPlainText(v);
            if (other)
                break;
            p += 16;
            out += 16;
        }
        if (!other && end - p >= 8) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
            other = notPlainText(v);  // the zeros above count as not plain
        }
        if (other) {
            const int plain = __builtin_ctz(unsigned(other));
            p += plain;
            out += plain;
        }
        if (p == end)
            break;
#endif
        const uchar c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;  // a control byte: dropped by the general path
            *out++ = c;
            ++p;
            continue;
        }
        const auto follows = [](uchar b) { return (b & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !follows(p[1]))
                return false;
            *out++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            // E0 has no overlong forms, ED no surrogates.
            const uchar low = c == 0xE0 ? 0xA0 : 0x80;
            const uchar high = c == 0xED ? 0x9F : 0xBF;
            if (end - p < 3 || p[1] < low || p[1] > high || !follows(p[2]))
                return false;
            const char16_t u = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            if (u == 0x201A || u == 0x221A)
                return false;  // a repair mark
            *out++ = u;
            p += 3;
            continue;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            // F0 has no overlong forms, F4 nothing beyond U+10FFFF.
            const uchar low = c == 0xF0 ? 0x90 : 0x80;
            const uchar high = c == 0xF4 ? 0x8F : 0xBF;
            if (end - p < 4 || p[1] < low || p[1] > high || !follows(p[2]) || !follows(p[3]))
                return false;
            const char32_t u = char32_t(((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
            out[0] = QChar::highSurrogate(u);
            out[1] = QChar::lowSurrogate(u);
            out += 2;
            p += 4;
            continue;
        }
        return false;  // a byte that begins no sequence
    }
    s.truncate(out - begin);
    text = std::move(s);
    return true;
}

}  // namespace detail

QString decode(const char* data, qsizetype size)
{
    bool asItStands = false;
    return decode(data, size, &asItStands);
}

QString decode(const char* data, qsizetype size, bool* asItStands)
{
    *asItStands = false;
    if (size <= 0)
        return QString();
    // Nearly every piece is well-formed UTF-8 that needs no repair: it is
    // converted as it is read; any other piece takes the general path whole.
    QString s;
    if (detail::decodeWellFormed(data, size, s)) {
        *asItStands = true;
        return s;
    }
    return detail::decodeGeneral(data, size);
}

}  // namespace ImportText
