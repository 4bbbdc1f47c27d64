// Figures for filling the main list from a large library: a library of
// synthetic pocket-query caches (descriptions of a few KB, five logs each),
// then updateList in a real main window with no limit, for no filter, a
// one-word search and a 10-mile distance filter. Each fill is compared with
// a bare QtSql select of the same rows' list columns; the peak memory of
// the whole program is printed last.
//
// Usage: bench_list_fill [caches=100000] [library file to reuse or create]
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
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace gv = Global_variables;

namespace {

const char* const kWords[] = {"Forest", "Trail",  "Bridge", "River", "Hill",   "Rock",  "Lake",   "Park",
                              "Old",    "Church", "View",   "Creek", "Valley", "Stone", "Meadow", "Tower"};
const char* const kTypes[] = {"Traditional Cache", "Multi-Cache", "Mystery Cache", "Earth Cache",
                              "Virtual Cache", "Letterbox Hybrid"};

QString words(QRandomGenerator& rng, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(kWords[rng.bounded(16)]);
    return out.join(QLatin1Char(' '));
}

QString paragraph(QRandomGenerator& rng, int bytes)
{
    QString text = QStringLiteral("<p>");
    while (text.size() < bytes)
        text += words(rng, 8) + QStringLiteral(" &amp; Grüße, ") + words(rng, 6) + QStringLiteral(".</p>\n<p>");
    return text + QStringLiteral("</p>");
}

GeocacheRef syntheticCache(QRandomGenerator& rng, int i)
{
    auto c = std::make_shared<Geocache>(words(rng, 3) + QStringLiteral(" #") + QString::number(i),
                                        QStringLiteral("GC") + QString::number(0x10000 + i, 36).toUpper(),
                                        1 + rng.bounded(5), 1 + rng.bounded(9) * 0.5, 1 + rng.bounded(9) * 0.5);
    // Around Seattle, within about two degrees.
    c->latitude = 47.5 + (rng.generateDouble() - 0.5) * 4;
    c->longitude = -122.0 + (rng.generateDouble() - 0.5) * 4;
    c->type = QString::fromLatin1(kTypes[rng.bounded(6)]);
    c->owner = words(rng, 1) + QStringLiteral("Owner");
    c->placedby = c->owner;
    c->state = QStringLiteral("Washington");
    c->country = QStringLiteral("United States");
    c->available = true;
    c->id = i;
    c->ownerid = 1000 + i;
    c->setFound(rng.bounded(4) == 0);
    c->shortdescription = paragraph(rng, 300);
    c->longdescription = paragraph(rng, 2500 + rng.bounded(2000));
    c->hint = words(rng, 5);
    c->URL = QStringLiteral("http://www.example.org/seek/cache_details.aspx?wp=") + c->gccode;
    for (int l = 0; l < 5; ++l) {
        UserLog log;
        log.id = i * 10 + l;
        log.type = QStringLiteral("Found it");
        log.name = words(rng, 1);
        log.finderid = l;
        log.comment = paragraph(rng, 250);
        log.theDate = QDateTime(QDate(2008, 1 + l, 1 + rng.bounded(28)), QTime(12, 0), Qt::UTC);
        c->logs << log;
    }
    if (rng.bounded(10) == 0) {
        TravelBug bug;
        bug.id = i;
        bug.name = QStringLiteral("Bug");
        bug.reference = QStringLiteral("TB") + QString::number(i);
        c->theTravelBug = bug;
    }
    return c;
}

void buildLibrary(const QString& path, int count)
{
    gv::createDatabase(path);
    Database& db = *gv::theDatabase;
    QRandomGenerator rng(4711);
    QElapsedTimer t;
    t.start();
    db.begin();
    for (int i = 0; i < count; ++i)
        db.insertRecord(QStringLiteral("geocaches"), syntheticCache(rng, i)->write());
    db.commit();
    std::printf("library: %d caches written in %.1f s, file %.0f MB\n", count, t.elapsed() / 1000.0,
                QFile(path).size() / 1048576.0);
}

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

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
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
    if (QFile::exists(path)) {
        gv::createDatabase(path);
        std::printf("library: reusing %s (%.0f MB)\n", qPrintable(path), QFile(path).size() / 1048576.0);
    } else {
        buildLibrary(path, count);
    }

    gv::showLimit = 0;
    gv::measurementSystem = 1;
    gv::currentLocation = QString::fromUtf8("N 47° 30  W 122° 0");
    MainWindow::setOpeningDeferred(true);
    MainWindow* w = MainWindow::instance();
    MainWindow::setOpeningDeferred(false);
    w->openWindow();  // the first fill, which also warms the file cache
    app.processEvents();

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

    // Peak with the whole library listed.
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
    for (int column = 0; column < CacheListModel::VisibleColumns; ++column) {
        QElapsedTimer t;
        t.start();
        w->listModel()->sort(column, Qt::AscendingOrder);
        app.processEvents();
        std::printf(" col %d %.0f ms%s", column, t.nsecsElapsed() / 1e6,
                    column + 1 < CacheListModel::VisibleColumns ? "," : "\n");
    }
    std::printf("listed %d caches; peak memory (VmHWM) %.0f MB\n", w->listModel()->rows(), peakMemoryKb() / 1024.0);
    if (!notifier.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
    w->closeByProgram();
    return 0;
}
