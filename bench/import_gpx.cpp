// GPX import speed and memory: pocket queries of 1,000, 10,000 and 100,000
// caches imported into an empty library, then the 10,000 file again with
// "Replace" into the library that holds the 100,000. Each import is set
// against gpsbabel reading and writing the same file in the same run. Then
// the 10,000 and the largest file in windows-1252 against the same file in
// UTF-8, each into an empty library, in alternating pairs: the medians of
// the time and of the peak memory, and their ratios.
//
// Usage: bench_import_gpx [--keep] [--no-gpsbabel] [--windows-1252] [work folder] [largest count]
//        bench_import_gpx --once FILE
// (defaults: a temporary folder, 100000). --keep reuses pocket queries that
// an earlier run left in the work folder; --no-gpsbabel leaves the
// comparison out (for profiling the import alone); --windows-1252 runs only
// the comparison of the two encodings.

#include "common/PocketQueryGenerator.h"
#include "import/core/CacheIntake.h"
#include "import/core/ImportFrame.h"
#include "platform/Database.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Peak resident memory (VmHWM) and current resident memory (VmRSS) in KiB.
qint64 statusField(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Lets the peak start again from the current resident size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double gpsbabelSeconds(const QString& in, const QString& out)
{
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("gpsbabel"), {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), in,
                                         QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), out});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "gpsbabel failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

// Notes when the progress sheet would come up: after "Last Import" has been
// emptied and the file read and prepared.
class Clock : public ImportFrame::View {
public:
    explicit Clock(const QElapsedTimer& t) : m_t(t) {}
    void showProgress(const QString&) override { sheet = m_t.nsecsElapsed() / 1e9; }
    bool waypointDone(qint64, qint64) override
    {
        lastWaypoint = m_t.nsecsElapsed() / 1e9;
        return false;
    }
    double sheet = 0;
    double lastWaypoint = 0;

private:
    const QElapsedTimer& m_t;
};

struct Run {
    double seconds = 0;
    double beforeLoop = 0;  // reading and preparing the file
    double afterLoop = 0;   // taking the former members out of "Last Import", the commit
    int caches = 0;
    qint64 peakKiB = 0;
    qint64 baseKiB = 0;
    QString error;
};

Q_NEVER_INLINE Run importOnce(const QString& file, int duplicates)
{
    int duplicatesOption = -1;
    int importOption = 0;
    CacheIntake intake(duplicatesOption, importOption, [] { return 1; });
    resetPeak();
    Run run;
    run.baseKiB = statusField("VmRSS:");
    QElapsedTimer clock;
    Clock quiet(clock);
    clock.start();
    const ImportFrame::Result result = ImportFrame::importFile(ImportFrame::Format::Gpx, file, QString(),
                                                               QStringLiteral("Importing GPX File"), duplicates,
                                                               intake, quiet);
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.beforeLoop = quiet.sheet;
    run.afterLoop = run.seconds - quiet.lastWaypoint;
    run.peakKiB = statusField("VmHWM:");
    run.caches = result.inserted + result.rewritten;
    run.error = result.errorText;
    return run;
}

void openLibrary(const QString& path)
{
    if (Global_variables::theDatabase)
        Global_variables::theDatabase->close();
    Global_variables::theDatabase.reset();
    QFile::remove(path);
    Global_variables::createDatabase(path);
}

void report(const char* label, const QString& file, const Run& run, double babel)
{
    const double mib = QFileInfo(file).size() / 1048576.0;
    const double growthMiB = (run.peakKiB - run.baseKiB) / 1024.0;
    std::printf("%-40s %7d caches %7.1f MiB file %7.2f s (%5.2f s before the loop, %5.2f s after it) %6.0f caches/s"
                "  peak %6.1f MiB (+%6.1f MiB = %.2f x file)  gpsbabel %6.2f s  ratio %.2f%s\n",
                label, run.caches, mib, run.seconds, run.beforeLoop, run.afterLoop, run.caches / run.seconds,
                run.peakKiB / 1024.0,
                growthMiB,
                growthMiB / mib, babel, babel > 0 ? run.seconds / babel : 0.0,
                run.error.isEmpty() ? "" : qPrintable(QStringLiteral("  ") + run.error));
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The same pocket query in UTF-8 and in windows-1252, each imported into an
// empty library, in pairs, the order changing from pair to pair.
void compareWindows1252(const QString& utf8File, const QString& cp1252File, const QString& library, int pairs)
{
    QList<double> seconds[2], peakMiB[2];
    int caches[2] = {0, 0};
    const QString files[2] = {utf8File, cp1252File};
    for (int pair = 0; pair < pairs; ++pair)
        for (int k = 0; k < 2; ++k) {
            const int which = pair % 2 ? 1 - k : k;
            openLibrary(library);
            const Run run = importOnce(files[which], -1);
            seconds[which] << run.seconds;
            peakMiB[which] << (run.peakKiB - run.baseKiB) / 1024.0;
            caches[which] = run.caches;
        }
    const char* names[2] = {"UTF-8", "windows-1252"};
    for (int which : {0, 1})
        std::printf("  %-13s %7d caches %7.1f MiB file  median of %d: %6.2f s, peak +%6.1f MiB\n", names[which],
                    caches[which], QFileInfo(files[which]).size() / 1048576.0, pairs, median(seconds[which]),
                    median(peakMiB[which]));
    std::printf("  windows-1252 / UTF-8: time %.2f, peak %.2f\n", median(seconds[1]) / median(seconds[0]),
                median(peakMiB[1]) / median(peakMiB[0]));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QStringList args = app.arguments();
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const bool babel = args.removeAll(QStringLiteral("--no-gpsbabel")) == 0;
    // --windows-1252: only the comparison of the two encodings.
    const bool onlyWindows1252 = args.removeAll(QStringLiteral("--windows-1252")) > 0;
    // --once FILE: one import of FILE into an empty library, nothing else
    // (for an instruction count: valgrind --tool=callgrind
    // --toggle-collect='*importOnce*').
    const int once = int(args.indexOf(QStringLiteral("--once")));
    if (once > 0 && once + 1 < args.size()) {
        QTemporaryDir work;
        openLibrary(work.filePath(QStringLiteral("Library.rsd")));
        const Run run = importOnce(args.at(once + 1), -1);
        std::printf("imported %d caches in %.2f s%s\n", run.caches, run.seconds,
                    run.error.isEmpty() ? "" : qPrintable(QStringLiteral("  ") + run.error));
        Global_variables::theDatabase->close();
        Global_variables::theDatabase.reset();
        return 0;
    }
    QTemporaryDir temp;
    const QString dir = args.size() > 1 ? args.at(1) : temp.path();
    QDir().mkpath(dir);
    const int largest = args.size() > 2 ? args.at(2).toInt() : 100000;

    QList<int> sizes;
    for (int n : {1000, 10000, 100000})
        if (n <= largest)
            sizes << n;
    if (!sizes.contains(largest))
        sizes << largest;

    std::printf("Writing pocket queries in %s ...\n", qPrintable(dir));
    std::fflush(stdout);
    QHash<int, QString> files;
    for (int n : sizes) {
        files[n] = dir + QStringLiteral("/pq_%1.gpx").arg(n);
        if (keep && QFileInfo(files[n]).size() > 0)
            continue;
        if (PocketQueryGenerator::write(files[n], n) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files[n]));
            return 1;
        }
    }
    const QString babelOut = dir + QStringLiteral("/gpsbabel_out.gpx");
    const QString library = dir + QStringLiteral("/Library.rsd");

    Run empty10k;
    for (int n : onlyWindows1252 ? QList<int>() : sizes) {
        openLibrary(library);
        const Run run = importOnce(files[n], -1);
        report("into an empty library", files[n], run, babel ? gpsbabelSeconds(files[n], babelOut) : -1);
        if (n == 10000)
            empty10k = run;
    }
    // The library now holds the largest file's caches, all of them in
    // "Last Import", which the next import empties: SQLite rewrites each
    // former member's whole row for that. A second run shows the import into
    // the large library with a "Last Import" of the 10,000 it replaces.
    if (files.contains(10000) && largest > 10000 && !onlyWindows1252) {
        for (const char* label : {"Replace into %1 (Last Import: %1)", "Replace into %1 (Last Import: 10000)"}) {
            const Run run = importOnce(files[10000], 1);
            report(qPrintable(QString::fromLatin1(label).arg(largest)), files[10000], run,
                   babel ? gpsbabelSeconds(files[10000], babelOut) : -1);
            const auto loop = [](const Run& r) { return r.seconds - r.beforeLoop - r.afterLoop; };
            std::printf("  / into an empty library: %.2f in all, %.2f for the waypoint loop\n",
                        run.seconds / empty10k.seconds, loop(run) / loop(empty10k));
        }
    }
    for (int n : largest > 10000 ? QList<int>{10000, largest} : QList<int>{largest}) {
        const QString cp1252 = dir + QStringLiteral("/pq_%1_windows-1252.gpx").arg(n);
        if (!(keep && QFileInfo(cp1252).size() > 0) && PocketQueryGenerator::writeWindows1252(files[n], cp1252) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cp1252));
            return 1;
        }
        std::printf("%d caches in windows-1252 and in UTF-8, each into an empty library:\n", n);
        compareWindows1252(files[n], cp1252, library, 5);
    }
    if (Global_variables::theDatabase)
        Global_variables::theDatabase->close();
    Global_variables::theDatabase.reset();
    return 0;
}
