/*
 * Gives each test a throwaway library: a database made in a temporary folder and installed as the
 * program's global database, with settings reset and the test's notifier in place, all cleared
 * again by the destructor. Helpers put caches in, either as plain rows, as fixture caches built
 * from a table or as whole Geocache objects. They also drive the file and text imports, answering
 * every question the intake asks with a fixed number and counting the questions. Read-back helpers
 * give codes, row counts, list memberships and a whole-table snapshot through the test's
 * connection. committedCodes reads through a second connection, so it sees only what is committed
 * to the file.
 */
#include "common/TestLibrary.h"

#include <QTest>

// Codes in the order the caches were queued; a cache queued twice shows twice, which count()
// relies on.
QStringList RecordingCacheHost::codes() const
{
    QStringList out;
    for (const GeocacheRef& cache : queued)
        out << cache->gccode;
    return out;
}

int RecordingCacheHost::count(const QString& code) const
{
    return int(codes().count(code));
}

GeocacheRef makeFixtureCache(const FixtureCache& f)
{
    // A fixture becomes a full cache with fixed country, descriptions and hint.
    auto c = std::make_shared<Geocache>(QString::fromUtf8(f.name), QString::fromLatin1(f.code), f.size,
                                        f.difficulty, f.terrain);
    c->latitude = f.latitude;
    c->longitude = f.longitude;
    c->type = QString::fromLatin1(f.type);
    c->setFound(f.found);
    if (f.travelBug) {
        TravelBug bug;
        bug.id = 42;
        bug.name = QStringLiteral("Bug");
        bug.reference = QStringLiteral("TB42");
        c->theTravelBug = bug;
    }
    // The fixture's lists are one space-separated string; empty pieces are skipped, so "a b" gives
    // two lists and "" gives none.
    c->cacheList = QString::fromLatin1(f.lists).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    c->state = QString::fromLatin1(f.state);
    c->country = QStringLiteral("Somewhere");
    c->owner = QString::fromLatin1(f.owner);
    c->shortdescription = QStringLiteral("short");
    c->longdescription = QStringLiteral("<p>long</p>");
    c->hint = QStringLiteral("hint");
    // Only the fixture coded GC2 gets a log, and only GC6 gets a URL.
    if (c->gccode == QLatin1String("GC2")) {
        UserLog log;
        log.id = 1;
        log.type = QStringLiteral("Found it");
        log.name = QStringLiteral("finder");
        log.theDate = QDateTime(QDate(2008, 5, 2), QTime(10, 0), Qt::UTC);
        c->logs << log;
    }
    if (c->gccode == QLatin1String("GC6"))
        c->URL = QStringLiteral("http://example.org/gc6");
    return c;
}

TestLibrary::TestLibrary()
{
    open();
}

TestLibrary::~TestLibrary()
{
    // Undoes what open() installed, so the next test starts from fresh globals; m_db is null when
    // open() stopped early.
    if (m_db)
        m_db->close();
    Global_variables::theDatabase.reset();
    Global_variables::resetSettings();
    Notifier::install(nullptr);
}

void TestLibrary::open()
{
    // QVERIFY returns from open() on failure, leaving m_db unset and the test failed.
    QVERIFY(dir.isValid());
    Notifier::install(&notifier);
    Global_variables::resetSettings();
    Global_variables::createDatabase(path());
    // m_db shares the connection that createDatabase put in the global.
    m_db = Global_variables::theDatabase;
    QVERIFY(m_db && m_db->isConnected());
}

qint64 TestLibrary::add(const QString& gccode, const QStringList& lists, double difficulty, double terrain,
                        const QString& name)
{
    // An empty name gives "Cache " plus the code, so add("GC9") stores "Cache GC9"; coordinates
    // and size are fixed.
    Geocache g(name.isEmpty() ? QStringLiteral("Cache ") + gccode : name, gccode, 2, difficulty, terrain);
    g.latitude = 47.5;
    g.longitude = 8.25;
    g.shortdescription = QStringLiteral("short of ") + gccode;
    g.cacheList = lists;
    // -1 tells a failed insert apart from a rowid.
    if (!m_db->insertRecord(QStringLiteral("geocaches"), g.write()))
        return -1;
    return m_db->lastInsertRowid();
}

void TestLibrary::insert(const GeocacheRef& cache)
{
    QVERIFY(m_db->insertRecord(QStringLiteral("geocaches"), cache->write()));
}

void TestLibrary::insertFixture()
{
    for (const FixtureCache& f : kFixtureCaches)
        insert(makeFixtureCache(f));
}

CacheIntake TestLibrary::intake(int answer)
{
    // Every question the intake asks is counted in questions and gets the same answer.
    return CacheIntake(duplicatesOption, importOption, [this, answer] {
        ++questions;
        return answer;
    });
}

ImportFrame::Result TestLibrary::importFile(ImportFrame::Format format, const QString& path, int answer,
                                            const QString& listId, ScriptedView* view)
{
    // Used only when the caller passes no view; it lives for this call.
    ScriptedView own;
    CacheIntake in = intake(answer);
    return ImportFrame::importFile(format, path, listId, QStringLiteral("Importing GPX File"), -1, in,
                                   view ? *view : own);
}

ImportFrame::Result TestLibrary::importGpx(const QByteArray& text, int answer, const QString& listId,
                                           ScriptedView* view)
{
    ScriptedView own;
    CacheIntake in = intake(answer);
    return ImportFrame::importText(ImportFrame::Format::Gpx, text, listId, QStringLiteral("Importing GPX File"),
                                   -1, in, view ? *view : own);
}

ImportFrame::Result TestLibrary::importLoc(const QByteArray& text, int answer, const QString& listId,
                                           ScriptedView* view)
{
    ScriptedView own;
    CacheIntake in = intake(answer);
    // Unlike the GPX imports, a LOC import is given an empty title.
    return ImportFrame::importText(ImportFrame::Format::Loc, text, listId, QString(), -1, in, view ? *view : own);
}

GeocacheRef TestLibrary::stored(const QString& code) const
{
    // A cache without details queues itself when read: the host hears
    // nothing of the test's own reading.
    CacheHost* host = CacheHost::current();
    // The host is put back even when no row is found, in which case the result is null.
    CacheHost::install(nullptr);
    const RecordSet rs = findCache(code);
    GeocacheRef cache;
    if (rs.isValid() && rs.rowCount() > 0) {
        cache = std::make_shared<Geocache>();
        cache->read(rs);
        cache->loadDetails();
    }
    CacheHost::install(host);
    return cache;
}

GeocacheRef TestLibrary::listed(const QString& gccode) const
{
    const RecordSet rs = m_db->select(QStringLiteral("SELECT ") + CacheRows::listColumns
                                          + QStringLiteral(" FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                                      {gccode});
    // value(0) gives a null ref when nothing matches, and the lowest rowid when the code is stored
    // twice.
    return CacheRows::readAll(rs).value(0);
}

int TestLibrary::rows(const QString& code) const
{
    // Only a null code counts every row; an empty but non-null code counts rows whose gccode is
    // empty.
    const RecordSet rs = code.isNull()
                             ? m_db->select(QStringLiteral("SELECT COUNT(*) FROM geocaches"))
                             : m_db->select(QStringLiteral("SELECT COUNT(*) FROM geocaches WHERE gccode = ?"), {code});
    return int(rs.asInt(0, 0));
}

QStringList TestLibrary::codes() const
{
    QStringList out;
    const RecordSet rs = m_db->select(QStringLiteral("SELECT gccode FROM geocaches ORDER BY rowid"));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.asText(r, 0);
    return out;
}

QStringList TestLibrary::committedCodes() const
{
    Database other(path());
    if (!other.connect())
        return {QStringLiteral("<no connection>")};
    QStringList out;
    const RecordSet rs = other.select(QStringLiteral("SELECT gccode, cachelist FROM geocaches ORDER BY rowid"));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.asText(r, 0) + rs.asText(r, 1);
    other.close();
    return out;
}

QStringList TestLibrary::members(const QString& listId) const
{
    // The pattern wants the id between two commas, so id 1 does not match inside ",12,".
    const RecordSet rs = m_db->select(
        QStringLiteral("SELECT gccode FROM geocaches WHERE cachelist LIKE ? ORDER BY rowid"),
        {QStringLiteral("%,") + listId + QStringLiteral(",%")});
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.asText(r, 0);
    return out;
}

QStringList TestLibrary::memberships(const QString& gccode) const
{
    QStringList out;
    const RecordSet rs = m_db->select(
        QStringLiteral("SELECT cachelist FROM geocaches WHERE gccode = ? ORDER BY rowid"), {gccode});
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.asText(r, 0);
    return out;
}

QString TestLibrary::snapshot() const
{
    // One line per row in rowid order, each column followed by '|', so two snapshots compare equal
    // only when no row of geocaches changed.
    const RecordSet rs = m_db->select(QStringLiteral("SELECT * FROM geocaches ORDER BY rowid"));
    QString s;
    for (int r = 0; r < rs.rowCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c)
            s += rs.asText(r, c) + QLatin1Char('|');
        s += QLatin1Char('\n');
    }
    return s;
}
