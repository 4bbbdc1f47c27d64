// Figures for filling the main list from a large library: a library of
// synthetic pocket-query caches (descriptions of a few KB, five logs each),
// then updateList in a real main window with no limit, for no filter, a
// one-word search and a 10-mile distance filter. Each fill is compared with
// a bare QtSql select of the same rows' list columns; the peak memory of
// the whole program is printed last.
//
// Usage: bench_list_fill [caches=100000] [library file to reuse or create]
// With BENCH_FILL_ONCE set in the environment, only one fill after the
// window has opened (for callgrind).
#include "common/ListedWindow.h"
#include "common/SyntheticLibrary.h"
#include "browser/core/ListQuery.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace gv = Global_variables;

namespace {

// The same statement through QtSql alone, every value read once.
double bareSelectMs(const QString& path, const ListQuery::Statement& st, int* rows)
{
    double best = 1e300;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        int n = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(st.sql);
            for (const QVariant& p : st.params)
                q.addBindValue(p);
            if (!q.exec())
                std::printf("bare select failed: %s\n", qPrintable(q.lastError().text()));
            const int columns = q.record().count();
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    q.value(c);
                ++n;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        *rows = n;
    }
    return best;
}

// One fill of the whole list, on its own for an instruction count
// (valgrind --tool=callgrind --toggle-collect='*fillOnce*').
// (No events are handled: the window's focus change would fill it again.)
Q_NEVER_INLINE void fillOnce(MainWindow* w)
{
    w->updateList();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());  // no settings of the user's are touched
    QApplication app(argc, argv);
    RecordingNotifier notifier;
    Notifier::install(&notifier);

    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : home.filePath(QStringLiteral("bench.rsd"));
    SyntheticLibrary::openOrBuild(path, count, 5);

    MainWindow* w = openWindowListingAll();
    if (qEnvironmentVariableIsSet("BENCH_FILL_ONCE")) {
        fillOnce(w);
        std::printf("filled %d rows once\n", w->listModel()->rows());
        w->closeByProgram();
        return 0;
    }

    // A re-query of the whole list right after the window's first fill: the
    // old listing goes before the new one is read, so the peak stays.
    {
        const long listedPeak = SyntheticLibrary::peakMemoryKb();
        const long resident = SyntheticLibrary::residentKb();
        w->updateList();
        app.processEvents();
        std::printf("re-query of %d rows: resident before %.0f MB, peak %.0f MB before and %.0f MB after\n",
                    w->listModel()->rows(), resident / 1024.0, listedPeak / 1024.0,
                    SyntheticLibrary::peakMemoryKb() / 1024.0);
    }

    struct Case {
        const char* name;
        QString search;
        int distanceIndex;
    };
    const Case cases[] = {{"no filter", QString(), 0},
                          {"one-word search \"forest\"", QStringLiteral("forest"), 0},
                          {"10-mile distance", QString(), 4}};
    std::printf("%-28s %9s %10s %10s %7s\n", "updateList, no limit", "rows", "fill ms", "select ms", "ratio");
    for (const Case& c : cases) {
        {
            const QSignalBlocker quiet(w->SearchField);
            w->SearchField->setText(c.search);
        }
        {
            const QSignalBlocker quiet(w->distancePopup);
            w->distancePopup->setCurrentIndex(c.distanceIndex);
        }
        ListQuery::Input in;
        in.searchText = c.search;
        in.distanceIndex = c.distanceIndex;
        in.distanceItem = w->distancePopup->currentText();
        in.locationText = gv::currentLocation;
        in.measurementSystem = gv::measurementSystem;
        in.showLimit = 0;
        int bareRows = 0;
        const double bare = bareSelectMs(path, ListQuery::build(in), &bareRows);

        double best = 1e300;
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer t;
            t.start();
            w->updateList();
            app.processEvents();  // the view's layout of the new rows
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("%-28s %9d %10.0f %10.0f %6.2fx   (select rows %d)\n", c.name, w->listModel()->rows(), best,
                    bare, best / bare, bareRows);
    }

    // The whole library listed again.
    {
        const QSignalBlocker q1(w->SearchField);
        const QSignalBlocker q2(w->distancePopup);
        w->SearchField->clear();
        w->distancePopup->setCurrentIndex(0);
    }
    w->updateList();
    app.processEvents();
    // A click on each heading with the whole library listed.
    std::printf("sorting %d rows:", w->listModel()->rows());
    double foundMs = 0;
    double slowestOther = 0;
    for (int column = 0; column < CacheListModel::VisibleColumns; ++column) {
        QElapsedTimer t;
        t.start();
        w->listModel()->sort(column, Qt::AscendingOrder);
        app.processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        (column == 0 ? foundMs : slowestOther) = column == 0 ? ms : std::max(slowestOther, ms);
        std::printf(" col %d %.0f ms%s", column, ms, column + 1 < CacheListModel::VisibleColumns ? "," : "\n");
    }
    std::printf("sort by \"Found\": %.0f ms, %.2fx the slowest other column\n", foundMs, foundMs / slowestOther);
    std::printf("listed %d caches; peak memory (VmHWM) %.0f MB\n", w->listModel()->rows(), SyntheticLibrary::peakMemoryKb() / 1024.0);
    if (!notifier.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
    w->closeByProgram();
    return 0;
}
