#include "details/core/LibraryPageQueue.h"

#include "details/core/WebInfo.h"
#include "platform/BoxWatch.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/WriteAction.h"

#include <QStringList>
#include <QTimer>
#include <sqlite3.h>

#include <memory>

namespace {

// How soon a page the library could not take for a passing reason is tried
// again: waiting for the library, not for the user.
constexpr int kRetryMs = 500;

}  // namespace

LibraryPageQueue& LibraryPageQueue::of(Database& db)
{
    static const char key = 0;
    std::shared_ptr<void>& slot = db.keptWith(&key);
    if (!slot)
        slot = std::make_shared<LibraryPageQueue>(db);
    return *static_cast<LibraryPageQueue*>(slot.get());
}

LibraryPageQueue::LibraryPageQueue(Database& db) : m_db(db)
{
    setObjectName(QStringLiteral("LibraryPageQueue"));
}

LibraryPageQueue::~LibraryPageQueue() = default;

bool LibraryPageQueue::failurePasses(int code)
{
    if (code < 0)
        return false;
    switch (code & 0xFF) {
    case SQLITE_BUSY:    // another program writes or reads
    case SQLITE_LOCKED:
    case SQLITE_FULL:    // room may be made on the disk
        return true;
    default:
        return false;
    }
}

void LibraryPageQueue::add(WebInfo* lookup)
{
    if (!lookup || m_pages.contains(lookup))
        return;
    m_pages.append(lookup);
    storeWaiting();
}

void LibraryPageQueue::storeWaiting()
{
    // A page stored ends its lookup, whose listeners may hand over another
    // page meanwhile: it takes its place at the end.
    if (m_storing)
        return;
    m_storing = true;
    QStringList toTell;
    while (!m_pages.isEmpty()) {
        const QPointer<WebInfo> lookup = m_pages.first();
        if (!lookup || !lookup->hasPage()) {
            m_pages.removeFirst();
            continue;
        }
        if (Global_variables::theDatabase.get() != &m_db) {
            // Another library is open now: the page is not written into it.
            m_pages.removeFirst();
            lookup->letPageGo();
            continue;
        }
        if (m_db.actionOpen()) {
            waitForTheOpenChange();
            break;
        }
        if (BoxWatch::boxUp()) {
            waitForNoBox();
            break;
        }
        if (lookup->storePage(m_db)) {
            m_pages.removeFirst();
            m_told = Told::Nothing;
            continue;
        }
        const int code = m_db.actionErrorCode();
        const QString reason = WriteAction::reason(code, m_db.actionErrorMessage(), m_db.databaseFile());
        if (failurePasses(code)) {
            // The pages behind it wait too, so that they are stored in the
            // order they came.
            if (m_told != Told::StoredLater) {
                m_told = Told::StoredLater;
                toTell << reason + QStringLiteral(": the details read from the cache pages are stored later.");
            }
            tryAgainLater();
            break;
        }
        // Trying again would fail again: the page is let go, and the next
        // one is tried (it may fail alike, and is then told with this one).
        m_pages.removeFirst();
        lookup->letPageGo();
        if (m_told != Told::NotStored) {
            m_told = Told::NotStored;
            toTell << reason + QStringLiteral(": the details read from the cache pages were not stored.");
        }
    }
    m_storing = false;
    if (!toTell.isEmpty()) {
        const QString text = toTell.join(QLatin1Char('\n'));
        BoxWatch::whenNoBox(this, [text] { beepAndMessage(text); });
    }
}

void LibraryPageQueue::waitForTheOpenChange()
{
    if (m_waitingForChange)
        return;
    m_waitingForChange = true;
    m_db.runOutsideActions(this, [this] {
        m_waitingForChange = false;
        storeWaiting();
    });
}

void LibraryPageQueue::waitForNoBox()
{
    if (m_waitingForBox)
        return;
    m_waitingForBox = true;
    BoxWatch::whenNoBox(this, [this] {
        m_waitingForBox = false;
        storeWaiting();
    });
}

void LibraryPageQueue::tryAgainLater()
{
    if (m_retryPlanned)
        return;
    m_retryPlanned = true;
    QTimer::singleShot(kRetryMs, this, [this] {
        m_retryPlanned = false;
        storeWaiting();
    });
}
