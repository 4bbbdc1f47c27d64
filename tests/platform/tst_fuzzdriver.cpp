#include "common/FuzzDriver.h"
#include "common/TestRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <thread>

// The random-input driver itself: a reader planted with a fault ends its run
// in each way a real one could, and the run's report names the reader, the
// seed and the input, keeps that input where it says and gives the command
// that runs the check on it again, which names it as the run did.
class FuzzDriverTest : public QObject {
    Q_OBJECT

    // The planted runs: input 3 of 8 ends as the data row says; run only as
    // a program of their own by plantedFaultsAreReported.
    void plantedRun(const QByteArray& ending)
    {
        Fuzz::Run run;
        run.reader = "planted reader";
        run.seed = 77;
        run.inputs = 8;
        run.batch = 5;
        // A crash takes a while to end: the test library prints a stack.
        run.hangSeconds = ending == "hang" ? 2 : 60;
        run.original = "whole";
        run.next = [](int n) { return QByteArray("input ") + QByteArray::number(n); };
        Fuzz::drive(this, run, [&ending](const Fuzz::Input& input) {
            if (input.bytes != "input 3")
                return;
            if (ending == "check")
                QVERIFY2(false, input.label.constData());
            else if (ending == "crash")
                std::raise(SIGSEGV);
            else if (ending == "hang")
                std::this_thread::sleep_for(std::chrono::seconds(60));
        });
    }

private slots:
    void planted_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("check") << QByteArray("check");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("hang") << QByteArray("hang");
        QTest::newRow("slow-start") << QByteArray("slow-start");
    }
    void planted()
    {
        if (!qEnvironmentVariableIsSet("TV_FUZZ_PLANTED"))
            QSKIP("run by plantedFaultsAreReported");
        QFETCH(QByteArray, ending);
        // A child that takes longer to reach its first input than a hang's
        // time, as on a crowded machine, is not taken for hanging.
        if (ending == "slow-start") {
            if (qEnvironmentVariableIsSet("TV_FUZZ_CHILD"))
                std::this_thread::sleep_for(std::chrono::seconds(3));
            ending = "hang";
        }
        plantedRun(ending);
    }

    void plantedFaultsAreReported_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("said");
        QTest::newRow("check") << QByteArray("check") << "a failed check";
        // Under the address sanitizer, its report ends the program.
        QTest::newRow("crash") << QByteArray("crash") << "(ended by signal 11|.*a sanitizer's report)";
        QTest::newRow("hang") << QByteArray("hang") << "no end after 2 s";
        QTest::newRow("hang after a slow start") << QByteArray("slow-start") << "no end after 2 s";
    }
    void plantedFaultsAreReported()
    {
        QFETCH(QByteArray, ending);
        QFETCH(QString, said);
        QTemporaryDir findings;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TV_FUZZ_PLANTED"), QStringLiteral("1"));
        env.insert(QStringLiteral("TV_FUZZ_FINDINGS"), findings.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("FuzzDriverTest"), QStringLiteral("--"),
                       QStringLiteral("planted:") + QString::fromLatin1(ending)});
        QVERIFY(program.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(program.readAll());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() != 0, qPrintable(output));
        const QString kept = findings.filePath(QStringLiteral("planted-reader-seed77-input3.bin"));
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("planted reader, seed 77, input 3: ") + said)),
                 qPrintable(output));
        QVERIFY2(output.contains(kept), qPrintable(output));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("input 3"));
        const QStringList arguments{QStringLiteral("FuzzDriverTest"), QStringLiteral("--"),
                                    QStringLiteral("planted:") + QString::fromLatin1(ending)};
        QStringList command{QStringLiteral("TV_FUZZ_REPLAY=") + Fuzz::shellQuoted(kept),
                            Fuzz::shellQuoted(QCoreApplication::applicationFilePath())};
        for (const QString& argument : arguments)
            command << Fuzz::shellQuoted(argument);
        QVERIFY2(output.contains(QStringLiteral("run it again: ") + command.join(u' ')),
                 qPrintable(output));
        if (ending != "check")
            return;

        QProcess replay;
        env.insert(QStringLiteral("TV_FUZZ_REPLAY"), kept);
        replay.setProcessEnvironment(env);
        replay.setProcessChannelMode(QProcess::MergedChannels);
        replay.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(replay.waitForFinished(120000));
        const QString replayed = QString::fromLocal8Bit(replay.readAll());
        QVERIFY2(replay.exitStatus() == QProcess::NormalExit && replay.exitCode() != 0, qPrintable(replayed));
        QVERIFY2(replayed.contains(QStringLiteral("planted reader input 3")), qPrintable(replayed));
    }
};

TV_TEST(FuzzDriverTest)
#include "tst_fuzzdriver.moc"
