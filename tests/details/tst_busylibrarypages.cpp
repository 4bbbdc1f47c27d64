#include "ListClicks.h"
#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/LibraryReader.h"
#include "common/LocalServices.h"
#include "common/ModalAnswers.h"
#include "common/UnwritableFolder.h"
#include "common/TestRegistry.h"
#include "mainwindow/WindowTimer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <optional>

// The pages of the loader's lookups arrive together while another program
// holds the library (`sqlite3 LIB` inside BEGIN): none of them keeps the
// window waiting for the library, the user is told once, in a box that
// takes the click, the loader's next requests go out meanwhile, and no page
// is written while the box is up. The pages are kept and stored once the
// library is free, without asking the site again.
class BusyLibraryPagesTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    MessageBoxNotifier boxes;
    MainWindow* w = nullptr;

    // Eleven in flight, and three that wait for a place.
    static constexpr int kCaches = 14;
    static constexpr int kInFlight = 11;

    static int storedWithDetails(const QStringList& codes)
    {
        return int(std::count_if(codes.begin(), codes.end(), [](const QString& code) {
            const GeocacheRef stored = storedCache(code);
            return stored && stored->difficulty == 2.5;
        }));
    }

private slots:
    void init()
    {
        f.setUp();
        Notifier::install(&boxes);
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Timer2->stop();  // started once the caches are listed
    }
    void cleanup() { f.tearDown(); }

    void pagesArrivingTogetherNeverWait()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());

        QStringList codes;
        for (int i = 0; i < kCaches; ++i)
            codes << QStringLiteral("GC7B%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString& code : codes)
            QVERIFY(insertCache(undetailedCache(code)));
        // "Not Found": the list is read again, and its caches wait for details.
        w->foundPopup->setFocus();
        QTest::keyClick(w->foundPopup, Qt::Key_Down);
        QTRY_COMPARE(w->loadInfoQueue.size(), kCaches);
        w->Timer2->start();
        QTRY_COMPARE(server.heldCount(), kInFlight);

        LibraryReader reader(Global_variables::theDatabase->databaseFile(), 120);
        QVERIFY(reader.reading());

        // While the box is up: the loader's next requests go out, the reader
        // lets go, and still nothing is written until the box is answered.
        QElapsedTimer clock;
        qint64 nextRequestsAfter = -1;
        qint64 readerGoneAt = -1;
        int storedUnderBox = -1;
        ModalAnswers user([&](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return nullptr;
            if (readerGoneAt < 0) {
                if (server.heldCount() < kCaches && clock.elapsed() < 20000)
                    return nullptr;
                nextRequestsAfter = server.heldCount() == kCaches ? clock.elapsed() : -1;
                reader.end();
                readerGoneAt = clock.elapsed();
                return nullptr;
            }
            // Three tries of the kept pages would have stored them.
            if (clock.elapsed() - readerGoneAt < 1500)
                return nullptr;
            storedUnderBox = storedWithDetails(codes);
            return box->button(QMessageBox::Ok);
        });

        clock.start();
        server.release(kInFlight);
        QTRY_COMPARE_WITH_TIMEOUT(user.answered, 1, 60000);
        QVERIFY2(nextRequestsAfter >= 0 && nextRequestsAfter < Database::kBusyWaitMs,
                 qPrintable(QStringLiteral("the next requests went out after %1 ms").arg(nextRequestsAfter)));
        QCOMPARE(storedUnderBox, 0);
        QCOMPARE(user.deaf, 0);
        QCOMPARE(user.boxes,
                 QStringList{QStringLiteral(
                     "The library is in use by another program: the details read from the cache pages are stored later.")});

        // After the box: the kept pages are stored, and the last ones come.
        QTRY_COMPARE(storedWithDetails(codes), kInFlight);
        server.release(kCaches - kInFlight);
        QTRY_COMPARE(storedWithDetails(codes), kCaches);
        QTRY_VERIFY(w->loadInfoQueue.isEmpty());
        for (const QString& code : codes)
            QCOMPARE(w->listModel()->cell(listRowOf(w, code), CacheListModel::NameColumn),
                     QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(server.requests.size(), kCaches);  // each page asked for once
        QCOMPARE(user.answered, 1);
    }

    // Pages arriving at a library that can never take them (a file that may
    // only be read, a folder in which no journal can be made): one box says
    // they were not stored, every lookup ends with its page shown in the
    // list for this run, and none is tried again, also once the library
    // could take it.
    void pagesTheLibraryCanNeverTakeAreToldOnceAndLetGo_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file may only be read") << false << QStringLiteral("The library may only be read");
        QTest::newRow("folder cannot be written")
            << true << QStringLiteral("The folder \"%1\" that holds the library cannot be written");
    }
    void pagesTheLibraryCanNeverTakeAreToldOnceAndLetGo()
    {
        QFETCH(bool, wholeFolder);
        QFETCH(QString, reason);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());

        constexpr int kPages = 4;
        QStringList codes;
        for (int i = 0; i < kPages; ++i)
            codes << QStringLiteral("GC8C%1").arg(i);
        for (const QString& code : codes)
            QVERIFY(insertCache(undetailedCache(code)));
        w->foundPopup->setFocus();
        QTest::keyClick(w->foundPopup, Qt::Key_Down);  // "Not Found": the caches wait for details
        QTRY_COMPARE(w->loadInfoQueue.size(), kPages);
        const QList<GeocacheRef> queued = w->loadInfoQueue;

        const QString library = Global_variables::theDatabase->databaseFile();
        const QString folder = QFileInfo(library).absolutePath();
        std::optional<UnwritableFolder> locked;
        locked.emplace(wholeFolder ? folder : library);
        QFile file(library);
        QVERIFY(wholeFolder ? locked->isSet() : !file.open(QIODevice::ReadWrite));
        // Opened again, as the program opens a library it finds so.
        Global_variables::theDatabase->close();
        QVERIFY(Global_variables::theDatabase->connect());

        w->Timer2->start();
        QTRY_COMPARE(server.heldCount(), kPages);
        ModalAnswers user([](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            return box ? box->button(QMessageBox::Ok) : nullptr;
        });
        server.release(kPages);
        QTRY_COMPARE(user.answered, 1);
        QCOMPARE(user.deaf, 0);
        QCOMPARE(user.boxes, QStringList{reason.arg(QDir::toNativeSeparators(folder))
                                         + QStringLiteral(": the details read from the cache pages were not stored.")});

        // Every lookup has ended, each cache showing what its page brought.
        const auto listedWithPage = [&] {
            return std::all_of(codes.begin(), codes.end(), [&](const QString& code) {
                const int row = listRowOf(w, code);
                return row >= 0
                       && w->listModel()->cell(row, CacheListModel::NameColumn) == QStringLiteral("Fern Hollow & Brook");
            });
        };
        QTRY_VERIFY(listedWithPage());
        QTRY_VERIFY(std::all_of(queued.begin(), queued.end(),
                                [](const GeocacheRef& c) { return c->infoLoaded && !c->thewebInfo; }));
        QCOMPARE(storedWithDetails(codes), 0);

        // The library could take the pages now: none is tried again.
        locked.reset();
        QTest::qWait(1500);
        QCOMPARE(storedWithDetails(codes), 0);
        QCOMPARE(user.answered, 1);
        QCOMPARE(server.requests.size(), kPages);
    }
};

TV_TEST(BusyLibraryPagesTest)
#include "tst_busylibrarypages.moc"
