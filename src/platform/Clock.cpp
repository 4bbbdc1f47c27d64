#include "platform/Clock.h"

#include <QElapsedTimer>

namespace {

class MonotonicClock : public Clock {
public:
    MonotonicClock() { m_timer.start(); }
    qint64 ticks() override { return m_timer.elapsed() * 60 / 1000; }

private:
    QElapsedTimer m_timer;
};

Clock* installed = nullptr;

}  // namespace

Clock& Clock::instance()
{
    static MonotonicClock system;
    return installed ? *installed : system;
}

void Clock::install(Clock* c) { installed = c; }
