#pragma once

#include "details/core/CachePageScraper.h"
#include "platform/HttpClient.h"
#include "records/Geocache.h"

#include <memory>

class Database;

// The web lookup of one cache: fetches the cache's detail page from the
// cache-listing site and stores what the page gives over the cache's library
// row, as a change of its own (a write action, which waits for one that is
// running to end); the cache takes the page's fields when they are stored.
// A page whose fields could not be stored ends as a request without a page
// (the user is told once for a run of such failures).
//
// While the lookup is pending the cache holds it in thewebInfo and the lookup
// holds the cache in theCache; both let go when the request ends, with a page
// or without one. A request that fails (no connection, time-out, a reply cut
// off or too large) writes nothing and commits nothing; it only marks the
// cache in memory as having its details, so that the details panel shows
// what the library holds rather than waiting for a page that will not come.
class WebInfo : public HttpClient {
    Q_OBJECT
public:
    // Sends the GET of the cache's detail page and returns at once.
    explicit WebInfo(const GeocacheRef& cache);
    ~WebInfo() override;

    // A lookup as a cache keeps it in thewebInfo: the lookup is aborted and
    // deleted later when the cache lets go of it (also from inside its own
    // reply handler).
    static std::shared_ptr<WebInfo> create(const GeocacheRef& cache);

    GeocacheRef theCache;

signals:
    // The request ended, with a page (paged) or without one. rated: the
    // cache has a difficulty or a terrain now; otherwise the site gave
    // nothing that asking again would change.
    void ended(bool paged, bool rated);

protected:
    void Event_PageReceived(const QString& address, int status, const Headers& headers,
                            const QByteArray& body) override;
    void Event_RequestFailed(const QString& address, const QString& reason) override;

private:
    // Stores what the page gave over the cache's row, as a change of its
    // own that waits for a running one to end; the cache takes the fields
    // when they are stored. A failure is told once for a run of them.
    void storePage(const CachePageFields& fields);
    // The cache lets go of this lookup, then the lookup of the cache.
    void finish();

    // The library that was open when the lookup started: a page that arrives
    // after another library was opened is not written into that one.
    std::weak_ptr<Database> m_library;
};
