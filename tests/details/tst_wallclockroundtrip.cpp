#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "details/LogWin.h"
#include "export/exportWin.h"
#include "import/DuplicateQuestion.h"
#include "common/ZoneScope.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/WindowTimer.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kCode = QStringLiteral("GCWALL1");

// The wall-clock times of tests/import/data/wallclock.gpx, to the minute
// (seconds, fractions and zones are not read).
QDateTime wall(int y, int mo, int d, int h, int mi)
{
    return WallClock::at(QDate(y, mo, d), QTime(h, mi));
}

// The wall-clock time of a text "yyyy-MM-dd HH:mm:ss" (or with "T"), read
// field by field: no zone rule may move or refuse it.
QDateTime wallOfText(const QString& text)
{
    return WallClock::at(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                         QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")));
}

struct FileLog {
    QString type;
    QString finder;
    QString comment;
    QDateTime when;  // invalid: the file gives no date
};

const QList<FileLog>& fileLogs()
{
    static const QList<FileLog> logs = {
        {"Write note", "Night Owl", "The clocks went forward tonight.", wall(2011, 3, 13, 2, 30)},
        {"Found it", "Early Bird", "First find after midnight.", wall(2003, 6, 29, 0, 0)},
        {"Found it", "Late Walker", "Just before the new year.", wall(2009, 12, 31, 23, 45)},
        {"Found it", "Islander", "Far east.", wall(2007, 1, 1, 7, 30)},
        {"Write note", "Undated", "No date given.", QDateTime()},
    };
    return logs;
}

// The local wall clock now, held the way the program holds it.
QDateTime localNow()
{
    return WallClock::now();
}

QString shortDate(QDate date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Times are wall-clock times from file to file: a pocket query with zoned
// and zone-less times is imported, shown in the details panel and the log
// window, exported and imported again in a zone west and one east of
// Greenwich, and every time stays the one the file wrote, at every step.
class WallClockRoundTripTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    ScriptedDuplicateQuestion question;
    MainWindow* w = nullptr;
    QDateTime stamped;  // the found date the first import gave the cache

    // The library's own texts and numbers for the cache.
    void checkLibrary(QDateTime undatedLog)
    {
        const RecordSet rs = Global_variables::theDatabase->select(
            QStringLiteral("SELECT created, foundDate, logs FROM geocaches WHERE gccode = ?"), {kCode});
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.asText("created"), QStringLiteral("2002-08-15 00:00:00"));
        const QDateTime found = wallOfText(rs.asText("foundDate"));
        QVERIFY2(found.isValid() && qAbs(found.secsTo(stamped)) < 120,
                 qPrintable(rs.asText("foundDate")));
        const QList<UserLog> logs = CacheRows::decodeLogs(rs.asText("logs"));
        QCOMPARE(logs.size(), fileLogs().size());
        for (int i = 0; i < logs.size(); ++i) {
            // Seconds from 1970-01-01 00:00, counted as if the wall clock were UTC.
            const qint64 seconds = logs[i].theDate.toSecsSinceEpoch();
            const QDateTime want = fileLogs()[i].when.isValid() ? fileLogs()[i].when : undatedLog;
            QVERIFY2(qAbs(seconds - want.toSecsSinceEpoch()) < 60, qPrintable(logs[i].theDate.toString(Qt::ISODate)));
        }
    }

    // Selects the cache in the main list with the mouse; the panel and the
    // log window show the file's dates.
    void checkShown(QDate undatedLog)
    {
        int row = -1;
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            if (w->cacheAtRow(r) && w->cacheAtRow(r)->gccode == kCode)
                row = r;
        QVERIFY(row >= 0);
        w->Listbox1->clearSelection();
        w->StaticText12->clear();
        w->StaticText16->clear();
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(row, 1));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTRY_COMPARE(w->StaticText12->text(), "Last Found: " + shortDate(QDate(2003, 6, 29)));
        QCOMPARE(w->StaticText16->text(), "Found: " + shortDate(stamped.date()));

        QVERIFY(w->myMainToolbar->logbtn->isEnabled());
        w->myMainToolbar->logbtn->trigger();
        LogWin* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* lw = qobject_cast<LogWin*>(top); lw && lw->isVisible())
                window = lw;
        QVERIFY(window);
        QString want;
        for (const FileLog& log : fileLogs()) {
            if (!want.isEmpty())
                want += "\n\n" + QString(39, QLatin1Char('-')) + "\n";
            const QDate day = log.when.isValid() ? log.when.date() : undatedLog;
            want += log.type + "\n" + log.finder + " on " + shortDate(day) + ":\n\n" + log.comment;
        }
        QCOMPARE(window->EditField1->toPlainText(), want);
        window->close();
    }

    // Exports the main list through the Export dialog; the user types a
    // name without ".gpx".
    QString exportList(const QString& typed)
    {
        f.chooser.answers << typed;
        w->showExportWindow();
        exportWin* dialog = exportWin::existing();
        if (!dialog)
            return QString();
        dialog->EditField2->setText(QStringLiteral("10"));
        dialog->CheckBox6->setChecked(false);  // keep the times of the waypoints
        QTest::mouseClick(dialog->PushButton2, Qt::LeftButton);
        return typed + QStringLiteral(".gpx");
    }

    void import(const QString& path)
    {
        f.chooser.answers << path;
        QVERIFY(w->_FileImport_Action());
    }

private slots:
    void init()
    {
        question = ScriptedDuplicateQuestion();
        question.answer = 1;  // "Replace" when the exported file comes back
        DuplicateQuestion::install(&question);
    }
    void cleanup()
    {
        f.tearDown();
        DuplicateQuestion::install(nullptr);
    }

    void timesStayAsWritten_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("west of Greenwich") << QByteArray("America/Los_Angeles");
        QTest::newRow("east of Greenwich") << QByteArray("Asia/Tokyo");
    }
    void timesStayAsWritten()
    {
        QFETCH(QByteArray, zone);
        ZoneScope scope(zone);
        f.setUp();
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        w->Timer2->stop();

        const QDateTime before = localNow();
        import(QStringLiteral(TV_TESTS_DIR "/import/data/wallclock.gpx"));
        stamped = before;  // ticked found by the import, on the local wall clock
        const QDateTime undated = before;
        checkLibrary(undated);
        checkShown(undated.date());

        const QString exported = exportList(f.pathInHome(QStringLiteral("Round Trip")));
        QVERIFY(QFileInfo::exists(exported));
        const QString text = fileText(exported);
        QVERIFY(text.contains("<name>Round Trip</name>\n"));
        QVERIFY2(text.contains("<time>2002-08-15T00:00:00</time>\n"), qPrintable(text));
        QStringList dates;
        const QRegularExpression dateLine(QStringLiteral("<groundspeak:date>([^<]*)</groundspeak:date>"));
        for (auto it = dateLine.globalMatch(text); it.hasNext();)
            dates << it.next().captured(1);
        QCOMPARE(dates.size(), fileLogs().size());
        for (int i = 0; i < dates.size(); ++i) {
            const QDateTime when = fileLogs()[i].when;
            if (when.isValid()) {
                QCOMPARE(dates[i], when.toString("yyyy-MM-dd'T'HH:mm:ss"));
            } else {
                const QDateTime written = wallOfText(dates[i]);
                QVERIFY2(written.isValid() && qAbs(written.secsTo(undated)) < 120,
                         qPrintable(dates[i]));
            }
        }

        import(exported);
        QCOMPARE(question.asked, 1);
        checkLibrary(undated);
        checkShown(undated.date());
    }
};

TV_TEST(WallClockRoundTripTest)
#include "tst_wallclockroundtrip.moc"
