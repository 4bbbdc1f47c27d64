#include "ListClicks.h"
#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/LibraryReader.h"
#include "common/LocalServices.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "mainwindow/WindowTimer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <algorithm>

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
};

TV_TEST(BusyLibraryPagesTest)
#include "tst_busylibrarypages.moc"
