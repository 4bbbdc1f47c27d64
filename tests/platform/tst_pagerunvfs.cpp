#include "common/FileRoom.h"
#include "common/TestRegistry.h"
#include "platform/Database.h"
#include "platform/PageRunVfs.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstddef>
#include <memory>

namespace {

// A row's value: seeded bytes, many of them longer than a page, so that a
// row takes overflow pages.
QByteArray valueOf(int key, int round)
{
    QRandomGenerator gen(quint32(key) * 7919u + quint32(round));
    QByteArray bytes(int(gen.bounded(9000)) + 1, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

using Rows = QMap<int, QByteArray>;

// The table as the file holds it, read past the layer (through the system's
// own file layer) by a connection of its own, and the engine's check.
struct OnDisk {
    QString integrity;
    Rows rows;
    qint64 pagesBytes = -1;  // the pages the database counts, in bytes
};

qint64 number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

OnDisk readPastLayer(const QString& path)
{
    OnDisk out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
        out.integrity = QStringLiteral("not opened");
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        out.integrity += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "SELECT k, v FROM t ORDER BY k", -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        out.rows.insert(sqlite3_column_int(stmt, 0),
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1)));
    sqlite3_finalize(stmt);
    out.pagesBytes = number(db, "PRAGMA page_count") * number(db, "PRAGMA page_size");
    sqlite3_close(db);
    return out;
}

QString vfsNames(Database& db)
{
    char* names = nullptr;
    if (sqlite3_file_control(db.engineHandle(), "main", SQLITE_FCNTL_VFSNAME, &names) != SQLITE_OK)
        return {};
    const QString text = QString::fromUtf8(names);
    sqlite3_free(names);
    return text;
}

// A new database of the given page size holding table t, with a page cache
// of a few pages so that a transaction spills pages long before its commit.
bool makeTable(Database& db, int pageSize, bool autoVacuum = false)
{
    return db.createDatabaseFile() && db.execute(QStringLiteral("PRAGMA page_size = %1").arg(pageSize))
           && db.execute(QStringLiteral("PRAGMA auto_vacuum = %1").arg(autoVacuum ? 1 : 0))
           && db.execute(QStringLiteral("VACUUM"))
           && db.execute(QStringLiteral("CREATE TABLE t(k INTEGER PRIMARY KEY, v BLOB)"))
           && db.execute(QStringLiteral("PRAGMA cache_size = 8"));
}

bool put(Database& db, Rows& rows, int key, int round)
{
    const QByteArray v = valueOf(key, round);
    rows.insert(key, v);
    return db.execute(QStringLiteral("INSERT OR REPLACE INTO t(k, v) VALUES (?, ?)"), {key, v});
}

QByteArray pageOf(int k, int size = 4096)
{
    return QByteArray(size, char('a' + k));
}

// The file's bytes as they stand, past every layer.
QByteArray rawBytes(const QString& path, qint64 offset, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(size);
}

// A main database file opened through the layer itself, for its calls one
// by one.
class LayerFile {
public:
    explicit LayerFile(const QString& path)
    {
        PageRunVfs::install();
        m_vfs = sqlite3_vfs_find(PageRunVfs::name());
        m_name = sqlite3_create_filename(path.toUtf8().constData(), "", "", 0, nullptr);
        m_memory.reset(new std::max_align_t[size_t(m_vfs->szOsFile) / sizeof(std::max_align_t) + 1]);
        m_file = reinterpret_cast<sqlite3_file*>(m_memory.get());
        int outFlags = 0;
        m_opened = m_vfs->xOpen(m_vfs, m_name, m_file,
                                SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &outFlags)
                   == SQLITE_OK;
    }
    ~LayerFile()
    {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        sqlite3_free_filename(m_name);
    }
    bool isOpen() const { return m_opened; }
    const sqlite3_io_methods* operator->() const { return m_file->pMethods; }
    sqlite3_file* file() const { return m_file; }
    int write(const QByteArray& bytes, qint64 offset)
    {
        return m_file->pMethods->xWrite(m_file, bytes.constData(), int(bytes.size()), offset);
    }
    QByteArray read(qint64 offset, int size)
    {
        QByteArray out(size, Qt::Uninitialized);
        return m_file->pMethods->xRead(m_file, out.data(), size, offset) == SQLITE_OK ? out : QByteArray();
    }

private:
    sqlite3_vfs* m_vfs = nullptr;
    sqlite3_filename m_name = nullptr;
    std::unique_ptr<std::max_align_t[]> m_memory;
    sqlite3_file* m_file = nullptr;
    bool m_opened = false;
};

}  // namespace

class PageRunVfsTest : public QObject {
    Q_OBJECT
private slots:
    void libraryConnectionsUseTheLayer()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(QStringLiteral("a.db")));
        QVERIFY(db.createDatabaseFile());
        QVERIFY2(vfsNames(db).startsWith(QLatin1String(PageRunVfs::name()) + QLatin1Char('/')),
                 qPrintable(vfsNames(db)));
    }

    // The layer's calls one by one: what it holds counts in the size and is
    // read back, and goes to the file before a write it may overlap, an
    // unlock, a mapping of the page and a sync.
    void heldPagesKeepTheFileContract()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        LayerFile f(path);
        QVERIFY(f.isOpen());
        for (int k : {2, 0, 1})
            QCOMPARE(f.write(pageOf(k), k * 4096), SQLITE_OK);
        sqlite3_int64 size = 0;
        QCOMPARE(f->xFileSize(f.file(), &size), SQLITE_OK);
        QCOMPARE(size, sqlite3_int64(3 * 4096));
        QCOMPARE(QFileInfo(path).size(), qint64(0));  // held, not yet written
        QCOMPARE(f.read(4096, 4096), pageOf(1));
        QCOMPARE(f.read(4000, 200), pageOf(0).left(96) + pageOf(1).left(104));

        QCOMPARE(f.write(pageOf(5), 5 * 4096), SQLITE_OK);
        QCOMPARE(f.write(QByteArray("ABCD"), 5 * 4096 + 10), SQLITE_OK);
        QCOMPARE(rawBytes(path, 5 * 4096, 16), pageOf(5).left(10) + "ABCD" + pageOf(5).left(2));

        QCOMPARE(f.write(pageOf(6), 6 * 4096), SQLITE_OK);
        QCOMPARE(f->xUnlock(f.file(), SQLITE_LOCK_NONE), SQLITE_OK);
        QCOMPARE(rawBytes(path, 6 * 4096, 4096), pageOf(6));

        QCOMPARE(f.write(pageOf(7), 7 * 4096), SQLITE_OK);
        void* mapped = nullptr;
        QCOMPARE(f->xFetch(f.file(), 7 * 4096, 4096, &mapped), SQLITE_OK);
        if (mapped)
            f->xUnfetch(f.file(), 7 * 4096, mapped);
        QCOMPARE(rawBytes(path, 7 * 4096, 4096), pageOf(7));

        QCOMPARE(f.write(pageOf(8), 8 * 4096), SQLITE_OK);
        QCOMPARE(f->xSync(f.file(), SQLITE_SYNC_NORMAL), SQLITE_OK);
        QCOMPARE(rawBytes(path, 8 * 4096, 4096), pageOf(8));
    }

    // A transaction far larger than the page cache, with reads, rewrites and
    // deletions of pages it has spilled, then a commit, then a rolled-back
    // one: what the file holds, read past the layer, is what was committed,
    // and no page lies beyond its end. Pages of 64 KB are written one to a
    // call (the layer below takes less than 128 KB at once); a page size set
    // by VACUUM changes the held size; with auto-vacuum a commit that frees
    // the pages it wrote cuts the file short, behind pages still held.
    void fileHoldsWhatWasCommitted_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("autoVacuum");
        QTest::newRow("1 KB") << 1024 << false;
        QTest::newRow("4 KB") << 4096 << false;
        QTest::newRow("64 KB") << 65536 << false;
        QTest::newRow("4 KB, auto-vacuum") << 4096 << true;
    }
    void fileHoldsWhatWasCommitted()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, autoVacuum);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        Database db(path);
        QVERIFY(makeTable(db, pageSize, autoVacuum));
        Rows rows;

        QVERIFY(db.begin());
        for (int key = 0; key < 400; ++key)
            QVERIFY(put(db, rows, key, 0));
        for (int key = 0; key < 400; key += 37) {
            const RecordSet rs = db.select(QStringLiteral("SELECT v FROM t WHERE k = ?"), {key});
            QCOMPARE(rs.value(0, 0).toByteArray(), rows.value(key));
        }
        for (int key = 0; key < 400; key += 3)
            QVERIFY(put(db, rows, key, 1));
        for (int key = 5; key < 400; key += 7) {
            QVERIFY(db.execute(QStringLiteral("DELETE FROM t WHERE k = ?"), {key}));
            rows.remove(key);
        }
        QVERIFY(db.commit());
        OnDisk disk = readPastLayer(path);
        QCOMPARE(disk.integrity, QStringLiteral("ok"));
        QCOMPARE(disk.rows.size(), rows.size());
        QVERIFY(disk.rows == rows);
        QCOMPARE(QFileInfo(path).size(), disk.pagesBytes);

        QVERIFY(db.begin());
        Rows gone = rows;
        for (int key = 1000; key < 1200; ++key)
            QVERIFY(put(db, gone, key, 0));
        QVERIFY(db.execute(QStringLiteral("DELETE FROM t WHERE k >= 1000")));
        QVERIFY(db.commit());
        disk = readPastLayer(path);
        QCOMPARE(disk.integrity, QStringLiteral("ok"));
        QVERIFY(disk.rows == rows);
        QCOMPARE(QFileInfo(path).size(), disk.pagesBytes);

        QVERIFY(db.begin());
        Rows discarded = rows;
        for (int key = 0; key < 600; key += 2)
            QVERIFY(put(db, discarded, key, 2));
        QVERIFY(db.rollback());
        const RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM t"));
        QCOMPARE(rs.asInt(0, 0), qint64(rows.size()));
        disk = readPastLayer(path);
        QCOMPARE(disk.integrity, QStringLiteral("ok"));
        QVERIFY(disk.rows == rows);
        QCOMPARE(QFileInfo(path).size(), disk.pagesBytes);
    }

    // The pages are in the file when the commit's sync runs, not at some
    // later unlock: a connection that keeps its lock (exclusive locking)
    // never unlocks, and the file is whole when the commit returns.
    void commitWritesBeforeItReturns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        Database db(path);
        QVERIFY(makeTable(db, 4096));
        QVERIFY(db.execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        Rows rows;
        QVERIFY(db.begin());
        for (int key = 0; key < 300; ++key)
            QVERIFY(put(db, rows, key, 0));
        QVERIFY(db.commit());
        const qint64 pages = db.select(QStringLiteral("PRAGMA page_count")).asInt(0, 0);
        QCOMPARE(QFileInfo(path).size(), pages * 4096);
        db.close();
        const OnDisk disk = readPastLayer(path);
        QCOMPARE(disk.integrity, QStringLiteral("ok"));
        QVERIFY(disk.rows == rows);
    }

    // A disk that fills during a transaction whose pages are held: the
    // failure is reported (by a statement or by the commit, never lost), and
    // the file keeps what was committed before.
    void fullDiskIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        Rows rows;
        {
            Database db(path);
            QVERIFY(makeTable(db, 4096));
            QVERIFY(db.begin());
            for (int key = 0; key < 100; ++key)
                QVERIFY(put(db, rows, key, 0));
            QVERIFY(db.commit());
            const qint64 size = QFileInfo(path).size();

            const FileRoom room(rlim_t(size + 64 * 1024));
            QVERIFY(room.isSet());
            Rows more = rows;
            bool failed = !db.begin();
            for (int key = 100; key < 400 && !failed; ++key)
                failed = !put(db, more, key, 0);
            if (!failed)
                failed = !db.commit();
            QVERIFY(failed);
            QVERIFY2(db.errorMessage().contains(QLatin1String("disk")), qPrintable(db.errorText()));
            if (db.inTransaction())
                db.rollback();
            db.close();
        }
        // The next connection finds the journal and puts the old pages back.
        {
            Database db(path);
            QVERIFY(db.connect());
            const RecordSet rs = db.select(QStringLiteral("SELECT count(*) FROM t"));
            QCOMPARE(rs.asInt(0, 0), qint64(rows.size()));
        }
        const OnDisk disk = readPastLayer(path);
        QCOMPARE(disk.integrity, QStringLiteral("ok"));
        QVERIFY(disk.rows == rows);
    }
};

TV_TEST(PageRunVfsTest)
#include "tst_pagerunvfs.moc"
