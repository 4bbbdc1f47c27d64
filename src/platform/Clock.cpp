#include "platform/Clock.h"

#include <QElapsedTimer>

namespace {

// Counted from the monotonic clock's own fixed reference (the system's start),
// not from the first use, so that no tick taken in a run is 0.
class MonotonicClock : public Clock {
public:
    qint64 ticks() override
    {
        QElapsedTimer now;
        now.start();
        return now.msecsSinceReference() * 60 / 1000;
    }
};

Clock* installed = nullptr;

}  // namespace

Clock& Clock::instance()
{
    static MonotonicClock system;
    return installed ? *installed : system;
}

void Clock::install(Clock* c) { installed = c; }
