#include "common/CacheCompare.h"
#include "common/FuzzDriver.h"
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

// Every row that the main list and the details read from the library open
// now, each with its details loaded.
QList<GeocacheRef> shownCaches()
{
    const RecordSet rs = gv::theDatabase->select(QStringLiteral("SELECT rowid, * FROM geocaches"));
    QList<GeocacheRef> caches = CacheRows::readAll(rs);
    for (const GeocacheRef& cache : caches)
        cache->loadDetails();
    return caches;
}

}  // namespace

// Library files that are damaged, and databases of other programs, opened at
// start-up and through File > Open Library: each either opens or gives
// "Unable to connect to library database."; nothing crashes or hangs; a file
// that is refused is left exactly as it was; and a damaged library that opens
// shows each cache whose part of the file lies before the damage as stored.
class LibraryOpenFuzzTest : public QObject {
    Q_OBJECT
    RecordingNotifier m_notes;

    // Opens path both ways; a refused file must be unchanged. shown is given
    // what an opened file shows.
    void openBothWays(const QString& path, const QByteArray& label, bool mustRefuse,
                      const std::function<void(const QList<GeocacheRef>&)>& shown = {})
    {
        for (int opening = 0; opening < 2 && !QTest::currentTestFailed(); ++opening) {
            const QByteArray before = contentOf(path);
            m_notes = RecordingNotifier();
            if (opening == 0)
                gv::createDatabase(path);
            else
                LibraryDatabase::openLibrary(path);
            if (gv::theDatabase->isConnected()) {
                QVERIFY2(!mustRefuse, label.constData());
                const QList<GeocacheRef> caches = shownCaches();
                if (shown)
                    shown(caches);
                Fuzz::reached("opened");
            } else {
                Fuzz::reached("refused");
                QVERIFY2(m_notes.messages.value(0).startsWith(LibraryDatabase::unableToConnectMessage() + '\n'),
                         label.constData());
                QVERIFY2(m_notes.messages.size() == 1, label.constData());
            }
            gv::theDatabase->close();
            if (!m_notes.messages.isEmpty() && m_notes.messages.first().startsWith(LibraryDatabase::unableToConnectMessage()))
                QVERIFY2(contentOf(path) == before, label.constData());
        }
    }

private slots:
    void init() { Notifier::install(&m_notes); }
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
            cache->notes = QStringLiteral("note %1.").arg(i);
            // Fixed, so that each process running the inputs makes the same file.
            cache->created = QDateTime(QDate(2019, 1 + i % 12, 1 + i % 28), QTime(9, i));
            UserLog log;
            log.name = QStringLiteral("finder %1").arg(i);
            log.comment = QStringLiteral("log %1").arg(i);
            log.theDate = QDateTime(QDate(2020, 1 + i % 12, 1 + i % 28), QTime(10, i));
            // Some logs carry ids beyond 32 bits, kept after the counted logs.
            if (i % 3 == 0) {
                log.id = Q_INT64_C(2879926257) + i;
                log.finderid = -2 - i;
            }
            cache->logs = {log};
            QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), cache->write()));
        }
        // The caches as the whole file shows them, and the page each one's
        // row is on (found by its note, which no other page holds).
        QHash<QString, GeocacheRef> stored;
        for (const GeocacheRef& cache : shownCaches())
            stored.insert(cache->gccode, cache);
        QCOMPARE(stored.size(), 40);
        const qsizetype pageSize =
            gv::theDatabase->select(QStringLiteral("PRAGMA page_size")).asInt(0, 0);
        QVERIFY(pageSize >= 512);
        gv::theDatabase->close();
        const QByteArray original = contentOf(good);
        QHash<QString, qsizetype> pageEnd;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const qsizetype at = original.indexOf(it.value()->notes.toUtf8());
            QVERIFY(at > 0);
            QCOMPARE(original.indexOf(it.value()->notes.toUtf8(), at + 1), -1);
            pageEnd.insert(it.key(), (at / pageSize + 1) * pageSize);
        }

        const QByteArrayList pieces = {QByteArray("SQLite format 3", 16), QByteArray(4096, '\0'),
                                       QByteArray(4, '\xFF'), QByteArray(2, '\x7F'), QByteArray(1, '\x0D'),
                                       QByteArray(1, '\x05')};
        Fuzz::Mutator mutator(8086, pieces);
        Fuzz::Run run;
        run.reader = "damaged library";
        run.seed = 8086;
        run.inputs = 120;
        run.batch = 60;
        run.original = original;
        run.next = [&](int) { return mutator.damage(original, 3).bytes; };
        // The damage spares some libraries and ruins others.
        run.mustReach = {{"opened", 10}, {"refused", 10}, {"intact row compared", 100}};
        Fuzz::drive(this, run, [&](const Fuzz::Input& input) {
            const QString path = dir.filePath(QStringLiteral("Damaged%1.rsd").arg(input.number));
            QVERIFY(writeFile(path, input.bytes));
            openBothWays(path, input.label, false, [&](const QList<GeocacheRef>& caches) {
                // Each cache whose page (and so the pages that lead to it,
                // which come earlier) is intact is shown as stored. Damaged
                // pages may show anything.
                for (const GeocacheRef& cache : caches) {
                    if (!pageEnd.contains(cache->gccode) || pageEnd.value(cache->gccode) > input.firstChange)
                        continue;
                    const QString differences = CacheCompare::differences(*cache, *stored.value(cache->gccode));
                    QVERIFY2(differences.isEmpty(), qPrintable(input.label + ": " + differences.toUtf8()));
                    Fuzz::reached("intact row compared");
                }
            });
            QFile::remove(path);
        });
    }

    void foreignDatabases()
    {
        QTemporaryDir dir;
        QRandomGenerator rng(1984);
        Fuzz::Mutator mutator(2001, {QByteArray(4, '\0'), QByteArray(4, '\xFF')});
        // Even inputs: a database of another program; odd ones: the same,
        // damaged.
        QByteArray foreign;
        Fuzz::Run run;
        run.reader = "foreign database";
        run.seed = 1984;
        run.inputs = 120;
        run.batch = 60;
        run.next = [&](int n) {
            if (n % 2)
                return mutator.damage(foreign, 2).bytes;
            const QString path = dir.filePath(QStringLiteral("Made.db"));
            QFile::remove(path);
            if (!makeForeignDatabase(path, rng))
                qFatal("cannot make a foreign database");
            foreign = contentOf(path);
            return foreign;
        };
        Fuzz::drive(this, run, [&](const Fuzz::Input& input) {
            const QString path = dir.filePath(QStringLiteral("Foreign%1.db").arg(input.number));
            QVERIFY(writeFile(path, input.bytes));
            openBothWays(path, input.label, true);
            QFile::remove(path);
        });
    }
};

TV_TEST(LibraryOpenFuzzTest)
#include "tst_libraryopenfuzz.moc"
