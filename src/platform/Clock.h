#pragma once

#include <QtGlobal>

// A monotonic tick counter in 1/60 s, as the program's timing code counts
// time; any value (0 too) is a valid tick. Tests install a ManualClock to
// step it by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 ticks() = 0;

    static Clock& instance();
    // Installs c (not owned); nullptr restores the default (the system's monotonic clock).
    static void install(Clock* c);
};

class ManualClock : public Clock {
public:
    qint64 ticks() override { return now; }
    qint64 now = 0;
};
