// Emptying a cache list of many members, against the same updates in the
// sqlite3 shell: the first MEMBERS rows of a library of synthetic caches are
// put into list 7, then the list is emptied by the program
// (CacheListMembership::removeAllFromCachlist, as "Empty List" and "Delete
// List" do) and, in alternating pairs, by the shell in one transaction
// (UPDATE ... SET cachelist = replace(...) for the same rows). Prints each
// time, the median ratio and the program's peak memory above its resident
// size before the emptying.
//
// Usage: bench_list_members [caches=100000] [members=50000] [library file]
// (bench/start_to_idle.sh leaves a library of 100,000 caches under its home
// folder.) Needs sqlite3.
#include "common/SyntheticLibrary.h"
#include "browser/core/CacheListMembership.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace gv = Global_variables;

namespace {

bool putMembers(int members)
{
    return gv::theDatabase->execute(QStringLiteral("UPDATE geocaches SET cachelist = ',0,7,' WHERE rowid <= ?"),
                                    {members});
}

double shellMs(const QString& path)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"),
            {path, QStringLiteral("BEGIN; UPDATE geocaches SET cachelist = replace(cachelist, ',7,', ',') "
                                  "WHERE cachelist LIKE '%,7,%'; COMMIT;")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::printf("sqlite3 failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int members = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50000;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : home.filePath(QStringLiteral("bench.rsd"));
    SyntheticLibrary::openOrBuild(path, count, 3);

    std::vector<double> ratios;
    long peakAbove = 0;
    for (int pair = 1; pair <= 3; ++pair) {
        putMembers(members);
        const long before = SyntheticLibrary::residentKb();
        SyntheticLibrary::resetPeak();
        QElapsedTimer t;
        t.start();
        const int changed = CacheListMembership::removeAllFromCachlist(*gv::theDatabase, QStringLiteral("7"));
        const double programMs = t.nsecsElapsed() / 1e6;
        peakAbove = std::max(peakAbove, SyntheticLibrary::peakMemoryKb() - before);

        putMembers(members);
        gv::theDatabase->close();
        const double anchorMs = shellMs(path);
        gv::theDatabase->connect();
        std::printf("pair %d: program %.0f ms (%d caches changed), sqlite3 shell %.0f ms\n", pair, programMs,
                    changed, anchorMs);
        if (anchorMs > 0)
            ratios.push_back(programMs / anchorMs);
    }
    std::printf("emptying a list of %d members: ratio %.2f (median of %zu alternating pairs), "
                "peak above the resident size before: %.0f MB\n",
                members, median(ratios), ratios.size(), peakAbove / 1024.0);
    if (!notifier.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
    gv::theDatabase->close();
    return 0;
}
