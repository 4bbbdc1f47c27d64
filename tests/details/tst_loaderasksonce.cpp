#include "ListClicks.h"
#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/WindowTimer.h"

#include <QComboBox>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The site is asked for each cache's page once: a cache the user selects
// while it waits in the loader's queue is not asked for again when its place
// in the queue comes up.
class LoaderAsksOnceTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    MainWindow* w = nullptr;

    static constexpr int kCaches = 12;  // the loader keeps eleven in flight: the twelfth waits

    // The requests the site received, by code.
    static QMap<QString, int> requestsByCode(const TestHttpServer& server)
    {
        static const QRegularExpression code(QStringLiteral("^GET /seek/cache_details\\.aspx\\?wp=(\\S+) "));
        QMap<QString, int> counts;
        for (const QByteArray& request : server.requests)
            ++counts[code.match(QString::fromLatin1(request)).captured(1)];
        return counts;
    }

private slots:
    void init()
    {
        f.setUp();
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        w->Timer2->stop();  // started once the caches are in
    }
    void cleanup() { f.tearDown(); }

    void selectedWhileQueuedIsAskedForOnce_data()
    {
        QTest::addColumn<bool>("imported");
        // The listed copies are the ones the loader queued.
        QTest::newRow("caches of the library, listed") << false;
        // An import queues its own copies; the list shows others.
        QTest::newRow("caches of a LOC import") << true;
    }
    void selectedWhileQueuedIsAskedForOnce()
    {
        QFETCH(bool, imported);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());

        QStringList codes;
        for (int i = 0; i < kCaches; ++i)
            codes << QStringLiteral("GC6A%1").arg(i, 2, 10, QLatin1Char('0'));
        QTemporaryDir dir;
        if (imported) {
            QByteArray loc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\">\n";
            for (const QString& code : codes)
                loc += "<waypoint><name id=\"" + code.toLatin1() + "\"><![CDATA[Cache " + code.toLatin1()
                       + " by Owner]]></name><coord lat=\"47.5\" lon=\"8.5\"/></waypoint>\n";
            loc += "</loc>\n";
            const QString path = dir.filePath(QStringLiteral("twelve.loc"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(loc) == loc.size());
            file.close();
            f.chooser.answers = {path};
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        } else {
            for (const QString& code : codes)
                QVERIFY(insertCache(undetailedCache(code)));
            // "Not Found": the list is read again.
            w->foundPopup->setFocus();
            QTest::keyClick(w->foundPopup, Qt::Key_Down);
        }
        QTRY_COMPARE(w->listModel()->rows(), kCaches);
        QCOMPARE(w->loadInfoQueue.size(), kCaches);

        w->Timer2->start();
        QTRY_COMPARE(server.heldCount(), 11);
        QCOMPARE(w->loadInfoQueue.size(), 1);
        const QString waiting = w->loadInfoQueue.first()->gccode;

        // The user selects the waiting cache: its page is asked for at once
        // and comes before the loader has room for it.
        const int row = listRowOf(w, waiting);
        QVERIFY(row >= 0);
        clickListRow(w, row);
        QTRY_COMPARE(server.heldCount(), 12);
        server.releaseWhere("wp=" + waiting.toLatin1() + " ");
        QTRY_COMPARE(w->listModel()->cell(listRowOf(w, waiting), CacheListModel::NameColumn),
                     QStringLiteral("Fern Hollow & Brook"));
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);

        // The others come; the loader gets to the waiting cache's place.
        server.release(11);
        QTRY_VERIFY(w->loadInfoQueue.isEmpty());
        QTest::qWait(600);  // a request the last tick made would be in by now

        const QMap<QString, int> asked = requestsByCode(server);
        QCOMPARE(asked.keys(), codes);
        for (auto it = asked.begin(); it != asked.end(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" asked for %1 times").arg(it.value())));
        QCOMPARE(storedCache(waiting)->difficulty, 2.5);
    }
};

TV_TEST(LoaderAsksOnceTest)
#include "tst_loaderasksonce.moc"
