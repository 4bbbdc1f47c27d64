#pragma once

#include <QList>

// What the processor offers beyond the x86-64 baseline, asked once, on first
// use (so also from static initialisers). False on other processors.
namespace Processor {

#if defined(__x86_64__) && defined(__GNUC__)
inline bool hasSsse3()
{
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return yes;
}

inline bool hasAvx2()
{
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}
#else
inline bool hasSsse3() { return false; }
inline bool hasAvx2() { return false; }
#endif

// The blocks in which an import's text pass and tag search go over the
// bytes: Base, what every processor of the build's kind runs (sixteen bytes
// of SSE2 on x86-64), and Avx2, thirty-two at a time, where the processor
// has it. The widest offered is used.
enum class Blocks { Base, Avx2 };

// The blocks this processor runs, Base first.
QList<Blocks> blocksOffered();

// Chooses other blocks than the widest, for tests that run every path; one
// the processor does not offer is taken as Base.
void useBlocks(Blocks blocks);

namespace detail {
extern bool avx2Blocks;
}

// Whether the text pass and the tag search take Avx2 blocks. Read for every
// search, so a plain flag; a search from a static initialiser that runs
// before the flag is set takes Base blocks.
inline bool avx2Blocks() { return detail::avx2Blocks; }

}  // namespace Processor
