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
// The page goes into its library's page queue (LibraryPageQueue), which
// stores it when the library can take it, in the order the pages came, and
// tells the user once when it cannot. Until its page is stored or let go
// the lookup counts as running (pending), so its cache is not asked for
// again. A page the library can never take (a library that may only be
// read, a damaged file) is let go: the cache shows it in memory for this
// run, its row keeps what it holds, and the cache is asked for again at
// another run.
//
// While the lookup is pending the cache holds it in thewebInfo and the lookup
// holds the cache in theCache; both let go when the lookup ends: its page
// stored or let go, or its request failed. A request that fails (no
// connection, time-out, a reply cut off or too large) writes nothing and
// commits nothing; it only marks the cache in memory as having its details,
// so that the details panel shows what the library holds rather than
// waiting for a page that will not come.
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
    bool pending() const { return isBusy() || hasPage(); }
    bool hasPage() const { return m_page.has_value(); }

    // For the library's page queue. Writes the page's fields over the
    // cache's row as a change of the program's own, which never waits: true
    // when stored, and the lookup has ended. On a failure the cache keeps
    // what is stored and the page stays; the library's action state says why.
    bool storePage(Database& db);
    // The page will not be stored: the cache shows its fields in memory
    // only, and the lookup ends.
    void letPageGo();

    // Why a request's page was not read, in words ("the site did not
    // answer in time"), from the kind of the client's failure and, where
    // the network gave one, its reason.
    static QString whyUnread(Failure failure, const QString& reason);
    // The same for a reply that came with another status than success;
    // empty for a page that was read.
    static QString whyUnread(int status);

    GeocacheRef theCache;

signals:
    // The lookup ended, with its page (paged: stored, or shown in memory
    // where it can never be stored) or without one. rated: the cache has a
    // difficulty or a terrain now, stored; otherwise asking again in this
    // run would change nothing.
    void ended(bool paged, bool rated);
    // The request has ended: with the cache's page (whyUnread empty) or
    // without it, and why in words.
    void requestEnded(const QString& whyUnread);

protected:
    void Event_PageReceived(const QString& address, int status, const Headers& headers,
                            const QByteArray& body) override;
    void Event_RequestFailed(const QString& address, const QString& reason) override;

private:
    // The cache lets go of this lookup, then the lookup of the cache.
    void finish();

    // The page's fields, from its arrival until they are stored or let go.
    std::optional<CachePageFields> m_page;
    // The library that was open when the lookup started: a page that arrives
    // after another library was opened is not written into that one.
    std::weak_ptr<Database> m_library;
};
