#include "details/core/WebInfo.h"

#include "details/core/CachePageScraper.h"
#include "details/core/PageText.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "platform/ServiceHosts.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/CacheRows.h"
#include "storage/WriteAction.h"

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
// lookups may be in flight, and a disk that stays full fails every one.
// A page stored there again ends the silence.
std::weak_ptr<Database> toldUnstoredIn;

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
    storePage(CachePageScraper::scrape(page, ServiceHosts::cacheSiteHost()));
}

void WebInfo::storePage(const CachePageFields& fields)
{
    const GeocacheRef cache = theCache;
    if (!cache)
        return;
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    const bool ours = db && db == m_library.lock();
    if (ours && db->actionOpen()) {
        // A change being stored (an import that lets events in): joined to
        // it, the page would be stored or undone with it.
        db->runOutsideActions(this, [this, fields] { storePage(fields); });
        return;
    }
    // The fields the list left unread come first, so that what the page
    // gives is what gets stored, and what it lacks keeps its stored value.
    cache->loadDetails();
    cache->infoLoaded = true;

    bool stored = true;
    QString unstored;
    if (ours) {
        // The page changes none of the user's own fields: the copy takes the
        // stored ones, and the row gets only the columns the page gave, so
        // that a copy read before an import or an edit puts nothing older back.
        CacheRows::takeStoredUserFields(*cache);
        const CachePageFields before = valuesOf(*cache, fields);
        CachePageScraper::apply(fields, *cache);
        WriteAction action(*db);
        const qint64 rowid = CacheFieldWrites::storedRowid(*db, *cache);
        if (rowid >= 0)
            CacheRows::writePageColumns(*db, rowid, *cache, givenColumns(fields));
        if (action.finish()) {
            toldUnstoredIn.reset();
        } else {
            // The copy keeps what is stored.
            stored = false;
            CachePageScraper::apply(before, *cache);
            if (toldUnstoredIn.lock() != db) {
                toldUnstoredIn = db;
                unstored = action.failureText(QStringLiteral("the details read from the cache pages were not stored"));
            }
        }
    } else {
        CachePageScraper::apply(fields, *cache);
    }
    cache->updateDisplay();
    const bool rated = cache->difficulty != 0 || cache->terrain != 0;
    finish();
    emit ended(stored, rated);
    // Last: the box lets events in, and this lookup may go meanwhile.
    if (!unstored.isEmpty())
        beepAndMessage(unstored);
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
