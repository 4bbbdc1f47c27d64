#include "import/core/Utf8Check.h"

#include "platform/Processor.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define UTF8CHECK_WIDE 1
#endif

namespace Utf8Check {

namespace {

#ifdef UTF8CHECK_WIDE
inline bool follows(uchar b)
{
    return (b & 0xC0) == 0x80;
}
#endif

// The check of [p, end) one sequence at a time, ASCII runs sixteen bytes a
// step.
bool wellFormedFrom(const uchar* p, const uchar* const end)
{
    while (p < end) {
#ifdef __SSE2__
        while (end - p >= 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            if (high) {
                p += __builtin_ctz(unsigned(high));
                break;
            }
            p += 16;
        }
#endif
        while (p < end && *p < 0x80)
            ++p;
        if (p == end)
            break;
        const int length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

#ifdef UTF8CHECK_WIDE
// Thirty-two bytes a step without a branch per character, by the table
// lookups of Keiser and Lemire ("Validating UTF-8 In Less Than One
// Instruction Per Byte"): every pair of a byte and the one before it is
// looked up by the first byte's high and low half and the second byte's high
// half in three tables of sixteen entries; each entry holds a bit for each
// kind of fault that such a half allows, and a pair is faulty where all three
// agree. A byte that must continue a three- or four-byte sequence is found
// from the bytes two and three places back.
enum Fault : char {
    TooShort = 1 << 0,      // a lead or ASCII where a continuation must come
    TooLong = 1 << 1,       // a continuation after ASCII
    Overlong3 = 1 << 2,     // E0 80-9F
    TooLarge = 1 << 3,      // F4 90-BF, F5 and above
    Surrogate = 1 << 4,     // ED A0-BF
    Overlong2 = 1 << 5,     // C0, C1
    TooLarge1000 = 1 << 6,  // F5 and above, 80-8F after them
    Overlong4 = 1 << 6,     // F0 80-8F
    TwoConts = char(1 << 7) // a continuation after a continuation: right only inside a sequence
};
constexpr char Carry = TooShort | TooLong | TwoConts;

__attribute__((target("avx2"))) inline __m256i table(char t0, char t1, char t2, char t3, char t4, char t5,
                                                     char t6, char t7, char t8, char t9, char t10, char t11,
                                                     char t12, char t13, char t14, char t15)
{
    return _mm256_setr_epi8(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t0, t1, t2,
                            t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15);
}

__attribute__((target("avx2"))) inline __m256i highHalf(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The block's bytes moved n places on, the last n of the block before in front.
template <int n>
__attribute__((target("avx2"))) inline __m256i before(__m256i block, __m256i previous)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - n);
}

__attribute__((target("avx2"))) inline __m256i faults(__m256i block, __m256i previous)
{
    const __m256i prev1 = before<1>(block, previous);
    const __m256i firstHigh = _mm256_shuffle_epi8(
        table(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,  // 0_______
              TwoConts, TwoConts, TwoConts, TwoConts,                                  // 10______
              TooShort | Overlong2,                                                    // 1100____
              TooShort,                                                                // 1101____
              TooShort | Overlong3 | Surrogate,                                        // 1110____
              TooShort | TooLarge | TooLarge1000 | Overlong4),                         // 1111____
        highHalf(prev1));
    const __m256i firstLow = _mm256_shuffle_epi8(
        table(Carry | Overlong3 | Overlong2 | Overlong4,                               // ____0000
              Carry | Overlong2,                                                       // ____0001
              Carry, Carry,                                                            // ____001_
              Carry | TooLarge,                                                        // ____0100
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // ____0101, ____0110
              Carry | TooLarge | TooLarge1000,                                         // ____0111
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // ____100_
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // ____101_
              Carry | TooLarge | TooLarge1000,                                         // ____1100
              Carry | TooLarge | TooLarge1000 | Surrogate,                             // ____1101
              Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000),       // ____111_
        _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const __m256i secondHigh = _mm256_shuffle_epi8(
        table(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,  // 0_______
              TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,          // 1000____
              TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,                          // 1001____
              TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,                          // 101_____
              TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
              TooShort, TooShort, TooShort, TooShort),                                        // 11______
        highHalf(block));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    // Where a byte two places back is E0 or above, or three places back F0 or
    // above, a continuation must come: there TwoConts is no fault, elsewhere
    // it is one.
    const __m256i third = _mm256_subs_epu8(before<2>(block, previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(before<3>(block, previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i mustContinue = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

// Subtracted from a block, what is left marks a lead in its last three bytes
// whose sequence goes on past the block: F0 and above three bytes before
// its end, E0 two, C0 one.
alignas(32) constexpr uchar kLastLeads[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                              255, 255, 255, 255, 255, 255, 255, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

// The blocks of [p, end) that fit; nullptr when a fault was found, else where
// the rest is to be checked from: the start of a sequence that the last
// block may have cut.
__attribute__((target("avx2"))) const uchar* wellFormedBlocks(const uchar* p, const uchar* const end)
{
    const uchar* const start = p;
    __m256i error = _mm256_setzero_si256();
    __m256i previous = _mm256_setzero_si256();
    while (end - p >= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (_mm256_movemask_epi8(block) == 0) {
            // ASCII: the block before must not have ended inside a sequence.
            const __m256i cutShort =
                _mm256_subs_epu8(previous, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLastLeads)));
            error = _mm256_or_si256(error, cutShort);
        } else {
            error = _mm256_or_si256(error, faults(block, previous));
            if (!_mm256_testz_si256(error, error))
                return nullptr;
        }
        previous = block;
        p += 32;
    }
    if (!_mm256_testz_si256(error, error))
        return nullptr;
    // Back to the lead of a sequence that may go on past the blocks.
    const uchar* lead = p;
    while (lead > start && p - lead < 3 && follows(lead[-1]))
        --lead;
    if (lead > start && lead[-1] >= 0xC0)
        return lead - 1;
    return p;
}
#endif

}  // namespace

bool isAscii(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
#ifdef __SSE2__
    for (; end - p >= 16; p += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
            return false;
#endif
    for (; p < end; ++p)
        if (*p >= 0x80)
            return false;
    return true;
}

bool wellFormed(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
#ifdef UTF8CHECK_WIDE
    if (Processor::avx2Blocks()) {
        p = wellFormedBlocks(p, end);
        if (!p)
            return false;
    }
#endif
    return wellFormedFrom(p, end);
}

}  // namespace Utf8Check
