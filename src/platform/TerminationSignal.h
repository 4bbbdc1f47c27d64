#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, what a shutdown or a logout sends, as a Qt signal on the main
// thread. The handler only writes a byte into a pipe, the one thing it may
// safely do at any moment; a socket notifier on the pipe's other end emits
// received() from the event loop, whichever loop runs (a box's too). While an
// object lives the signal no longer ends the process on its own; the previous
// handling is put back when it goes. One object at a time.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    // Once for each burst of signals: several that arrive before the loop
    // looks are told once.
    void received();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
