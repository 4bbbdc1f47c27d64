#include "details/core/WebInfo.h"

#include "details/core/CachePageScraper.h"
#include "details/core/PageText.h"
#include "platform/BoxWatch.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "platform/ServiceHosts.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/CacheRows.h"
#include "storage/WriteAction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

QList<CacheRows::PageColumn> givenColumns(const CachePageFields& f)
{
    using C = CacheRows::PageColumn;
    QList<C> columns;
    if (f.name)
        columns << C::Name;
    if (f.size)
        columns << C::Size;
    if (f.difficulty)
        columns << C::Difficulty;
    if (f.terrain)
        columns << C::Terrain;
    if (f.shortdescription)
        columns << C::ShortDescription;
    if (f.longdescription)
        columns << C::LongDescription;
    if (f.hint)
        columns << C::Hint;
    return columns;
}

// The cache's own values of the fields the page gives.
CachePageFields valuesOf(const Geocache& c, const CachePageFields& given)
{
    CachePageFields f;
    if (given.name)
        f.name = c.name;
    if (given.size)
        f.size = c.size;
    if (given.difficulty)
        f.difficulty = c.difficulty;
    if (given.terrain)
        f.terrain = c.terrain;
    if (given.shortdescription)
        f.shortdescription = c.shortdescription;
    if (given.longdescription)
        f.longdescription = c.longdescription;
    if (given.hint)
        f.hint = c.hint;
    return f;
}

// The library whose failed page writes the user has been told of: many
// lookups may be in flight, and a library that stays busy or a disk that
// stays full fails every one. A page stored there again ends the silence.
std::weak_ptr<Database> toldUnstoredIn;

// Lookups whose pages wait to be stored, in the order the pages came.
QList<QPointer<WebInfo>>& keptPages()
{
    static QList<QPointer<WebInfo>> kept;
    return kept;
}

// How soon kept pages are tried again.
constexpr int kKeptPagesRetryMs = 500;

QPointer<QTimer> keptPagesTimer;

}  // namespace

WebInfo::WebInfo(const GeocacheRef& cache) : theCache(cache)
{
    setObjectName(QStringLiteral("WebInfo"));
    m_library = Global_variables::theDatabase;
    if (cache)
        get(ServiceHosts::cacheDetailsAddress(cache->gccode));
}

WebInfo::~WebInfo() = default;

std::shared_ptr<WebInfo> WebInfo::create(const GeocacheRef& cache)
{
    return std::shared_ptr<WebInfo>(new WebInfo(cache), [](WebInfo* lookup) {
        lookup->abort();
        lookup->deleteLater();
    });
}

void WebInfo::Event_PageReceived(const QString&, int, const Headers& headers, const QByteArray& body)
{
    if (!theCache)
        return;
    const QString page = PageText::decode(body, headerValue(headers, "Content-Type"));
    m_page = CachePageScraper::scrape(page, ServiceHosts::cacheSiteHost());
    // Behind pages kept before it, in the order the pages came.
    QString toTell;
    if (!keptPages().isEmpty() || !storePage(toTell))
        keepPage();
    // Last: the box lets events in, and this lookup may go meanwhile.
    if (!toTell.isEmpty())
        beepAndMessage(toTell);
}

bool WebInfo::storePage(QString& toTell)
{
    const GeocacheRef cache = theCache;
    if (!cache || !m_page)
        return true;
    const CachePageFields fields = *m_page;
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    const bool ours = db && db == m_library.lock();
    // Joined to a change being stored, the page would be stored or undone
    // with it; inside a box's loop the write would run where the user only
    // meant to answer the box.
    if (ours && (db->actionOpen() || BoxWatch::boxUp()))
        return false;
    if (ours) {
        // Its reads too: none of them waits for another program.
        WriteAction action(*db, WriteAction::Origin::Program);
        // The fields the list left unread come first, so that what the page
        // gives is what gets stored, and what it lacks keeps its stored value.
        cache->loadDetails();
        // The page changes none of the user's own fields: the copy takes the
        // stored ones, and the row gets only the columns the page gave, so
        // that a copy read before an import or an edit puts nothing older back.
        CacheRows::takeStoredUserFields(*cache);
        const CachePageFields before = valuesOf(*cache, fields);
        CachePageScraper::apply(fields, *cache);
        const qint64 rowid = CacheFieldWrites::storedRowid(*db, *cache);
        if (rowid >= 0)
            CacheRows::writePageColumns(*db, rowid, *cache, givenColumns(fields));
        if (!action.finish()) {
            // The copy keeps what is stored until the page is.
            CachePageScraper::apply(before, *cache);
            if (toldUnstoredIn.lock() != db) {
                toldUnstoredIn = db;
                toTell = action.failureText(QStringLiteral("the details read from the cache pages are stored later"));
            }
            return false;
        }
        toldUnstoredIn.reset();
    } else {
        cache->loadDetails();
        CachePageScraper::apply(fields, *cache);
    }
    m_page.reset();
    cache->infoLoaded = true;
    cache->updateDisplay();
    const bool rated = cache->difficulty != 0 || cache->terrain != 0;
    finish();
    emit ended(true, rated);
    return true;
}

void WebInfo::keepPage()
{
    if (!keptPages().contains(this))
        keptPages().append(this);
    if (!keptPagesTimer) {
        keptPagesTimer = new QTimer(QCoreApplication::instance());
        keptPagesTimer->setSingleShot(true);
        keptPagesTimer->setInterval(kKeptPagesRetryMs);
        QObject::connect(keptPagesTimer, &QTimer::timeout, &WebInfo::storeKeptPages);
    }
    if (!keptPagesTimer->isActive())
        keptPagesTimer->start();
}

void WebInfo::storeKeptPages()
{
    QList<QPointer<WebInfo>>& kept = keptPages();
    QString toTell;
    while (!kept.isEmpty()) {
        const QPointer<WebInfo> lookup = kept.first();
        if (lookup && !lookup->storePage(toTell)) {
            // The library still cannot take it: the pages behind it wait too.
            lookup->keepPage();
            break;
        }
        kept.removeAll(lookup);
    }
    if (!toTell.isEmpty())
        beepAndMessage(toTell);
}

void WebInfo::Event_RequestFailed(const QString&, const QString&)
{
    const GeocacheRef cache = theCache;
    if (!cache)
        return;
    // In memory only: the row stays as it is, and the next run asks again.
    cache->infoLoaded = true;
    finish();
    emit ended(false, false);
}

void WebInfo::finish()
{
    const GeocacheRef cache = std::move(theCache);
    theCache.reset();
    if (cache && cache->thewebInfo.get() == this)
        cache->thewebInfo.reset();  // may schedule this object's deletion
}
