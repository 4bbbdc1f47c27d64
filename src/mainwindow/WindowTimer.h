#pragma once

#include <QTimer>

// A window's timer with the three modes the program uses: 0 off, 1 fires
// once and then is off, 2 fires repeatedly.
class WindowTimer : public QTimer {
    Q_OBJECT
public:
    static constexpr int ModeOff = 0;
    static constexpr int ModeSingle = 1;
    static constexpr int ModeMultiple = 2;

    WindowTimer(QObject* parent, int periodMs, int mode) : QTimer(parent)
    {
        setInterval(periodMs);
        setTimerType(Qt::CoarseTimer);
        setMode(mode);
    }

    // Setting the mode it already runs in leaves the countdown alone; any
    // other change (off to one-shot, say) starts it afresh.
    void setMode(int mode)
    {
        if (mode == this->mode())
            return;
        if (mode == ModeOff) {
            stop();
            return;
        }
        setSingleShot(mode == ModeSingle);
        start();
    }

    int mode() const
    {
        if (!isActive())
            return ModeOff;
        return isSingleShot() ? ModeSingle : ModeMultiple;
    }
};
