#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/BulkCaches.h"
#include "common/EngineTransaction.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "import/ProgressWin.h"
#include "import/dupWin.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <sqlite3.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// An import from the window whose writes fail, as the user meets it: the
// real duplicate question and the real message box, each answered by a
// click; then the window still answers and File > Quit ends the program.
class FailedImportWindowTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    MessageBoxNotifier boxes;

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        f.setUp();
        Notifier::install(&boxes);
        f.launch();
    }
    void cleanup()
    {
        FailingWrites::disarm();
        f.tearDown();
    }

    void boxAnswersAndQuitEnds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QString>("message");
        const struct {
            const char* name;
            int code;
            bool sticky;
            const char* message;
        } faults[] = {
            {"disk full", SQLITE_FULL, true, "The disk is full: nothing of this import was stored."},
            {"I/O error", SQLITE_IOERR_WRITE, false,
             "The library could not be written: nothing of this import was stored."},
        };
        for (const char* kind : {"new caches", "Replace", "Ignore"})
            for (const auto& fault : faults)
                for (int nth : {1, 40, 120})
                    QTest::addRow("%s, %s from write %d", kind, fault.name, nth)
                        << QString::fromLatin1(kind) << nth << fault.code << fault.sticky
                        << QString::fromLatin1(fault.message);
    }
    void boxAnswersAndQuitEnds()
    {
        QFETCH(QString, kind);
        QFETCH(int, nth);
        QFETCH(int, code);
        QFETCH(bool, sticky);
        QFETCH(QString, message);
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // GC100 to GC399 stored and "Last Import"; the file holds 700 new
        // caches, and for a re-import those 300 as well.
        const QString first = f.pathInHome(QStringLiteral("first.gpx"));
        const QString second = f.pathInHome(QStringLiteral("second.gpx"));
        QVERIFY(writeFile(first, gpxOf(100, 400)));
        QVERIFY(writeFile(second, gpxOf(kind == QLatin1String("new caches") ? 400 : 100, 1100)));
        w->import_GPX(first, QString(), QStringLiteral("Importing GPX File"), -1);
        Database& db = *Global_variables::theDatabase;
        QVERIFY(db.execute(QStringLiteral("PRAGMA cache_size = 8")));  // pages are written while it runs
        const QString before = libraryDump(db);

        bool sheetUnderBox = false;
        ModalAnswers user([&](QWidget* modal) -> QAbstractButton* {
            if (auto* question = qobject_cast<dupWin*>(modal))
                return kind == QLatin1String("Replace") ? question->PushButton2 : question->PushButton1;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                const ProgressWin* sheet = ProgressWin::existing();
                sheetUnderBox = sheetUnderBox || (sheet && sheet->isVisible());
                return box->button(QMessageBox::Ok);
            }
            return nullptr;
        });
        f.chooser.answers = {second};
        FailingWrites::arm(nth, code, sticky);
        QVERIFY(chooseFromMenu(w, "FileMenu", "FileImport"));
        QVERIFY(FailingWrites::disarm() > 0);

        QCOMPARE(user.boxes, QStringList{message});
        QCOMPARE(user.deaf, 0);
        QCOMPARE(user.answered, kind == QLatin1String("new caches") ? 1 : 2);
        QVERIFY(!sheetUnderBox);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!engineInTransaction(db));
        QCOMPARE(libraryDump(db), before);

        // The window answers: File > Quit ends the program's event loop.
        bool chosen = false;
        WhenReady quit([] { return true; },
                       [&] { chosen = chooseFromMenu(w, "FileMenu", "FileQuit"); });
        // Only so that a quit that fails ends the test rather than hangs it.
        QTimer hang;
        hang.setSingleShot(true);
        hang.callOnTimeout([] { QCoreApplication::exit(1); });
        hang.start(60000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(chosen);
        QVERIFY(App::instance()->isQuitting());
        QVERIFY(!engineInTransaction(db));
    }
};

TV_TEST(FailedImportWindowTest)
#include "tst_failedimportwindow.moc"
