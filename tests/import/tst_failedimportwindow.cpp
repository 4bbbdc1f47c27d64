#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/BulkCaches.h"
#include "common/EngineTransaction.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/LocalServices.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "details/core/WebInfo.h"
#include "import/ProgressWin.h"
#include "import/dupWin.h"
#include "storage/CacheRows.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <sqlite3.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The cache site on 127.0.0.1: it keeps every request until answerAll()
// sends each a page that gives difficulty 2.5 and terrain 1.
class HeldSite {
public:
    HeldSite()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_partial[s] += s->readAll();
                    if (m_partial[s].contains("\r\n\r\n") && !m_held.contains(s))
                        m_held << s;
                });
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    // Requests received, answered or not.
    int asked() const { return int(m_held.size()); }

    void answerAll()
    {
        const QByteArray stars = "<img src=\"http://" + host() + "/images/stars/";
        const QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                 "<html>Difficulty: " + stars + "stars2_5.gif\"> Terrain: " + stars
                                 + "stars1.gif\"></html>";
        for (const QPointer<QTcpSocket>& s : std::as_const(m_held))
            if (s && s->state() == QAbstractSocket::ConnectedState) {
                s->write(reply);
                s->disconnectFromHost();
            }
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
    QHash<QTcpSocket*, QByteArray> m_partial;
};

// The stored difficulty of a code, read afresh.
double storedDifficulty(Database& db, const QString& code)
{
    return db.select(QStringLiteral("SELECT difficulty FROM geocaches WHERE gccode = ?"), {code}).asDouble(0, 0);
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

    // The window's timers run while the box that tells of the failed import
    // is up: the loader asks for the pages of the caches the import queued
    // before the box is answered. A page that arrives meanwhile is stored
    // only once the box is answered: no write runs inside the box's loop.
    void timersRunWhileTheBoxIsUp()
    {
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        HeldSite site;
        QVERIFY(site.listen());
        const ServiceScope siteScope(LocalServices::kCacheSite, site.host());
        Database& db = *Global_variables::theDatabase;

        // Three caches stored without details; the site holds their lookups.
        const QString first = f.pathInHome(QStringLiteral("first.loc"));
        QVERIFY(writeFile(first, locOf(100, 103)));
        w->import_LOC(first, QString(), -1);
        QTRY_COMPARE(site.asked(), 3);
        QVERIFY(w->loadInfoQueue.isEmpty());
        const QList<GeocacheRef> waiting = w->loadingInfoList;
        QCOMPARE(waiting.size(), 3);

        const QString second = f.pathInHome(QStringLiteral("second.loc"));
        QVERIFY(writeFile(second, locOf(200, 400)));
        QElapsedTimer sinceBox;
        int askedUnderBox = -1;
        int storedUnderBox = -1;
        ModalAnswers user([&](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return nullptr;
            if (!sinceBox.isValid()) {
                sinceBox.start();
                FailingWrites::disarm();  // from here on a write would be stored
            }
            if (askedUnderBox < 0) {
                // Ticks of the loader ask for the caches the import queued.
                if (site.asked() == 3 && sinceBox.elapsed() < 10000)
                    return nullptr;
                askedUnderBox = site.asked() - 3;
                site.answerAll();
                sinceBox.restart();
                return nullptr;
            }
            const bool pagesIn = std::all_of(waiting.begin(), waiting.end(), [](const GeocacheRef& c) {
                return !c->thewebInfo || !c->thewebInfo->isBusy();
            });
            // The pages are in, and a page kept would have been tried again.
            if (!(pagesIn && sinceBox.elapsed() > 1500) && sinceBox.elapsed() < 10000)
                return nullptr;
            storedUnderBox = int(std::count_if(waiting.begin(), waiting.end(), [&db](const GeocacheRef& c) {
                return storedDifficulty(db, c->gccode) == 2.5;
            }));
            return box->button(QMessageBox::Ok);
        });
        f.chooser.answers = {second};
        FailingWrites::arm(1, SQLITE_FULL, true);
        QVERIFY(chooseFromMenu(w, "FileMenu", "FileImport"));
        FailingWrites::disarm();

        QCOMPARE(user.boxes, QStringList{QStringLiteral("The disk is full: nothing of this import was stored.")});
        QCOMPARE(user.deaf, 0);
        QVERIFY2(askedUnderBox > 0, "no timer of the window ran while the box was up");
        QCOMPARE(storedUnderBox, 0);
        for (const GeocacheRef& c : waiting)
            QTRY_COMPARE(storedDifficulty(db, c->gccode), 2.5);
        QVERIFY(!engineInTransaction(db));
    }
};

TV_TEST(FailedImportWindowTest)
#include "tst_failedimportwindow.moc"
