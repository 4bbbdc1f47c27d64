#include "common/TestRegistry.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// The first start on a disk that fills, as a user meets it: the built program,
// started with a file-size limit, says once why it has no library, goes on
// without one, leaves no file of it behind and quits when asked. A write past
// the limit must fail rather than end the program, and the program sees to
// that itself: it starts with the signal's default action, as from a shell.
// A stand-in for the user inside it (a plug-in that Qt loads when the
// environment names it) answers its boxes, writes what they said on the
// output, and quits with Ctrl+Q once the window waits for input.
class FullDiskStartTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartOnAFullDisk_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room for the library's first page") << 2048;
        QTest::newRow("full while the tables are made") << 8192;
        QTest::newRow("full at the end of the tables") << 16384;
    }
    void firstStartOnAFullDisk()
    {
        QFETCH(int, room);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QDir dir(home.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TV_TEST_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("tvboxanswerer"));

        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.setChildProcessModifier([room] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(room);
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        program.start(QStringLiteral(TV_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const bool ended = program.waitForFinished(120000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(QStringLiteral("%1, code %2\n%3%4")
                                .arg(!ended ? QStringLiteral("did not quit")
                                     : program.exitStatus() == QProcess::CrashExit ? QStringLiteral("ended by a signal")
                                                                                   : QStringLiteral("failed"))
                                .arg(program.exitCode())
                                .arg(output, errors)));

        QStringList said;
        for (const QString& l : output.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("box: ")))
                said << l.mid(5);
        QCOMPARE(said.size(), 1);
        static const QRegularExpression why(QStringLiteral(
            "^Failed to create Library storage\\. Please check your disk permissions\\.\\\\n"
            "(The disk is full|The library could not be written)\\.$"));
        QVERIFY2(why.match(said.first()).hasMatch(), qPrintable(said.first()));
        QVERIFY2(!said.first().contains(QLatin1String("not connected")), qPrintable(said.first()));
        QCOMPARE(QDir(dir.filePath(QStringLiteral(".local/share/Trailvault"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

TV_TEST(FullDiskStartTest)
#include "tst_fulldiskstart.moc"
