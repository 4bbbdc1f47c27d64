#include "details/core/WebInfo.h"

#include "details/core/CachePageScraper.h"
#include "details/core/PageText.h"
#include "platform/Database.h"
#include "platform/ServiceHosts.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/CacheRows.h"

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
    const GeocacheRef cache = theCache;
    if (!cache)
        return;
    // The fields the list left unread come first, so that what the page
    // gives is what gets stored, and what it lacks keeps its stored value.
    cache->loadDetails();

    cache->infoLoaded = true;
    const QString page = PageText::decode(body, headerValue(headers, "Content-Type"));
    const CachePageFields fields = CachePageScraper::scrape(page, ServiceHosts::cacheSiteHost());
    CachePageScraper::apply(fields, *cache);
    cache->updateDisplay();

    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (db && db == m_library.lock()) {
        // The page changes none of the user's own fields: the copy takes the
        // stored ones, and the row gets only the columns the page gave, so
        // that a copy read before an import or an edit puts nothing older back.
        CacheRows::takeStoredUserFields(*cache);
        const qint64 rowid = CacheFieldWrites::storedRowid(*db, *cache);
        if (rowid >= 0)
            CacheRows::writePageColumns(*db, rowid, *cache, givenColumns(fields));
        db->commit();
    }
    const bool rated = cache->difficulty != 0 || cache->terrain != 0;
    finish();
    emit ended(true, rated);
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
