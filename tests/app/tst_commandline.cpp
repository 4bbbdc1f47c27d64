#include "common/TestRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// The caches' codes stored in the library at path, sorted; empty while it
// cannot be read (not yet made, or locked for a moment by the program).
QStringList storedCodes(const QString& path)
{
    QStringList codes;
    if (!QFile::exists(path))
        return codes;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT gccode FROM geocaches ORDER BY gccode", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return codes;
}

// The environment of a user whose home is home.
QProcessEnvironment userAt(const QDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// The built program, started as a user starts it: the documents named on its
// command line are imported into the library; switches are no documents,
// even one that names a file.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void documentsOnTheCommandLineAreImported()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QDir dir(home.path());
        QVERIFY(QFile::copy(QStringLiteral(TV_TEST_DATA "/opened.gpx"), dir.filePath(QStringLiteral("Pocket Query.gpx"))));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("--switch.gpx")),
                          "<gpx><wpt lat=\"47.3\" lon=\"8.6\"><name>GCSW1</name>"
                          "<groundspeak:cache id=\"9\"><groundspeak:name>Switch</groundspeak:name>"
                          "<groundspeak:difficulty>1</groundspeak:difficulty>"
                          "<groundspeak:terrain>1</groundspeak:terrain></groundspeak:cache></wpt></gpx>"));

        const QProcessEnvironment env = userAt(dir);
        const QString library = dir.filePath(QStringLiteral(".local/share/Trailvault/Geocache Library.rsd"));

        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        // As typed in a shell in that folder: the switch before the document.
        program.start(QStringLiteral(TV_PROGRAM), {QStringLiteral("--switch.gpx"), QStringLiteral("Pocket Query.gpx")});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // The import commits once at its end: both codes come together.
        const QStringList imported{QStringLiteral("GCO1"), QStringLiteral("GCO2")};
        const auto importDone = [&] {
            const QStringList codes = storedCodes(library);
            return codes.contains(imported[0]) && codes.contains(imported[1]);
        };
        QDeadlineTimer deadline(std::chrono::seconds(120));
        while (program.state() == QProcess::Running && !deadline.hasExpired() && !importDone())
            program.waitForFinished(200);
        const bool ranOn = program.state() == QProcess::Running;
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
        const QString output = QString::fromLocal8Bit(program.readAll());
        const QStringList stored = storedCodes(library);
        QVERIFY2(stored == imported, qPrintable(QStringLiteral("stored: \"%1\"; the program wrote: %2")
                                                    .arg(stored.join(QLatin1String(", ")), output)));
        QVERIFY2(ranOn, qPrintable(QStringLiteral("the program ended by itself: ") + output));
    }

    // SIGTERM, what a shutdown or a logout sends (kill -TERM), ends the
    // program as a quit does, without a question: it exits normally, and
    // the settings are written.
    void terminationEndsTheProgramAsAQuitDoes()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QDir dir(home.path());
        const QString library = dir.filePath(QStringLiteral(".local/share/Trailvault/Geocache Library.rsd"));
        const QString prefs = dir.filePath(QStringLiteral(".config/Trailvault Prefs.pref"));

        QProcess program;
        program.setProcessEnvironment(userAt(dir));
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TV_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // Up: the library is made once the program listens for the signal.
        QDeadlineTimer deadline(std::chrono::seconds(120));
        while (program.state() == QProcess::Running && !deadline.hasExpired() && !QFile::exists(library))
            program.waitForFinished(200);
        QVERIFY(program.state() == QProcess::Running);
        QVERIFY(!QFile::exists(prefs));

        program.terminate();
        const bool ended = program.waitForFinished(30000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QString output = QString::fromLocal8Bit(program.readAll());
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after SIGTERM: ") + output));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by the signal: ") + output));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(prefs));
    }
};

TV_TEST(CommandLineTest)
#include "tst_commandline.moc"
