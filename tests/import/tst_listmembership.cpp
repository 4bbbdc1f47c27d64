#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "import/core/ListMembership.h"

#include <QTest>

// Taking a list out of its members' rows: only that id goes, and members
// without details are handed to the lookup again.
class ListMembershipTest : public QObject {
    Q_OBJECT

    static void store(TestLibrary& lib, const QString& code, const QString& lists, double difficulty = 1)
    {
        auto cache = std::make_shared<Geocache>(code, code, 0, difficulty, difficulty);
        cache->cacheList = CacheRows::parseListMembership(lists);
        QVERIFY(lib.db().insertRecord(QStringLiteral("geocaches"), cache->write()));
    }
    static QString listsOf(TestLibrary& lib, const QString& code)
    {
        return lib.db().select(QStringLiteral("SELECT cachelist FROM geocaches WHERE gccode = ?"), {code}).asText(0, 0);
    }

private slots:
    void removeFromRows_data()
    {
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("last of two") << "0" << ",3,0," << ",3,";
        QTest::newRow("only one") << "0" << ",0," << ",";
        QTest::newRow("other list stays") << "1" << ",11,0," << ",11,0,";
        QTest::newRow("first of two") << "1" << ",1,11," << ",11,";
        QTest::newRow("twice in a row") << "0" << ",0,0,5,0," << ",5,";
        QTest::newRow("many times") << "0" << ",0,0,0,0,0," << ",";
        QTest::newRow("not a member") << "2" << ",3," << ",3,";
    }
    void removeFromRows()
    {
        QFETCH(QString, listId);
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestLibrary lib;
        RecordingCacheHost host;
        store(lib, QStringLiteral("GC1"), before);
        store(lib, QStringLiteral("GC2"), QStringLiteral(",7,"));
        const QSet<qint64> members = ListMembership::memberRows(lib.db(), listId);
        QCOMPARE(members, before.contains(QLatin1Char(',') + listId + QLatin1Char(',')) ? QSet<qint64>{1} : QSet<qint64>{});
        QVERIFY(ListMembership::removeFromRows(lib.db(), listId, members.values()).isEmpty());
        QCOMPARE(listsOf(lib, QStringLiteral("GC1")), after);
        QCOMPARE(listsOf(lib, QStringLiteral("GC2")), QStringLiteral(",7,"));
    }

    // A member without details is read again (and so queued), with its
    // membership as it is after the change.
    void membersWithoutDetailsAreQueued()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        store(lib, QStringLiteral("GC1"), QStringLiteral(",0,"), 0);
        store(lib, QStringLiteral("GC2"), QStringLiteral(",0,"), 2);
        ListMembership::removeFromRows(lib.db(), QStringLiteral("0"), {1, 2});
        QCOMPARE(host.queued.size(), 1);
        QCOMPARE(host.queued.first()->gccode, QStringLiteral("GC1"));
        QVERIFY(host.queued.first()->cacheList.isEmpty());
    }

    // An import takes its former members out of "Last Import" at its end;
    // those it does not write go to the lookup again when they lack details.
    void importEmptiesLastImport()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.importFile(ImportFrame::Format::Loc, dataFile("caches.loc"));
        host.queued.clear();
        lib.importFile(ImportFrame::Format::Gpx, dataFile("gps_download.gpx"));
        QCOMPARE(lib.members(QStringLiteral("0")).size(), 3);
        QCOMPARE(lib.stored(QStringLiteral("GC1A37"))->cacheList, QStringList());
        QCOMPARE(host.count(QStringLiteral("GC1A37")), 1);
        for (const GeocacheRef& c : host.queued)
            if (c->gccode == QStringLiteral("GC1A37"))
                QVERIFY(c->cacheList.isEmpty());
    }
};

TV_TEST(ListMembershipTest)
#include "tst_listmembership.moc"
