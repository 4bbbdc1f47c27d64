#include "common/EngineTransaction.h"
#include "common/TestLibrary.h"
#include "browser/core/CacheDeletion.h"
#include "browser/core/CacheListMembership.h"
#include "browser/core/CacheListTable.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/TestRegistry.h"
#include "RefusedWrites.h"
#include "storage/CacheRows.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

enum class Action { DeleteFromLibrary, TakeOutOfList, EmptyList, DeleteList, Reorder };

// 1,200 caches in lists 1, 2 and 3, and a small page cache, so that an
// action writes pages while it runs, not only at its commit.
void fill(TestLibrary& lib)
{
    QVERIFY(lib.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
    QVERIFY(lib.db().begin());
    for (int i = 0; i < 1200; ++i) {
        QStringList lists{QStringLiteral("1")};
        if (i % 2)
            lists << QStringLiteral("2");
        if (i % 3 == 0)
            lists << QStringLiteral("0");
        QVERIFY(lib.add(QStringLiteral("GC%1").arg(i + 100), lists) > 0);
    }
    for (int id = 1; id <= 3; ++id) {
        DatabaseRecord r;
        r.setDouble(QStringLiteral("id"), id);
        r.setText(QStringLiteral("name"), QStringLiteral("TGlzdA=="));
        QVERIFY(lib.db().insertRecord(QStringLiteral("cachelist"), r));
    }
    QVERIFY(lib.db().commit());
}

QList<GeocacheRef> membersOfOne(TestLibrary& lib)
{
    return CacheRows::readAll(lib.db().select(QStringLiteral("SELECT ") + CacheRows::listColumns
                                             + QStringLiteral(" FROM geocaches WHERE cachelist LIKE '%,1,%'")));
}

// Runs the action as its command does; true when it reports success.
bool perform(TestLibrary& lib, Action action)
{
    Database& db = lib.db();
    switch (action) {
    case Action::DeleteFromLibrary:
        return CacheDeletion::deleteCaches(db, membersOfOne(lib), QString()) > 0;
    case Action::TakeOutOfList:
        return CacheDeletion::deleteCaches(db, membersOfOne(lib), QStringLiteral("1")) > 0;
    case Action::EmptyList:
        return CacheListMembership::removeAllFromCachlist(db, QStringLiteral("1")) > 0;
    case Action::DeleteList:
        return CacheListTable::deleteList(db, QStringLiteral("1"));
    case Action::Reorder: {
        QList<CacheListRow> order = CacheListTable::readLists(db).value_or(QList<CacheListRow>());
        std::reverse(order.begin(), order.end());
        return CacheListTable::storeOrder(db, order);
    }
    }
    return false;
}

// How a write fails: the disk fails a page write (the engine then ends the
// transaction itself), or the library refuses a row part-way (the
// transaction stays open).
enum class Fault { DiskWrite, Refused };

// The writes the action makes when nothing fails: page writes to the disk,
// or rows written.
int writesOf(Action action, Fault fault)
{
    TestLibrary lib;
    fill(lib);
    if (fault == Fault::Refused) {
        RefusedWrites::arm(lib.db(), 0);
        return perform(lib, action) ? RefusedWrites::seen(lib.db()) : -1;
    }
    FailingWrites::arm(0, SQLITE_OK, false);
    if (!perform(lib, action))
        return -1;
    return FailingWrites::writesSeen();
}

}  // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Fault)

class FailedWritesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FailingWrites::install(); }

    // Whatever write fails, the action leaves the library as it was, no
    // transaction open, and one message in words.
    void actionIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<double>("at");  // the failing write, as a share of the action's writes
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QString>("message");
        const struct {
            const char* name;
            Action action;
            const char* lost;
        } actions[] = {
            {"delete from library", Action::DeleteFromLibrary, "no cache was deleted"},
            {"take out of list", Action::TakeOutOfList, "no cache was taken out of the list"},
            {"empty list", Action::EmptyList, "the list was not emptied"},
            {"delete list", Action::DeleteList, "the list was not deleted"},
            {"reorder lists", Action::Reorder, "the lists keep their former order"},
        };
        const struct {
            const char* name;
            Fault fault;
            int code;
            bool sticky;
            const char* reason;
        } faults[] = {
            {"write error", Fault::DiskWrite, SQLITE_IOERR_WRITE, false, "The library could not be written"},
            {"disk full", Fault::DiskWrite, SQLITE_FULL, true, "The disk is full"},
            {"refused row", Fault::Refused, SQLITE_CONSTRAINT, false, "The library could not be changed (refused)"},
        };
        const struct {
            const char* name;
            double at;
        } points[] = {{"first write", 0.0}, {"middle", 0.5}, {"last write", 1.0}};
        for (const auto& a : actions)
            for (const auto& f : faults)
                for (const auto& p : points)
                    QTest::addRow("%s, %s at %s", a.name, f.name, p.name)
                        << a.action << f.fault << p.at << f.code << f.sticky
                        << QStringLiteral("%1: %2.").arg(QLatin1String(f.reason), QLatin1String(a.lost));
    }
    void actionIsStoredWholeOrNotAtAll()
    {
        QFETCH(Action, action);
        QFETCH(Fault, fault);
        QFETCH(double, at);
        QFETCH(int, code);
        QFETCH(bool, sticky);
        QFETCH(QString, message);
        const int writes = writesOf(action, fault);
        QVERIFY2(writes > 1, "the action writes");
        const int nth = std::clamp(int(at * writes), 1, writes);

        TestLibrary lib;
        fill(lib);
        const QString before = libraryDump(lib.path());
        if (fault == Fault::Refused)
            RefusedWrites::arm(lib.db(), nth);
        else
            FailingWrites::arm(nth, code, sticky);
        QVERIFY(!perform(lib, action));
        QVERIFY(!engineInTransaction(lib.db()));
        if (fault == Fault::Refused)
            QCOMPARE(RefusedWrites::seen(lib.db()), 0);  // the rows written before went too
        else
            QVERIFY(FailingWrites::disarm() > 0);

        QCOMPARE(lib.notifier.messages, QStringList{message});
        QCOMPARE(libraryDump(lib.db()), before);
        lib.db().close();
        QCOMPARE(libraryDump(lib.path()), before);
    }

    // The statements after a failure never run on their own: the engine
    // ended the transaction, and they would each be committed at once.
    void nothingRunsAfterTheEngineEndedTheTransaction()
    {
        TestLibrary lib;
        fill(lib);
        const QString before = libraryDump(lib.path());
        FailingWrites::arm(3, SQLITE_IOERR_WRITE, false);
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), membersOfOne(lib), QString()), 0);
        FailingWrites::disarm();
        QCOMPARE(libraryDump(lib.path()), before);
        // The library takes the next action whole.
        QCOMPARE(CacheDeletion::deleteCaches(lib.db(), membersOfOne(lib), QString()), 1200);
        QCOMPARE(lib.notifier.messages.size(), 1);
        QCOMPARE(lib.codes(), QStringList());
    }

    // A new list never takes an id that a stored cache still carries.
    void newListSkipsIdsCachesCarry()
    {
        TestLibrary lib;
        lib.add("GCA", {"1", "0"});
        lib.add("GCB", {"3"});
        const std::optional<CacheListRow> first = CacheListTable::newCachList(lib.db());
        QVERIFY(first);
        QCOMPARE(first->id, QStringLiteral("2"));
        QCOMPARE(first->name, QStringLiteral("New Cachelist1"));
        const std::optional<CacheListRow> second = CacheListTable::newCachList(lib.db());
        QVERIFY(second);
        QCOMPARE(second->id, QStringLiteral("4"));
        QVERIFY(lib.notifier.messages.isEmpty());
    }
};

TV_TEST(FailedWritesTest)
#include "tst_failedwrites.moc"
