#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "common/FailingWrites.h"
#include "common/LibraryReader.h"
#include "common/TestRegistry.h"
#include "details/core/WebInfo.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/WriteAction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

namespace gv = Global_variables;

// One cache's lookup: the page fetched from the site, scraped into the
// cache, written over the cache's row and committed; and the lookups that
// end without a page.
class WebLookupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestHttpServer> server;
    HttpClient::Limits savedLimits;
    std::unique_ptr<ServiceScope> site;
    RecordingNotifier notifier;

    static void flushDeletes()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the lookup as Geocache::LoadInfo has it made.
    static QPointer<WebInfo> startLookup(const GeocacheRef& cache)
    {
        cache->thewebInfo = WebInfo::create(cache);
        return cache->thewebInfo.get();
    }

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        notifier = RecordingNotifier();
        Notifier::install(&notifier);
        QVERIFY(openLibraryAndSite(dir, server, site));
        savedLimits = HttpClient::defaultLimits();
        const QString host = server->host();
        server->responder = [host](const QByteArray&) { return TestHttpServer::page(cachePageFixture(host)); };
    }
    void cleanup()
    {
        FailingWrites::disarm();
        Notifier::install(nullptr);
        flushDeletes();
        HttpClient::setDefaultLimits(savedLimits);
        site.reset();
        server.reset();
        gv::theDatabase.reset();
        dir.reset();
    }

    void pageIsScrapedStoredAndCommitted()
    {
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        QVERIFY(cache && !cache->infoLoaded && cache->detailsPending());
        QVERIFY(gv::theDatabase->begin());  // an open transaction, which the lookup commits

        const QPointer<WebInfo> lookup = startLookup(cache);
        QCOMPARE(lookup->theCache, cache);
        QTRY_VERIFY(cache->infoLoaded);

        QCOMPARE(server->requests.size(), 1);
        QVERIFY(server->requests.first().startsWith("GET /seek/cache_details.aspx?wp=GC1F00D HTTP/1.0\r\n"));
        QCOMPARE(cache->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(cache->difficulty, 2.5);
        QCOMPARE(cache->terrain, 1.0);
        QCOMPARE(cache->size, 1);
        QCOMPARE(cache->shortdescription, QStringLiteral("A short walk to a fern-covered \"hollow\" "));
        QCOMPARE(cache->longdescription, QStringLiteral("Park at the gate & follow the brook "));
        QCOMPARE(cache->hint, QStringLiteral("under the [ebbg] of the old oak"));
        QCOMPARE(cache->owner, QStringLiteral("Fern Owner"));

        // Both let go of each other; the lookup goes.
        QVERIFY(!cache->thewebInfo);
        flushDeletes();
        QVERIFY(lookup.isNull());

        QVERIFY(!gv::theDatabase->inTransaction());
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(stored);
        stored->loadDetails();
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(stored->difficulty, 2.5);
        QCOMPARE(stored->terrain, 1.0);
        QCOMPARE(stored->size, 1);
        QCOMPARE(stored->shortdescription, cache->shortdescription);
        QCOMPARE(stored->longdescription, cache->longdescription);
        QCOMPARE(stored->hint, cache->hint);
        // What the page does not give and the list did not read stays stored.
        QCOMPARE(stored->notes, QStringLiteral("bring a torch"));
        QCOMPARE(stored->logs.size(), 1);
        QCOMPARE(stored->owner, QStringLiteral("Fern Owner"));
        QCOMPARE(stored->latitude, 47.5);
    }

    // A copy queued earlier (an export of the whole library queues fresh
    // copies) must not put back what the user changed since through the
    // listed copy: the page writes only what it scraped.
    void earlierCopyKeepsTheUsersLaterChanges()
    {
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef queued = listedCaches().value(0);
        QVERIFY(queued);
        queued->loadDetails();  // as the export does

        const GeocacheRef listed = listedCaches().value(0);
        listed->setFound(true);
        listed->notes = QStringLiteral("found it at dusk");
        listed->cacheList = {QStringLiteral("3")};
        QVERIFY(updateCache(listed));
        gv::theDatabase->commit();

        startLookup(queued);
        QTRY_VERIFY(queued->infoLoaded);
        QVERIFY(!queued->thewebInfo);

        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(stored);
        stored->loadDetails();
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));  // the page's
        QVERIFY(stored->getFound());                                     // the user's
        QCOMPARE(stored->foundDate.toSecsSinceEpoch(), listed->foundDate.toSecsSinceEpoch());
        QCOMPARE(stored->notes, QStringLiteral("found it at dusk"));
        QCOMPARE(stored->cacheList, QStringList{QStringLiteral("3")});
        QVERIFY(queued->getFound());  // the copy follows the stored row
    }

    // Nor what an import's "Update" stored through another copy while the
    // page was on its way: position, owner, type and logs stay the row's.
    void earlierCopyKeepsAnImportsLaterFields()
    {
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef queued = listedCaches().value(0);
        QVERIFY(queued);

        const GeocacheRef imported = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(imported);
        imported->loadDetails();
        imported->latitude = 46.125;
        imported->longitude = 7.5;
        imported->owner = QStringLiteral("New Owner");
        imported->type = QStringLiteral("Multi-cache");
        QCOMPARE(imported->logs.size(), 1);
        imported->logs.first().comment = QStringLiteral("moved to the bridge");
        QVERIFY(updateCache(imported));
        gv::theDatabase->commit();

        startLookup(queued);
        QTRY_VERIFY(queued->infoLoaded);

        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(stored);
        stored->loadDetails();
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));  // the page's
        QCOMPARE(stored->difficulty, 2.5);
        QCOMPARE(stored->latitude, 46.125);  // the import's
        QCOMPARE(stored->longitude, 7.5);
        QCOMPARE(stored->owner, QStringLiteral("New Owner"));
        QCOMPARE(stored->type, QStringLiteral("Multi-cache"));
        QCOMPARE(stored->logs.size(), 1);
        QCOMPARE(stored->logs.first().comment, QStringLiteral("moved to the bridge"));
    }

    // A page without markers (an error page, a 404) leaves every stored
    // field, yet marks the cache as having its details, as the site answered.
    void pageWithoutMarkersKeepsTheStoredFields_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("404") << TestHttpServer::page("<html><h1>Not Found</h1></html>", 404);
        QTest::newRow("error page") << TestHttpServer::page(
            "<span id=\"CacheName\">An Error Has Occurred</span><p>Sorry</p>", 500);
        QTest::newRow("invalid UTF-8 junk") << TestHttpServer::page("\xff\xfe\x00\xc3(\xa0 <span id=\"Cache", 200);
        QTest::newRow("redirect") << QByteArray("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/login\r\n\r\n");
    }
    void pageWithoutMarkersKeepsTheStoredFields()
    {
        QFETCH(QByteArray, reply);
        const GeocacheRef original = undetailedCache();
        original->shortdescription = QStringLiteral("stored short");
        original->longdescription = QStringLiteral("stored long");
        original->hint = QStringLiteral("stored hint");
        original->size = 2;
        QVERIFY(insertCache(original));
        server->responder = [reply](const QByteArray&) { return reply; };
        const GeocacheRef cache = listedCaches().value(0);
        startLookup(cache);
        QTRY_VERIFY(cache->infoLoaded);
        QVERIFY(!cache->thewebInfo);
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        stored->loadDetails();
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow"));
        QCOMPARE(stored->size, 2);
        QCOMPARE(stored->difficulty, 0.0);
        QCOMPARE(stored->shortdescription, QStringLiteral("stored short"));
        QCOMPARE(stored->longdescription, QStringLiteral("stored long"));
        QCOMPARE(stored->hint, QStringLiteral("stored hint"));
        QCOMPARE(stored->notes, QStringLiteral("bring a torch"));
    }

    // A page of another layout lacks the hint's span: the stored hint stays.
    // A hint span that is there replaces it, also when it is empty.
    void hintIsReplacedOnlyByAHintThePageCarries_data()
    {
        QTest::addColumn<QByteArray>("hintSpan");
        QTest::addColumn<QString>("hint");
        QTest::newRow("no hint span") << QByteArray("<span id=\"div_hint\">Haqre gur bnx</span>")
                                      << QStringLiteral("stored hint");
        QTest::newRow("empty hint span") << QByteArray("<span id=\"Hints\" class=\"displayMe\"></span>")
                                         << QString();
        QTest::newRow("hint span") << QByteArray("<span id=\"Hints\" class=\"displayMe\">Haqre gur bnx</span>")
                                   << QStringLiteral("under the oak");
    }
    void hintIsReplacedOnlyByAHintThePageCarries()
    {
        QFETCH(QByteArray, hintSpan);
        QFETCH(QString, hint);
        const GeocacheRef original = undetailedCache();
        original->hint = QStringLiteral("stored hint");
        QVERIFY(insertCache(original));
        const QString host = server->host();
        server->responder = [host, hintSpan](const QByteArray&) {
            QByteArray page = cachePageFixture(host);
            const QByteArray fixtureSpan = "<span id=\"Hints\" class=\"displayMe\">Haqre gur [ebbg] bs gur byq bnx</span>";
            return TestHttpServer::page(page.replace(fixtureSpan, hintSpan));
        };
        const GeocacheRef cache = listedCaches().value(0);
        startLookup(cache);
        QTRY_VERIFY(cache->infoLoaded);
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        stored->loadDetails();
        QCOMPARE(stored->hint, hint);
        // Every other field of the page is taken.
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(stored->difficulty, 2.5);
        QCOMPARE(stored->size, 1);
        QCOMPARE(stored->longdescription, QStringLiteral("Park at the gate & follow the brook "));
    }

    void hugePageIsRead()
    {
        QVERIFY(insertCache(undetailedCache()));
        const QString host = server->host();
        server->responder = [host](const QByteArray&) {
            QByteArray filler;
            while (filler.size() < 7 * 1024 * 1024)
                filler += "<div class=\"log\">Some log text with a Difficulty: word in it</div>\n";
            return TestHttpServer::page(filler + cachePageFixture(host));
        };
        const GeocacheRef cache = listedCaches().value(0);
        startLookup(cache);
        QTRY_VERIFY_WITH_TIMEOUT(cache->infoLoaded, 10000);
        QCOMPARE(cache->terrain, 1.0);
        QCOMPARE(storedCache(QStringLiteral("GC1F00D"))->terrain, 1.0);
    }

    // Requests that end without a page store nothing and commit nothing, and
    // the cache and its lookup let go of each other, so nothing waits for
    // them for ever. The cache counts as having its details in memory, so
    // that what the library holds can be shown.
    void failedLookupChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("server never answers") << 0;
        QTest::newRow("page beyond the cap") << 1;
        QTest::newRow("connection cut after half a page") << 2;
        QTest::newRow("connection refused") << 3;
    }
    void failedLookupChangesNothing()
    {
        QFETCH(int, how);
        HttpClient::setDefaultLimits({2000, 400, 4096});
        const QString host = server->host();
        if (how == 0) {
            server->mode = TestHttpServer::Mode::Silent;
        } else if (how == 3) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            const quint16 port = closed.serverPort();
            closed.close();
            qputenv(LocalServices::kCacheSite, QByteArray("127.0.0.1:") + QByteArray::number(port));
        } else if (how == 1) {
            server->responder = [host](const QByteArray&) {
                return TestHttpServer::page(cachePageFixture(host) + QByteArray(8192, ' '));
            };
        } else {
            server->responder = [host](const QByteArray&) {
                const QByteArray page = cachePageFixture(host);
                return "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n"
                       + page.left(page.size() / 2);
            };
        }
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        QVERIFY(gv::theDatabase->begin());  // an open transaction, which stays open
        const QPointer<WebInfo> lookup = startLookup(cache);
        QTRY_VERIFY_WITH_TIMEOUT(!cache->thewebInfo, 3000);
        QVERIFY(cache->infoLoaded);
        QVERIFY(gv::theDatabase->inTransaction());
        QCOMPARE(cache->name, QStringLiteral("Fern Hollow"));
        QCOMPARE(cache->difficulty, 0.0);
        flushDeletes();
        QVERIFY(lookup.isNull());
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow"));
        QCOMPARE(stored->terrain, 0.0);
    }

    void newerLookupReplacesTheEarlierOne()
    {
        server->mode = TestHttpServer::Mode::Hold;
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        const QPointer<WebInfo> first = startLookup(cache);
        QTRY_COMPARE(server->heldCount(), 1);
        const QPointer<WebInfo> second = startLookup(cache);
        flushDeletes();
        QVERIFY(first.isNull());
        QTRY_COMPARE(server->heldCount(), 2);
        server->release(2);
        QTRY_VERIFY(cache->infoLoaded);
        QVERIFY(!cache->thewebInfo);
        flushDeletes();
        QVERIFY(second.isNull());
    }

    // A page that arrives after another library was opened is not written
    // into that library, even where it holds the same GC code.
    void pageAfterALibraryChangeIsNotStoredInTheNewOne()
    {
        server->mode = TestHttpServer::Mode::Hold;
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        cache->loadDetails();
        startLookup(cache);
        QTRY_COMPARE(server->heldCount(), 1);

        gv::createDatabase(dir->filePath(QStringLiteral("Other.rsd")));
        const GeocacheRef other = undetailedCache();
        other->name = QStringLiteral("Another library's cache");
        other->notes = QStringLiteral("other note");
        QVERIFY(insertCache(other));

        server->release(1);
        QTRY_VERIFY(cache->infoLoaded);
        QCOMPARE(cache->difficulty, 2.5);
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        stored->loadDetails();
        QCOMPARE(stored->name, QStringLiteral("Another library's cache"));
        QCOMPARE(stored->difficulty, 0.0);
        QCOMPARE(stored->notes, QStringLiteral("other note"));
    }

    // A page that arrives while a change is being stored (an import lets
    // events in) is not stored or undone with that change: it waits for
    // its end.
    void pageWaitsForAChangeBeingStored()
    {
        server->mode = TestHttpServer::Mode::Hold;
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        const QPointer<WebInfo> lookup = startLookup(cache);
        QTRY_COMPARE(server->heldCount(), 1);
        {
            WriteAction running(*gv::theDatabase);
            QVERIFY(insertCache(undetailedCache(QStringLiteral("GC3RUN"))));
            server->release(1);
            QTRY_VERIFY(!lookup || !lookup->isBusy());  // the page is in
            QVERIFY(!cache->infoLoaded);
            QVERIFY(gv::theDatabase->rollback());  // that change fails
        }
        QTRY_VERIFY(cache->infoLoaded);
        QVERIFY(!cache->thewebInfo);
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(stored->difficulty, 2.5);
        QCOMPARE(cache->name, stored->name);
        QVERIFY(!storedCache(QStringLiteral("GC3RUN")));
        QVERIFY(notifier.messages.isEmpty());
    }

    // With every write failing, the pages of many lookups tell the user
    // once, and no page is asked for again. A failure that can pass (a full
    // disk) keeps the pages: each cache keeps what is stored, and the pages
    // are stored once the library takes them again. Any other failure (an
    // I/O error) lets them go: each cache shows its page for this run, the
    // rows keep what they hold, and nothing is tried again.
    void failedPageWritesAreToldOnce_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("told");
        QTest::newRow("full disk") << SQLITE_FULL << true
                                   << "The disk is full: the details read from the cache pages are stored later.";
        QTest::newRow("I/O error") << SQLITE_IOERR_WRITE << false
                                   << "The library could not be written: the details read from the cache pages were "
                                      "not stored.";
    }
    void failedPageWritesAreToldOnce()
    {
        QFETCH(int, code);
        QFETCH(bool, kept);
        QFETCH(QString, told);
        const QStringList codes = {QStringLiteral("GC1F00D"), QStringLiteral("GC2B"), QStringLiteral("GC3C")};
        for (const QString& code : codes)
            QVERIFY(insertCache(undetailedCache(code)));
        const QList<GeocacheRef> caches = listedCaches();
        QCOMPARE(caches.size(), codes.size());
        QList<QPointer<WebInfo>> lookups;
        const auto storedName = [](const GeocacheRef& cache) { return storedCache(cache->gccode)->name; };
        {
            const FailingWrites::Scope failing(1, code, true);
            for (const GeocacheRef& cache : caches)
                lookups << startLookup(cache);
            QTRY_VERIFY(std::all_of(lookups.begin(), lookups.end(),
                                    [](const QPointer<WebInfo>& l) { return !l || !l->isBusy(); }));
            QTest::qWait(1200);  // kept pages are tried again meanwhile
            QCOMPARE(notifier.messages, QStringList{told});
            QVERIFY(!gv::theDatabase->inTransaction());
            for (qsizetype i = 0; i < caches.size(); ++i) {
                const GeocacheRef& cache = caches.at(i);
                QCOMPARE(storedName(cache), QStringLiteral("Fern Hollow"));
                if (kept) {
                    // Not looked up yet: the lookup goes on, with its page.
                    QVERIFY(lookups.at(i));
                    QCOMPARE(cache->thewebInfo.get(), lookups.at(i).data());
                    QVERIFY(!cache->infoLoaded);
                    QCOMPARE(cache->name, QStringLiteral("Fern Hollow"));
                    QCOMPARE(cache->difficulty, 0.0);
                } else {
                    QVERIFY(!cache->thewebInfo);
                    QVERIFY(cache->infoLoaded);
                    QCOMPARE(cache->name, QStringLiteral("Fern Hollow & Brook"));
                    QCOMPARE(cache->difficulty, 2.5);
                }
            }
        }
        if (kept) {
            QTRY_VERIFY(std::all_of(caches.begin(), caches.end(),
                                    [](const GeocacheRef& c) { return c->infoLoaded && !c->thewebInfo; }));
        } else {
            QTest::qWait(1200);  // the library takes writes again: a page tried again would be stored
        }
        for (const GeocacheRef& cache : caches) {
            const GeocacheRef stored = storedCache(cache->gccode);
            QCOMPARE(stored->name, kept ? QStringLiteral("Fern Hollow & Brook") : QStringLiteral("Fern Hollow"));
            QCOMPARE(stored->difficulty, kept ? 2.5 : 0.0);
            QCOMPARE(cache->name, QStringLiteral("Fern Hollow & Brook"));
        }
        QCOMPARE(server->requests.size(), codes.size());
        QCOMPARE(notifier.messages.size(), 1);
    }

    // Pages kept while another program holds the library are stored in the
    // order they came once it lets go, as the library's own record of its
    // changes shows.
    void keptPagesAreStoredInTheOrderTheyCame()
    {
        const QStringList codes = {QStringLiteral("GC1A"), QStringLiteral("GC2B"), QStringLiteral("GC3C")};
        for (const QString& code : codes)
            QVERIFY(insertCache(undetailedCache(code)));
        QVERIFY(gv::theDatabase->execute(QStringLiteral("CREATE TABLE stores (gccode varchar)")));
        QVERIFY(gv::theDatabase->execute(QStringLiteral(
            "CREATE TRIGGER noteStore AFTER UPDATE ON geocaches BEGIN INSERT INTO stores VALUES (new.gccode); END")));
        server->mode = TestHttpServer::Mode::Hold;
        QList<QPointer<WebInfo>> lookups;
        const QList<GeocacheRef> caches = listedCaches();
        for (const GeocacheRef& cache : caches)
            lookups << startLookup(cache);
        QTRY_COMPARE(server->heldCount(), int(codes.size()));

        LibraryReader reader(gv::theDatabase->databaseFile(), 60);
        QVERIFY(reader.reading());
        for (int i = 0; i < codes.size(); ++i) {
            server->releaseWhere("wp=" + codes.at(i).toLatin1() + " ");
            QTRY_VERIFY(!lookups.at(i)->isBusy());
            QVERIFY(lookups.at(i)->pending());  // its page waits
        }
        QTest::qWait(600);  // tried again, and kept again
        QCOMPARE(notifier.messages,
                 QStringList{QStringLiteral(
                     "The library is in use by another program: the details read from the cache pages are stored "
                     "later.")});
        reader.end();

        QTRY_VERIFY(std::all_of(caches.begin(), caches.end(), [](const GeocacheRef& c) { return c->infoLoaded; }));
        const RecordSet stores = gv::theDatabase->select(QStringLiteral("SELECT gccode FROM stores ORDER BY rowid"));
        QStringList stored;
        for (int row = 0; row < stores.rowCount(); ++row)
            stored << stores.asText(row, 0);
        QCOMPARE(stored, codes);
        QCOMPARE(notifier.messages.size(), 1);
    }

    void cacheWithoutARowIsNotInserted()
    {
        const GeocacheRef cache = undetailedCache(QStringLiteral("GC2NEW"));
        startLookup(cache);
        QTRY_VERIFY(cache->infoLoaded);
        QCOMPARE(cache->difficulty, 2.5);
        QVERIFY(!storedCache(QStringLiteral("GC2NEW")));
    }
};

TV_TEST(WebLookupTest)
#include "tst_weblookup.moc"
