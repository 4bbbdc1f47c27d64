#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "common/FuzzSupport.h"
#include "common/TestRegistry.h"
#include "details/core/WebInfo.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace gv = Global_variables;

namespace {

const QByteArrayList kPagePieces = {
    "<span id=\"CacheName\">", "</span>", "<span id=\"Hints\" class=\"displayMe\">", "Additional Hints",
    "Difficulty:", "Terrain:", "<img src=\"../images/icons/container/", ".gif", "stars", "_", "<span id=\"ShortDescription\">",
    "<span id=\"LongDescription\">", "ShortDescription\">", "LongDescription\">", "An Error Has Occurred", "&amp;",
    "&#0;", "&#99999999999;", "&#x", "&", ";", "<", ">", "\"", "\xC3", "\xFF", QByteArray(1, '\0'), "\r\n",
};

}  // namespace

// Damaged cache pages served to the web lookup, which scrapes them into a
// library row: no crash, no hang, and each field whose text lies before the
// damage is stored as the whole page gives it.
class ScraperFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void damagedPagesAreStored()
    {
        QTemporaryDir dir;
        gv::createDatabase(dir.filePath(QStringLiteral("Lib.rsd")));
        QVERIFY(gv::theDatabase->isConnected());
        TestHttpServer server;
        QVERIFY(server.listen());
        const QByteArray savedSite = qgetenv("TRAILVAULT_CACHE_SITE");
        qputenv("TRAILVAULT_CACHE_SITE", server.host().toUtf8());
        const QByteArray original = cachePageFixture(server.host());
        QByteArray page;
        server.responder = [&page](const QByteArray&) { return TestHttpServer::page(page); };

        // Where each field's text ends in the whole page.
        const auto endOf = [&original](const char* marker, const char* end) {
            const qsizetype at = original.indexOf(end, original.indexOf(marker));
            Q_ASSERT(at > 0);
            return at + qsizetype(qstrlen(end));
        };
        const qsizetype nameEnd = endOf("CacheName", "</span>");
        const qsizetype difficultyEnd = endOf("Difficulty:", ".gif");
        const qsizetype terrainEnd = endOf("Terrain:", ".gif");
        const qsizetype longEnd = endOf("LongDescription", "<");
        const qsizetype hintEnd = endOf("Hints", "</span>");

        Fuzz::Mutator mutator(90210, kPagePieces);
        int prefixesChecked = 0;
        for (int n = 0; n < 200; ++n) {
            const Fuzz::Damaged input = mutator.damage(original);
            page = input.bytes;
            const QByteArray label = "page " + QByteArray::number(n);
            gv::theDatabase->execute(QStringLiteral("DELETE FROM geocaches"));
            QVERIFY(insertCache(undetailedCache()));
            gv::theDatabase->commit();
            const GeocacheRef cache = listedCaches().value(0);
            QVERIFY(cache);
            {
                Fuzz::HangWatch watch(60, label);
                cache->thewebInfo = WebInfo::create(cache);
                QTRY_VERIFY2(!cache->thewebInfo, label.constData());
            }
            QVERIFY2(cache->infoLoaded, label.constData());
            QVERIFY2(!gv::theDatabase->inTransaction(), label.constData());
            const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
            QVERIFY2(stored, label.constData());
            stored->loadDetails();
            QVERIFY2(stored->notes == QStringLiteral("bring a torch"), label.constData());
            const qsizetype intact = input.firstChange;
            if (intact >= nameEnd)
                QVERIFY2(stored->name == QStringLiteral("Fern Hollow & Brook"), label.constData());
            if (intact >= difficultyEnd)
                QVERIFY2(stored->difficulty == 2.5, label.constData());
            if (intact >= terrainEnd)
                QVERIFY2(stored->terrain == 1.0, label.constData());
            if (intact >= longEnd)
                QVERIFY2(stored->longdescription == QStringLiteral("Park at the gate & follow the brook "),
                         label.constData());
            if (intact >= hintEnd) {
                QVERIFY2(stored->hint == QStringLiteral("under the [ebbg] of the old oak"), label.constData());
                ++prefixesChecked;
            }
        }
        QVERIFY(prefixesChecked > 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("TRAILVAULT_CACHE_SITE", savedSite);
        gv::theDatabase.reset();
    }
};

TV_TEST(ScraperFuzzTest)
#include "tst_scraperfuzz.moc"
