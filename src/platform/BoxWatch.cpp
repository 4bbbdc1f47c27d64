#include "platform/BoxWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace {

// How often waiting work looks again while a box is up. The platform tells
// of no box going away, so this is the one place that looks.
constexpr int kLookMs = 100;

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

class Watcher : public QObject {
public:
    static Watcher& instance()
    {
        // Made once per application object, and gone with it.
        static QPointer<Watcher> watcher;
        if (!watcher)
            watcher = new Watcher(QCoreApplication::instance());
        return *watcher;
    }

    void add(QObject* context, std::function<void()> work)
    {
        m_waiting.append({QPointer<QObject>(context), std::move(work)});
        if (!m_timer.isActive())
            m_timer.start(BoxWatch::boxUp() ? kLookMs : 0);
    }

    bool idle() const { return m_waiting.isEmpty(); }

private:
    explicit Watcher(QObject* parent) : QObject(parent), m_timer(this)
    {
        m_timer.setObjectName(QStringLiteral("boxWatchTimer"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Watcher::runWaiting);
    }

    void runWaiting()
    {
        // One at a time: a piece of work may show a box, and then the rest
        // waits for that one as well.
        while (!m_waiting.isEmpty()) {
            if (BoxWatch::boxUp()) {
                m_timer.start(kLookMs);
                return;
            }
            const Waiting next = m_waiting.takeFirst();
            if (next.context)
                next.work();
        }
    }

    QList<Waiting> m_waiting;
    QTimer m_timer;
};

}  // namespace

namespace BoxWatch {

bool boxUp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::modalWindow();
}

void whenNoBox(QObject* context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    Watcher& watcher = Watcher::instance();
    if (watcher.idle() && !boxUp()) {
        work();
        return;
    }
    watcher.add(context, std::move(work));
}

}  // namespace BoxWatch
