#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "common/FuzzDriver.h"
#include "common/FuzzSupport.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "details/core/WebInfo.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
// library row: no crash, no hang; each field whose text lies before the damage
// is stored as the whole page gives it; what the page does not give (notes,
// owner, position, logs) is kept. The damage is aimed at each field's part of
// the page in turn, so that every field is both reached intact and damaged
// often.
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
        const ServiceScope site(LocalServices::kCacheSite, server.host().toUtf8());
        // The inputs hold the site's host as a placeholder, put in when the
        // page is served: each process's server has a port of its own.
        const QByteArray hostPlaceholder = "{{HOST}}";
        const QByteArray original = cachePageFixture(QString::fromLatin1(hostPlaceholder));
        QByteArray page;
        server.responder = [&page](const QByteArray&) { return TestHttpServer::page(page); };

        // Each scraped field: where its part of the page starts (its marker)
        // and ends (the end of its text), and its value from the whole page.
        struct Field {
            const char* name;
            qsizetype start;
            qsizetype end;
            std::function<bool(const Geocache&)> stored;
        };
        const auto field = [&original](const char* name, const char* marker, const char* end,
                                       std::function<bool(const Geocache&)> stored) {
            const qsizetype start = original.indexOf(marker);
            const qsizetype at = original.indexOf(end, start + qsizetype(qstrlen(marker)));
            if (start < 0 || at < 0)
                qFatal("the cache page fixture lacks %s", name);
            return Field{name, start, at + qsizetype(qstrlen(end)), std::move(stored)};
        };
        const QList<Field> fields = {
            field("name", "<span id=\"CacheName\">", "</span>",
                  [](const Geocache& c) { return c.name == QStringLiteral("Fern Hollow & Brook"); }),
            field("difficulty", "Difficulty:", ".gif", [](const Geocache& c) { return c.difficulty == 2.5; }),
            field("terrain", "Terrain:", ".gif", [](const Geocache& c) { return c.terrain == 1.0; }),
            field("size", "<img src=\"../images/icons/container/", ".gif",
                  [](const Geocache& c) { return c.size == 1; }),
            field("short description", "ShortDescription\">", "<",
                  [](const Geocache& c) {
                      return c.shortdescription == QStringLiteral("A short walk to a fern-covered \"hollow\" ");
                  }),
            field("long description", "LongDescription\">", "<",
                  [](const Geocache& c) {
                      return c.longdescription == QStringLiteral("Park at the gate & follow the brook ");
                  }),
            field("hint", "Additional Hints", "</span>",
                  [](const Geocache& c) { return c.hint == QStringLiteral("under the [ebbg] of the old oak"); }),
        };

        // Input n aims at field n % 7, then at what follows the last field,
        // then anywhere.
        Fuzz::Mutator mutator(90210, kPagePieces);
        Fuzz::Run run;
        run.reader = "cache page";
        run.seed = 90210;
        run.inputs = 200;
        run.batch = 100;
        run.original = original;
        run.next = [&](int n) {
            const int target = n % int(fields.size() + 2);
            if (target < fields.size())
                return mutator.damageWithin(original, fields.at(target).start, fields.at(target).end, 3).bytes;
            if (target == fields.size())
                return mutator.damageWithin(original, fields.last().end, original.size(), 3).bytes;
            return mutator.damage(original).bytes;
        };
        for (const Field& f : fields) {
            run.mustReach.insert(QByteArray(f.name) + " checked", 15);
            run.mustReach.insert(QByteArray(f.name) + " damaged", 15);
        }
        const GeocacheRef before = undetailedCache();
        Fuzz::drive(this, run, [&](const Fuzz::Input& input) {
            const QByteArray& label = input.label;
            page = QByteArray(input.bytes).replace(hostPlaceholder, server.host().toUtf8());
            gv::theDatabase->execute(QStringLiteral("DELETE FROM geocaches"));
            QVERIFY(insertCache(undetailedCache()));
            gv::theDatabase->commit();
            const GeocacheRef cache = listedCaches().value(0);
            QVERIFY(cache);
            cache->thewebInfo = WebInfo::create(cache);
            // Polled more often than QTRY_VERIFY does (every 50 ms): the 200
            // lookups wait here.
            QElapsedTimer waiting;
            waiting.start();
            while (cache->thewebInfo && waiting.elapsed() < 5000)
                QTest::qWait(1);
            QVERIFY2(!cache->thewebInfo, label.constData());
            QVERIFY2(cache->infoLoaded, label.constData());
            QVERIFY2(!gv::theDatabase->inTransaction(), label.constData());
            const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
            QVERIFY2(stored, label.constData());
            stored->loadDetails();
            QVERIFY2(stored->notes == before->notes, label.constData());
            QVERIFY2(stored->owner == before->owner, label.constData());
            QVERIFY2(stored->latitude == before->latitude && stored->longitude == before->longitude,
                     label.constData());
            QVERIFY2(stored->logs.size() == 1 && stored->logs.at(0).comment == before->logs.at(0).comment,
                     label.constData());
            for (const Field& f : fields) {
                if (input.firstChange >= f.end) {
                    QVERIFY2(f.stored(*stored), qPrintable(label + ": " + f.name));
                    Fuzz::reached(QByteArray(QByteArray(f.name) + " checked").constData());
                } else if (input.firstChange >= f.start) {
                    Fuzz::reached(QByteArray(QByteArray(f.name) + " damaged").constData());
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        gv::theDatabase.reset();
    }
};

TV_TEST(ScraperFuzzTest)
#include "tst_scraperfuzz.moc"
