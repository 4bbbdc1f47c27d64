#include "common/FuzzSupport.h"
#include "common/TestRegistry.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"
#include "storage/LibraryDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace gv = Global_variables;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A database of another program, its schema drawn at random: tables (none
// called geocaches), a view called geocaches, indexes, triggers, rows, and
// file settings (page size, journal mode, text encoding).
bool makeForeignDatabase(const QString& path, QRandomGenerator& rng)
{
    static const char* const kNames[] = {"notes", "cachelist", "version", "cosine", "waypoints", "Geocache",
                                         "geocaches_old", "t"};
    static const char* const kTypes[] = {"integer", "varchar", "double", "blob", ""};
    static const char* const kPragmas[] = {"PRAGMA page_size = 512", "PRAGMA page_size = 65536",
                                           "PRAGMA journal_mode = WAL", "PRAGMA encoding = 'UTF-16le'",
                                           "PRAGMA auto_vacuum = FULL", "PRAGMA user_version = 7"};
    const QString name = QStringLiteral("foreign");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (int i = rng.bounded(3); i > 0; --i)
            q.exec(QLatin1String(kPragmas[rng.bounded(int(std::size(kPragmas)))]));
        for (int t = rng.bounded(1, 4); t > 0; --t) {
            const QString table = QLatin1String(kNames[rng.bounded(int(std::size(kNames)))]) + QString::number(t);
            QStringList columns;
            for (int c = rng.bounded(1, 6); c > 0; --c)
                columns << QStringLiteral("c%1 %2").arg(c).arg(QLatin1String(kTypes[rng.bounded(int(std::size(kTypes)))]));
            ok = q.exec(QStringLiteral("CREATE TABLE %1(%2)").arg(table, columns.join(u','))) && ok;
            for (int r = rng.bounded(30); r > 0; --r) {
                q.prepare(QStringLiteral("INSERT INTO %1(c1) VALUES (?)").arg(table));
                q.addBindValue(rng.bounded(3) ? QVariant(QString(rng.bounded(1, 2000), QChar(u'a' + r % 26)))
                                              : QVariant(rng.generateDouble()));
                q.exec();
            }
            if (rng.bounded(2))
                q.exec(QStringLiteral("CREATE INDEX i%1 ON %1(c1)").arg(table));
            if (rng.bounded(3) == 0)
                q.exec(QStringLiteral("CREATE TRIGGER g%1 AFTER INSERT ON %1 BEGIN DELETE FROM %1; END").arg(table));
            if (rng.bounded(3) == 0)
                q.exec(QStringLiteral("CREATE VIEW IF NOT EXISTS geocaches AS SELECT * FROM %1").arg(table));
        }
        q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));  // leaves no -wal file beside it
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}  // namespace

// Library files that are damaged, and databases of other programs, opened at
// start-up and through File > Open Library: each either opens or gives
// "Unable to connect to library database."; nothing crashes or hangs; and a
// file that is refused is left exactly as it was.
class LibraryOpenFuzzTest : public QObject {
    Q_OBJECT
    RecordingNotifier m_notes;
    int m_opened = 0;
    int m_refused = 0;

    // Opens path both ways; a refused file must be unchanged.
    void openBothWays(const QString& path, const QByteArray& label, bool mustRefuse)
    {
        for (int opening = 0; opening < 2; ++opening) {
            const QByteArray before = contentOf(path);
            m_notes = RecordingNotifier();
            {
                Fuzz::HangWatch watch(60, label);
                if (opening == 0)
                    gv::createDatabase(path);
                else
                    LibraryDatabase::openLibrary(path);
                Database& db = *gv::theDatabase;
                if (db.isConnected()) {
                    // What the main list and the details read.
                    const RecordSet rs = db.select(QStringLiteral("SELECT rowid, * FROM geocaches"));
                    for (const GeocacheRef& cache : CacheRows::readAll(rs))
                        cache->loadDetails();
                }
            }
            if (gv::theDatabase->isConnected()) {
                QVERIFY2(!mustRefuse, label.constData());
                ++m_opened;
            } else {
                ++m_refused;
                QVERIFY2(m_notes.messages.value(0) == LibraryDatabase::unableToConnectMessage(), label.constData());
                QVERIFY2(m_notes.messages.size() == 1, label.constData());
            }
            gv::theDatabase->close();
            if (!m_notes.messages.isEmpty() && m_notes.messages.first() == LibraryDatabase::unableToConnectMessage())
                QVERIFY2(contentOf(path) == before, label.constData());
        }
    }

private slots:
    void init()
    {
        Notifier::install(&m_notes);
        m_opened = m_refused = 0;
    }
    void cleanup()
    {
        gv::theDatabase.reset();
        Notifier::install(nullptr);
    }

    void damagedLibraries()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("Good.rsd"));
        gv::createDatabase(good);
        for (int i = 0; i < 40; ++i) {
            auto cache = std::make_shared<Geocache>(QStringLiteral("Cache %1").arg(i),
                                                    QStringLiteral("GC%1").arg(1000 + i), 1, 2, 3);
            cache->longdescription = QString(200 + 50 * i, QChar(u'a' + i % 26));
            cache->notes = QStringLiteral("note %1").arg(i);
            QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), cache->write()));
        }
        gv::theDatabase->close();
        const QByteArray original = contentOf(good);

        const QByteArrayList pieces = {QByteArray("SQLite format 3", 16), QByteArray(4096, '\0'),
                                       QByteArray(4, '\xFF'), QByteArray(2, '\x7F'), QByteArray(1, '\x0D'),
                                       QByteArray(1, '\x05')};
        Fuzz::Mutator mutator(8086, pieces);
        for (int n = 0; n < 120; ++n) {
            const Fuzz::Damaged input = mutator.damage(original, 3);
            const QString path = dir.filePath(QStringLiteral("Damaged%1.rsd").arg(n));
            QVERIFY(writeFile(path, input.bytes));
            openBothWays(path, "damaged library " + QByteArray::number(n), false);
            QFile::remove(path);
        }
        // The damage spares some libraries and ruins others.
        QVERIFY(m_opened > 0);
        QVERIFY(m_refused > 0);
    }

    void foreignDatabases()
    {
        QTemporaryDir dir;
        QRandomGenerator rng(1984);
        Fuzz::Mutator mutator(2001, {QByteArray(4, '\0'), QByteArray(4, '\xFF')});
        for (int n = 0; n < 60; ++n) {
            const QString path = dir.filePath(QStringLiteral("Foreign%1.db").arg(n));
            QVERIFY(makeForeignDatabase(path, rng));
            openBothWays(path, "foreign database " + QByteArray::number(n), true);
            // The same, damaged.
            QVERIFY(writeFile(path, mutator.damage(contentOf(path), 2).bytes));
            openBothWays(path, "damaged foreign database " + QByteArray::number(n), true);
        }
    }
};

TV_TEST(LibraryOpenFuzzTest)
#include "tst_libraryopenfuzz.moc"
