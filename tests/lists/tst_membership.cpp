/*
 * Tests CacheListMembership both in memory and against a TestLibrary database. In memory, a
 * cache's cacheList keeps the order in which lists were joined, takes no duplicates or empty ids,
 * and is written as text wrapped in commas. removeAllFromCachlist is checked to match whole ids
 * only, to return the number of rows it changed, to commit only when it changed some, to bind the
 * id as a value, to leave the row added with zeros in a RecordingCacheHost, and to write each row
 * back to itself, with duplicate codes and large lists included. writeBack is checked to keep the
 * texts of a listed cache.
 */
#include "common/EngineTransaction.h"
#include "browser/core/CacheListMembership.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"

using namespace CacheListMembership;

class MembershipTest : public QObject {
    Q_OBJECT
private slots:
    void inMemoryChangesKeepJoiningOrder()
    {
        Geocache g;
        addtoCacheList(g, "3");
        addtoCacheList(g, "0");
        // Adding "3" a second time and adding the empty id leave the list as it was.
        addtoCacheList(g, "3");
        addtoCacheList(g, "");  // "Library" is not a list
        QCOMPARE(g.cacheList, QStringList({"3", "0"}));
        // Members are wrapped in commas at both ends, so each id can be matched together with its
        // commas.
        QCOMPARE(CacheRows::listMembershipText(g.cacheList), QStringLiteral(",3,0,"));

        g.cacheList = {"2", "5", "2"};
        // Every copy of the id goes, and an id that is not a member changes nothing.
        removeFromCacheList(g, "2");
        QCOMPARE(g.cacheList, QStringList({"5"}));
        removeFromCacheList(g, "7");
        QCOMPARE(g.cacheList, QStringList({"5"}));
        // The LIKE pattern includes the commas, so "1" cannot match inside "11" or "21".
        QCOMPARE(membershipPattern("1"), QStringLiteral("%,1,%"));
    }

    void emptyingMatchesWholeIdsOnly_data()
    {
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Worked case: "4,1,0" loses only its 1 and becomes ",4,0,", while "11" and "21" keep
        // their ids.
        QTest::newRow("list 1 among others") << "1"
            << QStringList{"1", "4,1,0", "11", "21", "1,11", "11,0"}
            << QStringList{",", ",4,0,", ",11,", ",21,", ",11,", ",11,0,"};
        QTest::newRow("last import") << "0"
            << QStringList{"2,0", "0", "10", "3"}
            << QStringList{",2,", ",", ",10,", ",3,"};
        // For "11", "111" is left alone and "1,11,0" keeps its 1 and its 0.
        QTest::newRow("two digit id") << "11"
            << QStringList{"1", "11", "111", "1,11,0"}
            << QStringList{",1,", ",", ",111,", ",1,0,"};
    }
    void emptyingMatchesWholeIdsOnly()
    {
        QFETCH(QString, listId);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TestLibrary lib;
        for (int i = 0; i < before.size(); ++i)
            lib.add(QStringLiteral("GC%1").arg(i), before.at(i).split(','));
        removeAllFromCachlist(lib.db(), listId);
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(lib.membership(QStringLiteral("GC%1").arg(i)), after.at(i));
    }

    void emptyingCommitsOnlyWhenTheListHadMembers()
    {
        TestLibrary lib;
        lib.add("GCA", {"1"});
        lib.add("GCB", {"2", "0"});

        // Someone's pending change shows whether a commit happened.
        QVERIFY(lib.db().begin());
        // Added inside the open transaction, so it is not yet committed.
        lib.add("GCPENDING", {});
        // No cache is in list 7: nothing changes, 0 is returned, and the caller's transaction
        // stays open with GCPENDING still uncommitted.
        QCOMPARE(removeAllFromCachlist(lib.db(), "7"), 0);
        QVERIFY(engineInTransaction(lib.db()));
        QCOMPARE(lib.committedCodes(), QStringList({"GCA,1,", "GCB,2,0,"}));

        // One member changed, and the commit carries GCPENDING with it.
        QCOMPARE(removeAllFromCachlist(lib.db(), "1"), 1);
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(lib.committedCodes(), QStringList({"GCA,", "GCB,2,0,", "GCPENDING,"}));

        // On its own it leaves no transaction behind either way.
        QCOMPARE(removeAllFromCachlist(lib.db(), "1"), 0);
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(removeAllFromCachlist(lib.db(), "0"), 1);
        QVERIFY(!engineInTransaction(lib.db()));
        QCOMPARE(lib.committedCodes(), QStringList({"GCA,", "GCB,2,", "GCPENDING,"}));
    }

    void idsAreBoundNotSpliced()
    {
        TestLibrary lib;
        lib.add("GCA", {"1"});
        // The whole quoted text is a single id that no row matches; the query neither fails nor
        // widens to every row.
        QCOMPARE(removeAllFromCachlist(lib.db(), "1\" OR 1=1 OR \""), 0);
        QVERIFY(!lib.db().error());
        QCOMPARE(lib.membership("GCA"), QStringLiteral(",1,"));
    }

    void emptyingQueuesCachesWithoutDetailsAgain()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        lib.add("GCBARE", {"0"}, 0, 0);
        lib.add("GCFULL", {"0"});
        removeAllFromCachlist(lib.db(), "0");
        // The host records only GCBARE, the row added with zeros.
        QCOMPARE(host.codes(), QStringList({"GCBARE"}));
    }

    void emptyingWritesEachRowBackToItself()
    {
        // GC codes are not unique: each row keeps its own content.
        TestLibrary lib;
        lib.add("GCDUP", {"1"}, 1.5, 2, "first");
        lib.add("GCDUP", {"1", "0"}, 3, 4, "second");
        // Both rows are counted, and each is updated as its own row rather than by their shared
        // code.
        QCOMPARE(removeAllFromCachlist(lib.db(), "1"), 2);
        QCOMPARE(lib.memberships("GCDUP"), QStringList({",", ",0,"}));
        const RecordSet rs = lib.db().select("SELECT name, difficulty FROM geocaches ORDER BY rowid");
        QCOMPARE(rs.asText(0, 0), QStringLiteral("first"));
        QCOMPARE(rs.asText(1, 0), QStringLiteral("second"));
        // The second row's difficulty is still its own 3, not the first row's 1.5.
        QCOMPARE(rs.asDouble(1, 1), 3.0);
    }

    // More members than one part holds: every member leaves the list, every
    // other list keeps its members, and rows outside the list stay as they are.
    void emptyingAManyMemberListKeepsTheOtherLists()
    {
        TestLibrary lib;
        const QList<QStringList> kinds = {{"7"}, {"0", "7", "12"}, {"17"}, {"70", "3"}, {"3", "7"}, {}};
        QVERIFY(lib.db().begin());
        // 1500 rows are added in one transaction, and the kinds repeat every six rows.
        for (int i = 0; i < 1500; ++i)
            QVERIFY(lib.add(QStringLiteral("GC%1").arg(i), kinds[i % kinds.size()]) >= 0);
        QVERIFY(lib.db().commit());
        // Kinds 0, 1 and 4 of every six contain "7": 1500 / 6 × 3 = 750, while "17" and "70" are
        // not members.
        QCOMPARE(removeAllFromCachlist(lib.db(), "7"), 750);
        QVERIFY(!engineInTransaction(lib.db()));
        const QStringList after = {",", ",0,12,", ",17,", ",70,3,", ",3,", ","};
        const RecordSet rs = lib.db().select("SELECT gccode, cachelist FROM geocaches ORDER BY rowid");
        QCOMPARE(rs.rowCount(), 1500);
        for (int i = 0; i < rs.rowCount(); ++i)
            QCOMPARE(rs.asText(i, 1), after[i % after.size()]);
    }

    void writeBackOfAListedCacheKeepsItsTexts()
    {
        TestLibrary lib;
        lib.add("GCA", {"1"});
        // The cache as listed in memory; it is changed there and then written back.
        GeocacheRef g = lib.listed("GCA");
        QVERIFY(g);
        addtoCacheList(*g, "4");
        QVERIFY(writeBack(lib.db(), g));
        QCOMPARE(lib.membership("GCA"), QStringLiteral(",1,4,"));
        const RecordSet rs = lib.db().select("SELECT rowid, * FROM geocaches");
        Geocache back;
        back.read(rs);
        // The short description stored with the row survives the write-back.
        QCOMPARE(back.shortdescription, QStringLiteral("short of GCA"));
    }
};

TV_TEST(MembershipTest)
#include "tst_membership.moc"
