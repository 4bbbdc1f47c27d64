#pragma once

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

}  // namespace Processor
