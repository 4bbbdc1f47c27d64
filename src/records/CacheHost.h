#pragma once

#include <memory>

class Geocache;
using GeocacheRef = std::shared_ptr<Geocache>;

// What the core needs of the main window: the main window installs itself at
// start. With no host installed (tests, benchmarks, no window) the calls do
// nothing.
class CacheHost {
public:
    virtual ~CacheHost() = default;
    // Appends the cache to the main window's loadInfoQueue.
    virtual void queueForDetails(const GeocacheRef& cache) = 0;
    // Rewrites the main list's row that shows this very object, if any.
    virtual void updateRowOf(const Geocache* cache) = 0;
    // Creates the cache's web lookup and keeps it in its thewebInfo.
    virtual void startLookup(const GeocacheRef& cache) = 0;

    static CacheHost* current() { return s_current; }
    // host is not owned; nullptr removes it.
    static void install(CacheHost* host) { s_current = host; }

private:
    inline static CacheHost* s_current = nullptr;
};
