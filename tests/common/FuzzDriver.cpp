/*
 * Runs a fuzz test's generated inputs through a check function. By default each batch runs in a
 * child process of the same test binary, so a crash, a hang or a sanitizer report ends only that
 * child. drive() writes each batch's inputs and the original into a temporary folder, starts the
 * binary on the current test function, and watches the child's progress file. In the child,
 * drive() sees the folder and reader in the environment, and runChild() checks the batch while
 * noting start, done and reached lines. With TV_FUZZ_INPROCESS or TV_FUZZ_REPLAY set, runHere()
 * checks the inputs in this process instead.
 */
#include "common/FuzzDriver.h"

#include "common/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace Fuzz {

namespace {

// These two variables make a started copy of the binary a batch child: one names the batch folder,
// the other the reader whose run it takes.
const char* const kChildDir = "TV_FUZZ_CHILD";
const char* const kChildReader = "TV_FUZZ_READER";
// The most a child may take to start, before its first progress line.
constexpr int kStartSeconds = 120;

// Where a child writes how far it got ("start N", "done N", "reached TAG"),
// unbuffered, so that a crash loses none of it. Counts instead when the
// inputs run in this process.
QFile* g_progress = nullptr;
QMap<QByteArray, int>* g_reachedHere = nullptr;

void note(const QByteArray& line)
{
    if (g_progress)
        g_progress->write(line + '\n');
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// firstChange is where the input first departs from the original: 0 if the first byte differs, or
// the shorter length when one is a prefix of the other.
Input makeInput(const Run& run, const QByteArray& original, QByteArray bytes, int n)
{
    Input in;
    in.firstChange = firstDifference(bytes, original);
    in.bytes = std::move(bytes);
    in.number = n;
    in.label = run.reader + " input " + QByteArray::number(n);
    return in;
}

QString findingsDir()
{
    // TV_FUZZ_FINDINGS, when set and not empty, takes the place of the built-in folder; the folder
    // is created on each call.
    const QString dir = qEnvironmentVariableIsEmpty("TV_FUZZ_FINDINGS")
                            ? QStringLiteral(TV_FUZZ_FINDINGS_DIR)
                            : qEnvironmentVariable("TV_FUZZ_FINDINGS");
    QDir().mkpath(dir);
    return dir;
}

// Keeps an input that ended a run; returns where.
QString keep(const Run& run, int n, const QByteArray& bytes)
{
    QByteArray slug;
    // Letters and digits are kept in lower case and every other character becomes '-', so a reader
    // named "GPX 1.0" gives "gpx-1-0".
    for (const char c : run.reader.toLower())
        slug += (std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    const QString path = findingsDir() + QStringLiteral("/%1-seed%2-input%3.bin")
                                             .arg(QString::fromLatin1(slug))
                                             .arg(run.seed)
                                             .arg(n);
    // When the write fails, the returned text says so; drive() checks the path with
    // QFileInfo::exists before offering a replay command.
    return writeFile(path, bytes) ? path : QStringLiteral("(could not be written to %1)").arg(path);
}

// The arguments that run only the test function (and data row) in progress.
QStringList testInvocation(QObject* test)
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    // Qt Test selects a single data row as function:tag, so the tag is added only when there is
    // one.
    if (QTest::currentDataTag() && *QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    return {QString::fromLatin1(test->metaObject()->className()), QStringLiteral("--"), function};
}

// The inputs of a child's batch, in order, from its folder.
QList<std::pair<int, QString>> batchInputs(const QString& dir)
{
    QList<std::pair<int, QString>> inputs;
    const QStringList names = QDir(dir).entryList({QStringLiteral("input-*")}, QDir::Files);
    for (const QString& name : names)
        inputs.append({name.mid(6).toInt(), dir + QLatin1Char('/') + name});
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void runChild(const Run& run, const std::function<void(const Input&)>& check, const QString& dir)
{
    QFile progress(dir + QStringLiteral("/progress"));
    // The file is unbuffered and opened for appending, so each line is on disk at once and
    // survives a crash of the child.
    if (!progress.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        QFAIL("the fuzz batch's progress file cannot be written");
    g_progress = &progress;
    const QByteArray original = readFile(dir + QStringLiteral("/original"));
    for (const auto& [n, path] : batchInputs(dir)) {
        note("start " + QByteArray::number(n));
        // done is written only after the check returns, so after a crash or hang the last line is
        // start N, which names the input.
        check(makeInput(run, original, readFile(path), n));
        // A failed check stops the batch before its done line, so the parent blames this input.
        if (QTest::currentTestFailed())
            break;
        note("done " + QByteArray::number(n));
    }
    g_progress = nullptr;
}

// A kept input (keep()) under the number it had in its run, so that the
// replay's messages name it as the run's did; any other file by its name.
Input replayedInput(const Run& run, const QString& path)
{
    // The number comes from the -inputN.bin suffix that keep() writes; any other file gets number
    // 0 and its own file name as its label.
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("-input(\\d+)\\.bin$")).match(QFileInfo(path).fileName());
    Input input = makeInput(run, run.original, readFile(path), kept.hasMatch() ? kept.captured(1).toInt() : 0);
    if (!kept.hasMatch())
        input.label = run.reader + " input " + QFile::encodeName(QFileInfo(path).fileName());
    return input;
}

// An argument as a shell reads it back.
void runHere(const Run& run, const std::function<void(const Input&)>& check)
{
    QMap<QByteArray, int> reached;
    g_reachedHere = &reached;
    const QString replay = qEnvironmentVariable("TV_FUZZ_REPLAY");
    if (!replay.isEmpty()) {
        const Input input = replayedInput(run, replay);
        HangWatch watch(run.hangSeconds, input.label);
        check(input);
        g_reachedHere = nullptr;
        return;
    }
    // Without a child to watch, the inputs are checked here in order, and the first failing check
    // keeps its input and ends the run.
    for (int n = 0; n < run.inputs; ++n) {
        const QByteArray bytes = run.next(n);
        {
            const Input input = makeInput(run, run.original, bytes, n);
            HangWatch watch(run.hangSeconds, input.label);
            check(input);
        }
        if (QTest::currentTestFailed()) {
            std::fprintf(stderr, "%s, seed %u, input %d: kept in %s\n", run.reader.constData(), run.seed, n,
                         qPrintable(keep(run, n, bytes)));
            g_reachedHere = nullptr;
            return;
        }
    }
    g_reachedHere = nullptr;
    // mustReach gives, for each tag, the fewest times it must be reached over all inputs; it is
    // checked only when no input failed.
    for (auto it = run.mustReach.cbegin(); it != run.mustReach.cend(); ++it)
        QVERIFY2(reached.value(it.key()) >= it.value(),
                 qPrintable(QStringLiteral("%1: \"%2\" reached %3 times, fewer than %4")
                                .arg(QString::fromLatin1(run.reader), QString::fromLatin1(it.key()))
                                .arg(reached.value(it.key()))
                                .arg(it.value())));
}

QString signalName(int sig)
{
    const char* name = strsignal(sig);
    // strsignal may return null; "?" is printed then.
    return QStringLiteral("signal %1 (%2)").arg(sig).arg(QString::fromLocal8Bit(name ? name : "?"));
}

}  // namespace

QString shellQuoted(const QString& arg)
{
    // Arguments made only of these characters need no quotes. Others are wrapped in single quotes,
    // with each inner quote written as '\'' (close, escaped quote, reopen), so it's becomes
    // 'it'\''s'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+,@%-]+$"));
    if (plain.match(arg).hasMatch())
        return arg;
    QString quoted = arg;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = qMin(a.size(), b.size());
    qsizetype i = 0;
    // Gives the length of the shared prefix; equal arrays give their full size.
    while (i < common && a.at(i) == b.at(i))
        ++i;
    return i;
}

void reached(const char* tag)
{
    // In process the count goes to the map; in a child it goes only to the progress file, where
    // the parent counts it.
    if (g_reachedHere)
        ++(*g_reachedHere)[QByteArray(tag)];
    note(QByteArray("reached ") + tag);
}

void drive(QObject* test, const Run& run, const std::function<void(const Input&)>& check)
{
    if (qEnvironmentVariableIsSet(kChildDir)) {
        // A child takes only the run whose reader it was started for; other drive() calls in that
        // test function return at once.
        if (qgetenv(kChildReader) == run.reader)
            runChild(run, check, qEnvironmentVariable(kChildDir));
        return;
    }
    if (qEnvironmentVariableIsSet("TV_FUZZ_INPROCESS") || qEnvironmentVariableIsSet("TV_FUZZ_REPLAY")) {
        runHere(run, check);
        return;
    }

    // This is the parent's path. The temporary folder is removed when drive() returns, so an input
    // worth keeping is copied to the findings folder first.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString original = work.filePath(QStringLiteral("original"));
    QVERIFY(writeFile(original, run.original));
    const QStringList arguments = testInvocation(test);
    QMap<QByteArray, int> reachedCounts;

    // With 1000 inputs and a batch of 300, the children take 0-299, 300-599, 600-899 and 900-999.
    for (int from = 0; from < run.inputs; from += run.batch) {
        const int to = qMin(run.inputs, from + run.batch);
        const QString dir = work.filePath(QStringLiteral("batch%1").arg(from));
        QVERIFY(QDir().mkpath(dir));
        QMap<int, QByteArray> inputs;
        for (int n = from; n < to; ++n) {
            // The inputs are made here, in the parent, by number, so the bytes written are the
            // very bytes kept if the child fails.
            inputs.insert(n, run.next(n));
            QVERIFY(writeFile(dir + QStringLiteral("/input-%1").arg(n), inputs.value(n)));
        }
        QVERIFY(QFile::copy(original, dir + QStringLiteral("/original")));
        const QString progressPath = dir + QStringLiteral("/progress");

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildDir), dir);
        env.insert(QLatin1String(kChildReader), QString::fromUtf8(run.reader));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child is the same binary on the same test function; the environment set above sends
        // its drive() down the child path.
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

        // A hang is no progress for hangSeconds: not the whole batch's time.
        // The clock starts at the child's first line: until then it is
        // starting, which on a crowded machine (and under the sanitizers)
        // can take longer than a short hang's time.
        bool hung = false;
        qint64 progressSize = -1;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        // Polls every 100 ms, and any change in the progress file's size counts as progress.
        while (!child.waitForFinished(100)) {
            const qint64 size = QFileInfo(progressPath).size();
            // Before its first line the child gets at least kStartSeconds: with hangSeconds 10, it
            // has 120 s to start, then 10 s between changes.
            const int allowed = size > 0 ? run.hangSeconds : std::max(run.hangSeconds, kStartSeconds);
            if (size != progressSize) {
                progressSize = size;
                sinceProgress.restart();
            } else if (sinceProgress.elapsed() > qint64(allowed) * 1000) {
                hung = true;
                child.kill();
                child.waitForFinished();
                break;
            }
        }
        const QByteArray output = child.readAll();

        int started = -1;
        QSet<int> done;
        // Only the last start line counts: after start 5, done 5, start 6 and no done 6, input 6
        // is the one that ended the batch.
        for (const QByteArray& line : readFile(progressPath).split('\n')) {
            if (line.startsWith("start "))
                started = line.mid(6).toInt();
            else if (line.startsWith("done "))
                done.insert(line.mid(5).toInt());
            else if (line.startsWith("reached "))
                ++reachedCounts[line.mid(8)];
        }

        QString ending;
        // The first cause that matches is reported: a hang before any line, a hang later, a crash,
        // a non-zero exit, or a clean exit with too few done lines.
        if (hung && progressSize <= 0)
            ending = QStringLiteral("no start after %1 s").arg(std::max(run.hangSeconds, kStartSeconds));
        else if (hung)
            ending = QStringLiteral("no end after %1 s").arg(run.hangSeconds);
        else if (child.exitStatus() == QProcess::CrashExit)
            ending = QStringLiteral("ended by ") + signalName(child.exitCode());
        else if (child.exitCode() != 0)
            ending = QStringLiteral("a failed check or a sanitizer's report (exit code %1)").arg(child.exitCode());
        else if (done.size() != to - from)
            ending = QStringLiteral("only %1 of its %2 inputs were run").arg(done.size()).arg(to - from);
        if (ending.isEmpty())
            continue;

        std::fprintf(stderr, "---- output of the child process for %s, inputs %d-%d ----\n%s\n----\n",
                     run.reader.constData(), from, to - 1, output.constData());
        QString where;
        // A started input without its done line is blamed and kept; otherwise the batch failed
        // between inputs, for example while starting or after the last one.
        if (started >= 0 && !done.contains(started)) {
            const QString kept = keep(run, started, inputs.value(started));
            where = QStringLiteral("input %1: %2; the input is kept in %3").arg(started).arg(ending, kept);
            if (QFileInfo::exists(kept)) {
                // The replay command sets TV_FUZZ_REPLAY to the kept file and reruns the same test
                // arguments, each part quoted for a shell.
                QStringList command{QStringLiteral("TV_FUZZ_REPLAY=") + shellQuoted(kept),
                                    shellQuoted(QCoreApplication::applicationFilePath())};
                for (const QString& arg : arguments)
                    command << shellQuoted(arg);
                where += QStringLiteral(" (run it again: %1)").arg(command.join(QLatin1Char(' ')));
            }
        } else {
            where = QStringLiteral("inputs %1-%2, outside the check of any one input: %3").arg(from).arg(to - 1).arg(ending);
        }
        // QFAIL returns from drive(), so the batches after a failing one are not run.
        QFAIL(qPrintable(QStringLiteral("%1, seed %2, %3").arg(QString::fromUtf8(run.reader)).arg(run.seed).arg(where)));
    }

    QStringList counts;
    for (auto it = reachedCounts.cbegin(); it != reachedCounts.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(QString::fromUtf8(it.key())).arg(it.value());
    qInfo("%s, seed %u: %d inputs; reached: %s", run.reader.constData(), run.seed, run.inputs,
          qPrintable(counts.join(QStringLiteral(", "))));
    // The tag counts are summed over every child's progress file before mustReach is checked.
    for (auto it = run.mustReach.cbegin(); it != run.mustReach.cend(); ++it)
        QVERIFY2(reachedCounts.value(it.key()) >= it.value(),
                 qPrintable(QStringLiteral("%1: \"%2\" reached %3 times, fewer than %4")
                                .arg(QString::fromUtf8(run.reader), QString::fromLatin1(it.key()))
                                .arg(reachedCounts.value(it.key()))
                                .arg(it.value())));
}

}  // namespace Fuzz
