#include "details/core/WebInfo.h"

#include "details/core/CachePageScraper.h"
#include "details/core/LibraryPageQueue.h"
#include "details/core/PageText.h"
#include "platform/Database.h"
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

void WebInfo::Event_PageReceived(const QString&, int status, const Headers& headers, const QByteArray& body)
{
    if (!theCache)
        return;
    // Told first: storing the page may show a box, which lets events in.
    emit requestEnded(whyUnread(status));
    if (!theCache)
        return;
    const QString page = PageText::decode(body, headerValue(headers, "Content-Type"));
    m_page = CachePageScraper::scrape(page, ServiceHosts::cacheSiteHost());
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (db && db == m_library.lock())
        LibraryPageQueue::of(*db).add(this);
    else
        letPageGo();  // another library is open now: the page is not written into it
}

bool WebInfo::storePage(Database& db)
{
    const GeocacheRef cache = theCache;
    if (!cache || !m_page)
        return true;
    const CachePageFields fields = *m_page;
    {
        // Its reads too: none of them waits for another program.
        WriteAction action(db, WriteAction::Origin::Program);
        // The fields the list left unread come first, so that what the page
        // gives is what gets stored, and what it lacks keeps its stored value.
        cache->loadDetails();
        // The page changes none of the user's own fields: the copy takes the
        // stored ones, and the row gets only the columns the page gave, so
        // that a copy read before an import or an edit puts nothing older back.
        CacheRows::takeStoredUserFields(*cache);
        const CachePageFields before = valuesOf(*cache, fields);
        CachePageScraper::apply(fields, *cache);
        const qint64 rowid = CacheFieldWrites::storedRowid(db, *cache);
        if (rowid >= 0)
            CacheRows::writePageColumns(db, rowid, *cache, givenColumns(fields));
        if (!action.finish()) {
            // The copy keeps what is stored until the page is.
            CachePageScraper::apply(before, *cache);
            return false;
        }
    }
    m_page.reset();
    cache->infoLoaded = true;
    cache->updateDisplay();
    const bool rated = cache->difficulty != 0 || cache->terrain != 0;
    finish();
    emit ended(true, rated);
    return true;
}

void WebInfo::letPageGo()
{
    const GeocacheRef cache = theCache;
    if (!cache || !m_page)
        return;
    // Shown for this run, never written: the row keeps what it holds, and
    // no write of a single field puts the page's fields there later.
    cache->loadDetails();
    CachePageScraper::apply(*m_page, *cache);
    m_page.reset();
    cache->infoLoaded = true;
    cache->updateDisplay();
    finish();
    emit ended(true, false);
}

void WebInfo::Event_RequestFailed(const QString&, const QString& reason)
{
    const GeocacheRef cache = theCache;
    if (!cache)
        return;
    // In memory only: the row stays as it is, and the next run asks again.
    cache->infoLoaded = true;
    finish();
    emit ended(false, false);
    emit requestEnded(whyUnread(failure(), reason));
}

QString WebInfo::whyUnread(Failure failure, const QString& reason)
{
    switch (failure) {
    case Failure::NoTimelyConnection:
    case Failure::NoTimelyReply:
        return QStringLiteral("the site did not answer in time");
    case Failure::ClosedWithoutReply:
        return QStringLiteral("the site closed the connection without an answer");
    case Failure::TooLarge:
        return QStringLiteral("the page is larger than the program takes");
    case Failure::UnreadableReply:
        return QStringLiteral("the site's answer could not be read");
    case Failure::NotAnAddress:
        return QStringLiteral("the site's address cannot be used");
    case Failure::Unreachable:
        break;
    }
    if (reason.isEmpty())
        return QStringLiteral("the site could not be reached");
    return QStringLiteral("the site could not be reached (") + reason.left(1).toLower() + reason.mid(1)
           + QLatin1Char(')');
}

QString WebInfo::whyUnread(int status)
{
    if (status >= 200 && status < 300)
        return QString();
    return QStringLiteral("the site answered with status %1 instead of the page").arg(status);
}

void WebInfo::finish()
{
    const GeocacheRef cache = std::move(theCache);
    theCache.reset();
    if (cache && cache->thewebInfo.get() == this)
        cache->thewebInfo.reset();  // may schedule this object's deletion
}
