#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Database;
class WebInfo;

// The cache pages on their way into one library, stored in the order they
// came, and what the user has been told of the pages that library could not
// take. Made for a library when its first page arrives and owned with the
// library object, so that nothing of it outlives Open Library: pages that
// still wait for the library then go with it, and their caches are asked
// for again another time.
//
// A page is a write the program makes on its own: it never waits for the
// library. It is not stored while a change the user started is open (it
// would be stored or undone with it), nor while a box is up (it would be
// stored where the user only meant to answer the box); it waits for their
// end, and the pages that came after it wait behind it. A failure that can
// pass by itself (another program holding the library, a full disk) keeps
// the page for another try a little later: "...: the details read from the
// cache pages are stored later.". Any other failure (a library that may
// only be read, a damaged file, an I/O error) lets the page go, shown in
// memory only: "...: the details read from the cache pages were not
// stored.". Each is told once, until a page is stored again.
class LibraryPageQueue : public QObject {
    Q_OBJECT
public:
    // The queue of db, made when first asked for.
    static LibraryPageQueue& of(Database& db);

    explicit LibraryPageQueue(Database& db);
    ~LibraryPageQueue() override;

    // Stores the lookup's page now, or as soon as the pages before it are
    // stored and the library can take it.
    void add(WebInfo* lookup);

    // Whether a failure of this engine code can pass by itself, so that the
    // same write may succeed when tried again.
    static bool failurePasses(int code);

private:
    // What the user has been told of this library's page writes since a
    // page was last stored here.
    enum class Told { Nothing, StoredLater, NotStored };

    // Stores the waiting pages in order, up to one that must wait.
    void storeWaiting();
    // The page at the head waits for the open change, a box or the library.
    void waitForTheOpenChange();
    void waitForNoBox();
    void tryAgainLater();

    Database& m_db;
    QList<QPointer<WebInfo>> m_pages;  // oldest first
    Told m_told = Told::Nothing;
    bool m_storing = false;
    bool m_waitingForChange = false;
    bool m_waitingForBox = false;
    bool m_retryPlanned = false;
};
