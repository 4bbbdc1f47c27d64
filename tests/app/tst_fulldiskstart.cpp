#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "platform/FileSizeSignal.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

// The first start on a disk that fills: the program says once why it has no
// library, goes on without one and leaves no file of it behind. A write past
// the file-size limit must fail rather than end the program, so the start
// runs as a program of its own, set up as main sets up the program.
class FullDiskStartTest : public QObject {
    Q_OBJECT

    static QByteArray line(const QString& text) { return text.toUtf8().replace('\n', "\\n"); }

private slots:
    // Run only as a program of its own, by firstStartOnAFullDisk.
    void firstStartChild()
    {
        const QByteArray room = qgetenv("TV_FILE_ROOM");
        if (room.isEmpty())
            QSKIP("run by firstStartOnAFullDisk");
        ShellFixture f;
        f.setUp();
        std::signal(SIGXFSZ, SIG_DFL);  // as a program starts
        FileSizeSignal::ignore();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(room.toLongLong());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);

        ShellFixture::launch();
        QVERIFY(MainWindow::existing());
        for (const QString& message : f.notifier.messages)
            std::printf("said: %s\n", line(message).constData());
        std::printf("beeps: %d\n", f.notifier.beeps);
        std::printf("left: %s\n",
                    line(QDir(Folders::libraryFolder()).entryList(QDir::Files | QDir::Hidden).join(',')).constData());
        std::fflush(stdout);
        f.tearDown();
    }

    void firstStartOnAFullDisk_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("message");
        QTest::newRow("no room for the library's first page")
            << 2048 << "^Failed to create Library storage\\. Please check your disk permissions\\.\\\\nError \\d+:.+";
        QTest::newRow("full while the tables are made") << 16384 << "^Error \\d+:.+";
    }
    void firstStartOnAFullDisk()
    {
        QFETCH(int, room);
        QFETCH(QString, message);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TV_FILE_ROOM"), QString::number(room));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("FullDiskStartTest"), QStringLiteral("--"), QStringLiteral("firstStartChild")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable((child.exitStatus() == QProcess::CrashExit ? QStringLiteral("ended by a signal\n")
                                                                       : QStringLiteral("failed\n"))
                            + output + errors));

        QStringList said;
        QString left = QStringLiteral("(not told)");
        int beeps = -1;
        for (const QString& l : output.split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1String("said: ")))
                said << l.mid(6);
            else if (l.startsWith(QLatin1String("left: ")))
                left = l.mid(6);
            else if (l.startsWith(QLatin1String("beeps: ")))
                beeps = l.mid(7).toInt();
        }
        QCOMPARE(said.size(), 1);
        QCOMPARE(beeps, 1);
        QVERIFY2(QRegularExpression(message).match(said.first()).hasMatch(), qPrintable(said.first()));
        QVERIFY2(!said.first().contains(QLatin1String("not connected")), qPrintable(said.first()));
        QCOMPARE(left, QString());
    }
};

TV_TEST(FullDiskStartTest)
#include "tst_fulldiskstart.moc"
