#pragma once

#include "details/core/CachePageScraper.h"
#include "platform/HttpClient.h"
#include "records/Geocache.h"

#include <memory>
#include <optional>

class Database;

// The web lookup of one cache: fetches the cache's detail page from the
// cache-listing site and stores what the page gives over the cache's library
// row; the cache takes the page's fields when they are stored.
//
// The user did not ask for this write: it never keeps the window waiting.
// It does not join a change being stored (an import that lets events in),
// does not run while a box is up, and does not wait for another program that
// holds the library. A page that cannot be stored now is kept, with the
// pages that arrive after it, and stored later, in the order the pages came;
// a failure is told once for a run of them. Until then the lookup counts as
// running (pending), so its cache is not asked for again.
//
// While the lookup is pending the cache holds it in thewebInfo and the lookup
// holds the cache in theCache; both let go when the lookup ends: its page
// stored, or its request failed. A request that fails (no connection,
// time-out, a reply cut off or too large) writes nothing and commits
// nothing; it only marks the cache in memory as having its details, so that
// the details panel shows what the library holds rather than waiting for a
// page that will not come.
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

    // The request runs, or its page waits to be stored.
    bool pending() const { return isBusy() || m_page.has_value(); }

    GeocacheRef theCache;

signals:
    // The lookup ended, with its page stored (paged) or without a page.
    // rated: the cache has a difficulty or a terrain now; otherwise the site
    // gave nothing that asking again would change.
    void ended(bool paged, bool rated);

protected:
    void Event_PageReceived(const QString& address, int status, const Headers& headers,
                            const QByteArray& body) override;
    void Event_RequestFailed(const QString& address, const QString& reason) override;

private:
    // Stores the page over the cache's row, unless it must wait (see above):
    // true when the lookup has ended. A failure to tell the user goes to
    // toTell, once for a run of them.
    bool storePage(QString& toTell);
    // Keeps the page for later, behind the pages kept before it.
    void keepPage();
    // Stores the kept pages in order, up to the first that must wait again.
    static void storeKeptPages();
    // The cache lets go of this lookup, then the lookup of the cache.
    void finish();

    // The page's fields, from its arrival until they are stored.
    std::optional<CachePageFields> m_page;
    // The library that was open when the lookup started: a page that arrives
    // after another library was opened is not written into that one.
    std::weak_ptr<Database> m_library;
};
