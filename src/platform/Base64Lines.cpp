#include "platform/Base64Lines.h"

#include "platform/Processor.h"
#include "platform/Utf8Encode.h"

#include <QVarLengthArray>
#include <cstring>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define BASE64LINES_SIMD 1
#include <immintrin.h>
#endif

namespace Base64Lines {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A line holds 76 characters: 19 groups of three bytes.
constexpr qsizetype kLineBytes = 57;

// The two characters of every 12-bit value, in the output's character type.
template <typename Char>
struct PairTable {
    PairTable()
    {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = Char(kAlphabet[v >> 6]);
            pairs[v][1] = Char(kAlphabet[v & 63]);
        }
    }
    Char pairs[4096][2];
};

template <typename Char>
const PairTable<Char>& pairTable()
{
    static const PairTable<Char> table;
    return table;
}

qsizetype encodedSize(qsizetype n)
{
    const qsizetype flat = (n + 2) / 3 * 4;
    const qsizetype breaks = flat > 76 ? (flat - 1) / 76 : 0;
    return flat + 2 * breaks;
}

template <typename Char>
inline Char* putBreak(Char* o)
{
    o[0] = Char('\r');
    o[1] = Char('\n');
    return o + 2;
}

// The groups of p[0..n) without line breaks, the last one padded; two
// characters per table look-up, for 12 bits each.
template <typename Char>
inline Char* encodeGroups(const uchar* p, qsizetype n, Char* o, const PairTable<Char>& table)
{
    qsizetype k = 0;
    for (; k + 3 <= n; k += 3) {
        const quint32 v = (quint32(p[k]) << 16) | (quint32(p[k + 1]) << 8) | p[k + 2];
        std::memcpy(o, table.pairs[v >> 12], 2 * sizeof(Char));
        std::memcpy(o + 2, table.pairs[v & 0xFFF], 2 * sizeof(Char));
        o += 4;
    }
    if (n - k == 1) {
        const quint32 v = quint32(p[k]) << 4;
        std::memcpy(o, table.pairs[v], 2 * sizeof(Char));
        o[2] = o[3] = Char('=');
        o += 4;
    } else if (n - k == 2) {
        const quint32 v = (quint32(p[k]) << 10) | (quint32(p[k + 1]) << 2);
        std::memcpy(o, table.pairs[v >> 6], 2 * sizeof(Char));
        o[2] = Char(kAlphabet[v & 63]);
        o[3] = Char('=');
        o += 4;
    }
    return o;
}

// Writes the lines of bytes to o, which has room for encodedSize() characters.
template <typename Char>
void encodePlain(const uchar* p, qsizetype n, Char* o)
{
    const PairTable<Char>& table = pairTable<Char>();
    for (qsizetype i = 0; i < n; i += kLineBytes) {
        if (i > 0)
            o = putBreak(o);
        o = encodeGroups(p + i, qMin(kLineBytes, n - i), o, table);
    }
}

#ifdef BASE64LINES_SIMD

// Twelve bytes of a sixteen-byte load (spread picks which) to their sixteen
// characters: each group's four 6-bit values are moved into bytes of their
// own, then shifted to their character by the range each falls in.
__attribute__((target("ssse3"))) inline __m128i encode12(__m128i in, __m128i spread)
{
    in = _mm_shuffle_epi8(in, spread);
    const __m128i high = _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0FC0FC00)),
                                         _mm_set1_epi32(0x04000040));
    const __m128i low = _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003F03F0)),
                                        _mm_set1_epi32(0x01000010));
    const __m128i values = _mm_or_si128(high, low);
    // 0-25 take row 0 ('A'), 26-51 row 1 ('a'), 52-61 rows 2-11 ('0'), 62 row 12 ('+'), 63 row 13 ('/').
    __m128i row = _mm_subs_epu8(values, _mm_set1_epi8(51));
    row = _mm_sub_epi8(row, _mm_cmpgt_epi8(values, _mm_set1_epi8(25)));
    const __m128i shift = _mm_setr_epi8('A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0);
    return _mm_add_epi8(values, _mm_shuffle_epi8(shift, row));
}

// The three bytes of each group in the byte order the multiplies want, taken
// from the first twelve bytes of a load, or from its last twelve.
inline __m128i spreadFrom(int from)
{
    return _mm_add_epi8(_mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10), _mm_set1_epi8(char(from)));
}

inline void store16(char* o, __m128i chars) { _mm_storeu_si128(reinterpret_cast<__m128i*>(o), chars); }

inline void store16(char16_t* o, __m128i chars)
{
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(chars, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(chars, zero));
}

inline __m128i load16(const uchar* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The same lines, sixteen characters per step. A whole line is five steps; the
// last one loads the line's final sixteen bytes and writes its last sixteen
// characters again, so no load reaches past the line. A shorter last line
// takes steps while sixteen bytes are left to load, then the table.
template <typename Char>
__attribute__((target("ssse3"))) void encodeSsse3(const uchar* p, qsizetype n, Char* o)
{
    const __m128i first = spreadFrom(0);
    const __m128i last = spreadFrom(4);
    qsizetype i = 0;
    for (; i + kLineBytes <= n; i += kLineBytes) {
        if (i > 0)
            o = putBreak(o);
        const uchar* line = p + i;
        store16(o, encode12(load16(line), first));
        store16(o + 16, encode12(load16(line + 12), first));
        store16(o + 32, encode12(load16(line + 24), first));
        store16(o + 48, encode12(load16(line + 36), first));
        store16(o + 60, encode12(load16(line + 41), last));
        o += 76;
    }
    if (i == n)
        return;
    if (i > 0)
        o = putBreak(o);
    for (; i + 16 <= n; i += 12) {
        store16(o, encode12(load16(p + i), first));
        o += 16;
    }
    encodeGroups(p + i, n - i, o, pairTable<Char>());
}

// encode12 on both halves at once: each half holds twelve bytes of its own load.
__attribute__((target("avx2"))) inline __m256i encode24(__m256i in, __m256i spread)
{
    in = _mm256_shuffle_epi8(in, spread);
    const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0FC0FC00)),
                                            _mm256_set1_epi32(0x04000040));
    const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003F03F0)),
                                           _mm256_set1_epi32(0x01000010));
    const __m256i values = _mm256_or_si256(high, low);
    __m256i row = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
    row = _mm256_sub_epi8(row, _mm256_cmpgt_epi8(values, _mm256_set1_epi8(25)));
    const __m256i shift = _mm256_setr_epi8(
        'A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '+' - 62, '/' - 63, 0, 0, 'A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0);
    return _mm256_add_epi8(values, _mm256_shuffle_epi8(shift, row));
}

__attribute__((target("avx2"))) inline __m256i load2x16(const uchar* low, const uchar* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(low)), load16(high), 1);
}

__attribute__((target("avx2"))) inline __m256i spreadFrom(int low, int high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(spreadFrom(low)), spreadFrom(high), 1);
}

__attribute__((target("avx2"))) inline void store32(char* o, __m256i chars)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), chars);
}

__attribute__((target("avx2"))) inline void store32(char16_t* o, __m256i chars)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(chars)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(chars, 1)));
}

// Thirty-two characters per step: a whole line is three steps, the last of
// which writes twelve characters again and takes its upper half from the
// line's final sixteen bytes, as the SSSE3 one does.
template <typename Char>
__attribute__((target("avx2"))) void encodeAvx2(const uchar* p, qsizetype n, Char* o)
{
    const __m256i first = spreadFrom(0, 0);
    const __m256i last = spreadFrom(0, 4);
    const __m128i first16 = spreadFrom(0);
    qsizetype i = 0;
    for (; i + kLineBytes <= n; i += kLineBytes) {
        if (i > 0)
            o = putBreak(o);
        const uchar* line = p + i;
        store32(o, encode24(load2x16(line, line + 12), first));
        store32(o + 32, encode24(load2x16(line + 24, line + 36), first));
        store32(o + 44, encode24(load2x16(line + 33, line + 41), last));
        o += 76;
    }
    if (i == n)
        return;
    if (i > 0)
        o = putBreak(o);
    for (; i + 28 <= n; i += 24) {
        store32(o, encode24(load2x16(p + i, p + i + 12), first));
        o += 32;
    }
    for (; i + 16 <= n; i += 12) {
        store16(o, encode12(load16(p + i), first16));
        o += 16;
    }
    encodeGroups(p + i, n - i, o, pairTable<Char>());
}

#endif

// Asked on first use, so that encoding works in any static initialiser too.
const QList<Kernel>& available()
{
    static const QList<Kernel> kernels = [] {
        QList<Kernel> found{Kernel::Table};
#ifdef BASE64LINES_SIMD
        if (Processor::hasSsse3())
            found << Kernel::Ssse3;
        if (Processor::hasAvx2())
            found << Kernel::Avx2;
#endif
        return found;
    }();
    return kernels;
}

// The widest the processor has.
Kernel best()
{
    static const Kernel kernel = available().last();
    return kernel;
}

template <typename Char>
void encodeInto(Kernel kernel, QByteArrayView bytes, Char* o)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    switch (kernel) {
#ifdef BASE64LINES_SIMD
    case Kernel::Avx2:
        encodeAvx2(p, bytes.size(), o);
        return;
    case Kernel::Ssse3:
        encodeSsse3(p, bytes.size(), o);
        return;
#endif
    default:
        encodePlain(p, bytes.size(), o);
    }
}

}  // namespace

QString encode(QByteArrayView bytes)
{
    QString out(encodedSize(bytes.size()), Qt::Uninitialized);
    encodeInto(best(), bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QByteArray encodeBytes(QByteArrayView bytes) { return encodeBytesWith(best(), bytes); }

QByteArray encodeTextBytes(QStringView text)
{
    // Most texts fit the stack; the UTF-8 is only a step on the way.
    QVarLengthArray<char, 8192> utf8(Utf8Encode::maxBytes(text.size()));
    const qsizetype n = Utf8Encode::write(text, utf8.data());
    return encodeBytes(QByteArrayView(utf8.data(), n));
}

QList<Kernel> kernels() { return available(); }

QByteArray encodeBytesWith(Kernel kernel, QByteArrayView bytes)
{
    QByteArray out(encodedSize(bytes.size()), Qt::Uninitialized);
    encodeInto(kernel, bytes, out.data());
    return out;
}

QString encodeWith(Kernel kernel, QByteArrayView bytes)
{
    QString out(encodedSize(bytes.size()), Qt::Uninitialized);
    encodeInto(kernel, bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

}  // namespace Base64Lines
