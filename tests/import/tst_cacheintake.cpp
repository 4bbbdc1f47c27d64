/*
 * Tests CacheIntake::addCache against a TestLibrary whose rows storeFound writes straight into the
 * geocaches table. A code not yet in the library comes back as a new cache and goes to the second
 * callback, and nothing is written. A stored code asks the first callback, beeping once. Answer 0
 * makes addCache return null for that code and every later duplicate. Replace returns the new
 * values with four stored fields carried over, while Update returns the stored cache itself.
 */
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "records/WallClock.h"

#include <QTest>

// addCache on its own: the lookup, the question asked once, what each
// answer hands back.
class CacheIntakeTest : public QObject {
    Q_OBJECT

    static void storeFound(TestLibrary& lib, const QString& code, bool found)
    {
        // Every field is set so that the Replace test can tell which stored values survive and
        // which come back empty.
        auto cache = std::make_shared<Geocache>(QStringLiteral("Stored"), code, 3, 2.0, 2.5);
        cache->setFound(found);
        // An invalid QDateTime when not found, so foundDate.isValid() in the Replace test tracks
        // the found flag.
        cache->foundDate = found ? QDateTime(QDate(2010, 1, 2), QTime(3, 4), Qt::UTC) : QDateTime();
        cache->notes = QStringLiteral("n");
        cache->cacheList = {QStringLiteral("4")};
        cache->longdescription = QStringLiteral("stored text");
        cache->logs.append(UserLog{});
        cache->theTravelBug = TravelBug{QStringLiteral("bug"), 1, QStringLiteral("TB1")};
        cache->type = QStringLiteral("Traditional Cache");
        // Written past CacheIntake, so the duplicate exists before any intake is built.
        QVERIFY(lib.db().insertRecord(QStringLiteral("geocaches"), cache->write()));
    }

private slots:
    void newCode()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        QList<GeocacheRef> taken;
        // The question callback would answer 1, but a new code never asks, so importOption ends at
        // -1.
        CacheIntake intake(lib.duplicatesOption, lib.importOption, [] { return 1; },
                           [&](const GeocacheRef& c) { taken << c; });
        // A new cache is stamped with the local wall clock.
        const QDateTime before = WallClock::now().addSecs(-1);
        // A code without the prefix gains it: "12ab" comes back as gccode "GC12ab".
        const GeocacheRef c = intake.addCache(QStringLiteral("N"), QStringLiteral("12ab"), 2, 1.5, 2.0);
        const QDateTime after = WallClock::now().addSecs(1);
        QVERIFY(c);
        QCOMPARE(lib.importOption, -1);
        QCOMPARE(c->gccode, QStringLiteral("GC12ab"));
        QCOMPARE(c->size, 2);
        QVERIFY2(c->created >= before && c->created <= after, qPrintable(c->created.toString(Qt::ISODate)));
        QCOMPARE(taken.size(), 1);
        // The new cache is only handed to the callback; no row is added.
        QCOMPARE(lib.rows(), 0);  // nothing is written
    }

    // The question comes once, after a beep; its answer holds afterwards.
    void askedOnce()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        storeFound(lib, QStringLiteral("GC1"), true);
        storeFound(lib, QStringLiteral("GC2"), false);
        QList<GeocacheRef> taken;
        // Answers 0 and counts each time the question is asked.
        CacheIntake counting(lib.duplicatesOption, lib.importOption, [&] { ++lib.questions; return 0; },
                             [&](const GeocacheRef& c) { taken << c; });
        // GC1 is stored, so the question is asked once, with one beep, and answer 0 yields null.
        QVERIFY(!counting.addCache(QString(), QStringLiteral("GC1"), 0, 0, 0));
        QCOMPARE(lib.notifier.beeps, 1);
        QCOMPARE(lib.importOption, 0);
        // "2" matches the stored GC2, which is not found; the earlier answer still skips it, with
        // no second question and no second beep.
        QVERIFY(!counting.addCache(QString(), QStringLiteral("2"), 0, 0, 0));  // found without "GC"
        QCOMPARE(lib.questions, 1);
        QCOMPARE(lib.notifier.beeps, 1);
        QVERIFY(taken.isEmpty());
        // A new code still comes back.
        QVERIFY(counting.addCache(QString(), QStringLiteral("GC3"), 0, 0, 0));
        // After a new code, importOption is back to -1 while duplicatesOption holds the answer 0.
        QCOMPARE(lib.importOption, -1);
        QCOMPARE(lib.duplicatesOption, 0);
    }

    void replaceCarriesFourValues_data()
    {
        // Replace must carry the found flag and date both when the stored cache is found and when
        // it is not.
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << true;
        QTest::newRow("not found") << false;
    }
    void replaceCarriesFourValues()
    {
        QFETCH(bool, found);
        TestLibrary lib;
        RecordingCacheHost host;
        storeFound(lib, QStringLiteral("GC1"), found);
        CacheIntake intake = lib.intake(CacheIntake::Replace);
        const GeocacheRef c = intake.addCache(QStringLiteral("New"), QStringLiteral("GC1"), 1, 4.0, 5.0);
        QVERIFY(c);
        // The Replace answer shows as importOption 1.
        QCOMPARE(lib.importOption, 1);
        QCOMPARE(c->name, QStringLiteral("New"));
        QCOMPARE(c->size, 1);
        QCOMPARE(c->difficulty, 4.0);
        QCOMPARE(c->getFound(), found);
        QCOMPARE(c->foundDate.isValid(), found);
        if (found)
            QCOMPARE(c->foundDate, QDateTime(QDate(2010, 1, 2), QTime(3, 4), Qt::UTC));
        QCOMPARE(c->notes, QStringLiteral("n"));
        QCOMPARE(c->cacheList, QStringList{QStringLiteral("4")});
        // Description, logs, travel bug and type are not carried: each comes back empty.
        QVERIFY(c->longdescription.isEmpty());
        QVERIFY(c->logs.isEmpty());
        QVERIFY(!c->theTravelBug);
        QVERIFY(c->type.isEmpty());
        QVERIFY(host.queued.isEmpty());
    }

    void updateReturnsStoredCache()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        storeFound(lib, QStringLiteral("GC1"), true);
        CacheIntake intake = lib.intake(CacheIntake::Update);
        const GeocacheRef c = intake.addCache(QStringLiteral("New"), QStringLiteral("GC1"), 1, 4.0, 5.0);
        QVERIFY(c);
        // Update shows as importOption 2 and hands back the stored name, size, text, logs and
        // found flag, not the new values.
        QCOMPARE(lib.importOption, 2);
        QCOMPARE(c->name, QStringLiteral("Stored"));
        QCOMPARE(c->size, 3);
        QCOMPARE(c->longdescription, QStringLiteral("stored text"));
        QCOMPARE(c->logs.size(), 1);
        QVERIFY(c->getFound());
    }

    // A library that cannot be read: the waypoint is skipped, not doubled.
    void failedLookupSkips()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        // With the database closed, the lookup fails; addCache returns null without asking,
        // leaving importOption 0.
        lib.db().close();
        CacheIntake intake = lib.intake();
        QVERIFY(!intake.addCache(QString(), QStringLiteral("GC1"), 0, 0, 0));
        QCOMPARE(lib.importOption, 0);
        QCOMPARE(lib.questions, 0);
    }
};

TV_TEST(CacheIntakeTest)
#include "tst_cacheintake.moc"
