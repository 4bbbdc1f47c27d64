#include "app/MenuBar1.h"
#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/BulkCaches.h"
#include "common/EngineTransaction.h"
#include "common/FailingWrites.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "import/ProgressWin.h"
#include "import/core/ImportGuard.h"

#include <QMessageBox>
#include <QTimer>
#include <sqlite3.h>

// A document named on the command line whose import cannot be stored. The
// program runs in this process as main runs it (the start-up with the
// documents, then the event loop), with the real message box, so that the
// box can be clicked: the child process of the command-line test cannot be.
class CommandLineFailedImportTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    MessageBoxNotifier boxes;

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        f.setUp();
        Notifier::install(&boxes);
    }
    void cleanup()
    {
        FailingWrites::disarm();
        f.tearDown();
    }

    void boxAnswersAndQuitEnds_data()
    {
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full from the first write")
            << 1 << int(SQLITE_FULL) << true << "The disk is full: nothing of this import was stored.";
        QTest::newRow("I/O error at write 40")
            << 40 << int(SQLITE_IOERR_WRITE) << false
            << "The library could not be written: nothing of this import was stored.";
    }
    void boxAnswersAndQuitEnds()
    {
        QFETCH(int, nth);
        QFETCH(int, code);
        QFETCH(bool, sticky);
        QFETCH(QString, message);
        const QString document = f.pathInHome(QStringLiteral("Pocket Query.gpx"));
        {
            QFile file(document);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray gpx = gpxOf(100, 800);
            QCOMPARE(file.write(gpx), gpx.size());
        }
        ShellFixture::launch({document});
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        FailingWrites::arm(nth, code, sticky);

        // The box is answered by a click; then the user quits from the menu.
        bool sheetUnderBox = false;
        ModalAnswers user([&](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return nullptr;
            const ProgressWin* sheet = ProgressWin::existing();
            sheetUnderBox = sheetUnderBox || (sheet && sheet->isVisible());
            return box->button(QMessageBox::Ok);
        });
        bool chosen = false;
        const auto importEnded = [&] {
            return !user.boxes.isEmpty() && !ImportGuard::active() && !QApplication::activeModalWidget();
        };
        WhenReady quit(importEnded, [&] {
            FailingWrites::disarm();
            chosen = chooseFromMenu(w, "FileMenu", "FileQuit");
        });
        // Only so that a box or a quit that fails ends the test rather than hangs it.
        QTimer hang;
        hang.setSingleShot(true);
        hang.callOnTimeout([] { QCoreApplication::exit(1); });
        hang.start(60000);
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(user.boxes, QStringList{message});
        QCOMPARE(user.deaf, 0);
        QVERIFY(!sheetUnderBox);
        QVERIFY(chosen);
        QVERIFY(App::instance()->isQuitting());
        Database& db = *Global_variables::theDatabase;
        QVERIFY(!engineInTransaction(db));
        const RecordSet rows = db.select(QStringLiteral("SELECT COUNT(*) FROM geocaches"));
        QCOMPARE(rows.asInt(0, 0), 0);
    }
};

TV_TEST(CommandLineFailedImportTest)
#include "tst_commandlinefailedimport.moc"
