#include "app/ShellFixture.h"
#include "common/LocalServices.h"
#include "app/MenuBar1.h"
#include "import/DuplicateQuestion.h"
#include "import/dupWin.h"
#include "common/TestRegistry.h"
#include "common/UnwritableFolder.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/DisclosureTriangle.h"
#include "records/Geocache.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <climits>
#include <optional>

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace gv = Global_variables;

// Start-up order, the library and preferences at their default places,
// quitting, and what a restart restores.
class StartupTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    // A document in the home folder: the GPX fixture under the given name,
    // or a short text for any other name.
    QString document(const QString& name)
    {
        const QString path = f.pathInHome(name);
        if (name.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)) {
            QFile::remove(path);
            QFile::copy(QStringLiteral(TV_TEST_DATA "/opened.gpx"), path);
        } else {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("GC99 is not a cache file\n");
        }
        return path;
    }

    static QStringList storedCodes()
    {
        QStringList out;
        const RecordSet rs = gv::theDatabase->select(QStringLiteral("SELECT gccode FROM geocaches ORDER BY gccode"));
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0);
        return out;
    }

    static QStringList listedNames(MainWindow* w)
    {
        QStringList out;
        for (int r = 0; r < w->listModel()->rows(); ++r)
            out << w->listModel()->cell(r, CacheListModel::NameColumn);
        out.sort();
        return out;
    }

    // A cache site on 127.0.0.1 that notes each request line in asked and
    // answers with an empty page; TRAILVAULT_CACHE_SITE points at it.
    static bool serveAsCacheSite(QTcpServer& site, QStringList& asked)
    {
        if (!site.listen(QHostAddress::LocalHost, 0))
            return false;
        QObject::connect(&site, &QTcpServer::newConnection, &site, [&site, &asked] {
            while (QTcpSocket* s = site.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, &asked] {
                    const QByteArray request = s->peek(4096);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    s->readAll();
                    asked << QString::fromLatin1(request.left(request.indexOf("\r\n")));
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>");
                    s->disconnectFromHost();
                });
            }
        });
        qputenv("TRAILVAULT_CACHE_SITE", QStringLiteral("127.0.0.1:%1").arg(site.serverPort()).toUtf8());
        return true;
    }
    // A LOC file with the one cache GC5TART, which has no details.
    static bool writeStartLoc(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly)
            && file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\" src=\"Groundspeak\">\n"
                          "<waypoint><name id=\"GC5TART\"><![CDATA[Start Line by Early Bird]]></name>"
                          "<coord lat=\"47.25\" lon=\"8.5\"/><type>Geocache</type></waypoint>\n</loc>\n")
                   > 0;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void startsInOrder()
    {
        // Saved settings that the window's opening must already see.
        gv::moreInfoVisible = true;
        gv::searchDirection = 3;
        QVERIFY(gv::savePrefs());
        gv::resetSettings();

        f.launch();
        QCOMPARE(App::startupTrace(),
                 QStringList({"InitFileTypes", "NewAppInstance", "ApplicationAddMenuHandlers", "MakeDefaultView",
                              "loadPrefs", "createDatabase", "MainWindow.Open"}));
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QCOMPARE(ShellFixture::mainWindowCount(), 1);
        QVERIFY(w->loaded);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Trailvault"));
        // Read after loadPrefs: the details panel is shown and the direction restored.
        QCOMPARE(w->DisclosureTriangle1->value(), false);
        QCOMPARE(w->directionPopup->currentIndex(), 3);
        QVERIFY(gv::theDatabase && gv::theDatabase->isConnected());
        QCOMPARE(CacheHost::current(), static_cast<CacheHost*>(w));
        QCOMPARE(MainWindow::instance(), w);
        QCOMPARE(ShellFixture::mainWindowCount(), 1);
    }

    void createsTheLibraryWithItsFourTables()
    {
        f.launch();
        const QString path = Folders::defaultLibraryPath();
        QVERIFY(path.startsWith(f.homePath()));
        QVERIFY(path.endsWith(QStringLiteral("/Trailvault/Geocache Library.rsd")));
        QVERIFY(QFileInfo::exists(path));
        RecordSet rs = gv::theDatabase->select(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QVERIFY(rs.isValid());
        QStringList tables;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            tables << rs.asText(QStringLiteral("name"));
        for (const char* t : {"cachelist", "cosine", "geocaches", "version"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
    }

    // A first start stopped before its library was complete left an empty
    // file: the next start makes the library and opens as usual.
    void emptyLibraryFileIsMadeAnew()
    {
        const QString path = Folders::defaultLibraryPath();
        QVERIFY(path.startsWith(f.homePath()));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        f.launch();
        QCOMPARE(f.notifier.messages, QStringList());
        QVERIFY(MainWindow::existing() && MainWindow::existing()->loaded);
        gv::theDatabase.reset();
        Database check(path);
        QVERIFY(check.connect());
        QCOMPARE(check.select(QStringLiteral("SELECT value FROM version")).asInt(QStringLiteral("value")), 1);
        QCOMPARE(check.select(QStringLiteral("SELECT COUNT(*) FROM cosine")).asInt(0, 0), 91);
    }

    // A default library that is no library says why, once: the window's
    // empty list adds no box of its own.
    void defaultFileThatIsNoLibraryIsToldOnce()
    {
        const QString path = Folders::defaultLibraryPath();
        QVERIFY(path.startsWith(f.homePath()));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("this is not a library\n").repeated(300));
        junk.close();

        f.launch();
        QCOMPARE(f.notifier.messages,
                 QStringList(QStringLiteral("Unable to connect to library database.\nThe file is not a geocache library.")));
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(MainWindow::existing() && MainWindow::existing()->loaded);
        QVERIFY(!gv::theDatabase->isConnected());
    }

    // A first start where the library's folder cannot be made says so, and
    // why, in one box; the window opens without a library all the same.
    void dataFolderThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");  // %1: the folder above
        QTest::newRow("a file of the folder's name") << "file" << "a file of that name is in the way";
        QTest::newRow("a file where the folder above must be") << "file above" << "the file \"%1\" is in the way";
        QTest::newRow("a folder above that cannot be written")
            << "locked above" << "the folder \"%1\" above it cannot be written";
    }
    void dataFolderThatCannotBeMade()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        const QString folder = Folders::libraryFolder();
        const QString above = QFileInfo(folder).absolutePath();
        QVERIFY(folder.startsWith(f.homePath()));
        QVERIFY(QDir().mkpath(QFileInfo(above).absolutePath()));
        if (obstacle == QLatin1String("file above")) {
            QFile file(above);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(above));
        }
        if (obstacle == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        {
            std::optional<UnwritableFolder> locked;
            if (obstacle == QLatin1String("locked above")) {
                locked.emplace(above);
                QVERIFY(locked->isSet());
            }
            f.launch();
        }
        QCOMPARE(f.notifier.messages,
                 QStringList(QStringLiteral("Failed to create Library storage. Please check your disk permissions.\n"
                                            "The folder \"%1\" could not be made: %2.")
                                 .arg(QDir::toNativeSeparators(folder), reason.arg(QDir::toNativeSeparators(above)))));
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(MainWindow::existing() && MainWindow::existing()->loaded);
        QVERIFY(gv::theDatabase && !gv::theDatabase->isConnected());
        QVERIFY(!QFileInfo(folder).isDir());
    }

    void quitWritesThePreferencesOnce()
    {
        f.launch();
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));
        gv::showLimit = 77;
        App::instance()->quitApplication();
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
        QVERIFY(!MainWindow::existing());
        // A second quit request (the platform's aboutToQuit) writes nothing again.
        QFile::remove(gv::prefsFilePath());
        App::instance()->Event_Close();
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));
        gv::resetSettings();
        QFile prefs(gv::prefsFilePath());
        QVERIFY(!prefs.exists());
    }

    void closingTheMainWindowQuits()
    {
        f.launch();
        QPointer<MainWindow> w = MainWindow::existing();
        QVERIFY(w->close());
        QTRY_VERIFY(App::instance()->isQuitting());
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
        QVERIFY(!MainWindow::existing());
    }

    void quitCommitsAnOpenTransaction()
    {
        f.launch();
        auto db = gv::theDatabase;
        const QString path = db->databaseFile();
        QVERIFY(db->begin());
        QVERIFY(db->execute(QStringLiteral("INSERT INTO cachelist (id, name) VALUES (?, ?)"), {7.0, QStringLiteral("bGlzdA==")}));
        App::instance()->quitApplication();
        QVERIFY(!db->inTransaction());
        db.reset();
        gv::theDatabase.reset();

        Database check(path);
        QVERIFY(check.connect());
        RecordSet rs = check.select(QStringLiteral("SELECT id FROM cachelist WHERE id = 7"));
        QCOMPARE(rs.rowCount(), 1);
    }

    void restartRestoresGeometryAndPanels()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        w->move(40, 30);
        // A size that fits the screen at any scale the tests run at: a
        // larger one is cut to the screen when it is restored.
        w->resize(1000, 600);
        QTRY_COMPARE(w->width(), 1000);
        QCOMPARE(gv::mainWindowWidth, 1000);
        w->DisclosureTriangle2->setValue(true);   // hint area shown
        w->DisclosureTriangle1->setValue(true);   // details panel hidden
        QVERIFY(!gv::moreInfoVisible);
        QVERIFY(gv::hintVisible);
        const int hiddenWidth = w->width();
        ShellFixture::quitAndForget();
        gv::resetSettings();

        f.launch();
        MainWindow* again = MainWindow::existing();
        QVERIFY(again);
        QCOMPARE(again->DisclosureTriangle1->value(), true);
        QCOMPARE(again->DisclosureTriangle2->value(), true);
        QCOMPARE(again->width(), hiddenWidth);
        QCOMPARE(again->height(), 600);
        QVERIFY(again->HintView->isVisibleTo(again));
    }

    // A damaged preferences file: the window's place on no screen, and a
    // region count beyond the regions stored. The window opens where the
    // user can see and grab it, and quitting writes back that place and the
    // real regions only.
    void damagedPlaceAndRegionCount_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("kept");
        QTest::newRow("far to the left") << -30000 << 100 << false;
        QTest::newRow("below the screen") << 100 << 5000 << false;
        QTest::newRow("title bar above the screen") << 100 << -300 << false;
        QTest::newRow("out of any range") << INT_MIN << INT_MAX << false;
        QTest::newRow("partly off the left edge") << -300 << 100 << true;
    }
    void damagedPlaceAndRegionCount()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, kept);
        gv::mainWindowLeft = left;
        gv::mainWindowTop = top;
        gv::mainWindowWidth = 1000;
        gv::mainWindowHeight = 500;
        auto box = std::make_shared<RectangleShape>();
        box->x = 8.5;
        box->y = 47.5;
        box->width = 0.25;
        box->height = -0.125;
        auto route = std::make_shared<LineShape>();
        route->x1 = 8.25;
        route->y1 = 47.0;
        route->x2 = 8.75;
        route->y2 = 47.25;
        gv::regions = {box, route};
        gv::map_view_type = 2;  // settings after the regions
        gv::export_logs = 7;
        QVERIFY(gv::savePrefs());
        QFile file(gv::prefsFilePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.mid(35, 2).toHex(), QByteArray("0001"));  // the last region's index
        bytes.replace(35, 2, QByteArray::fromHex("0009"));        // ten regions told
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        gv::resetSettings();

        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w && w->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        QVERIFY2(screen.intersects(frame), qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
        if (kept)
            QCOMPARE(w->pos(), QPoint(left, top));
        else
            QVERIFY(screen.contains(frame.topLeft()));  // the title bar can be grabbed
        QCOMPARE(gv::regions.size(), 2);
        QCOMPARE(gv::map_view_type, 2);
        QCOMPARE(gv::export_logs, 7);
        const QPoint shown = w->pos();

        ShellFixture::quitAndForget();
        gv::resetSettings();
        gv::loadPrefs();
        QCOMPARE(QPoint(gv::mainWindowLeft, gv::mainWindowTop), shown);
        QCOMPARE(gv::regions.size(), 2);
        QVERIFY(dynamic_cast<RectangleShape*>(gv::regions.at(0).get()));
        QVERIFY(dynamic_cast<LineShape*>(gv::regions.at(1).get()));
        QCOMPARE(gv::map_view_type, 2);
        QCOMPARE(gv::export_logs, 7);
    }

    // A LOC document named on the command line: its cache, which lacks its
    // details, is looked up on the cache site once the start-up is over.
    void locDocumentAtStartUpIsLookedUp_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("first start") << false;
        QTest::newRow("library with another cache to look up") << true;
    }
    void locDocumentAtStartUpIsLookedUp()
    {
        QFETCH(bool, storedBefore);
        const ServiceScope keepSite(LocalServices::kCacheSite);
        QTcpServer site;
        QStringList asked;
        QVERIFY(serveAsCacheSite(site, asked));
        const QString loc = f.pathInHome(QStringLiteral("found.loc"));
        QVERIFY(writeStartLoc(loc));
        if (storedBefore) {
            f.launch();
            auto other = std::make_shared<Geocache>(QStringLiteral("Waiting"), QStringLiteral("GC0THER"), 0, 0, 0);
            QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), other->write()));
            gv::theDatabase->commit();
            ShellFixture::quitAndForget();
            asked.clear();
        }

        f.launch({loc});
        QTRY_VERIFY_WITH_TIMEOUT(asked.contains(QStringLiteral("GET /seek/cache_details.aspx?wp=GC5TART HTTP/1.0")),
                                 5000);
        QCOMPARE(asked.count(QStringLiteral("GET /seek/cache_details.aspx?wp=GC5TART HTTP/1.0")), 1);
    }

    // The duplicate question of a document named at the start waits for the
    // user without the program spinning, and once it is answered the cache
    // is looked up on the site.
    void startUpQuestionWaitsQuietly()
    {
        const ServiceScope keepSite(LocalServices::kCacheSite);
        QTcpServer site;
        QStringList asked;
        QVERIFY(serveAsCacheSite(site, asked));
        const QString loc = f.pathInHome(QStringLiteral("again.loc"));
        QVERIFY(writeStartLoc(loc));
        f.launch();
        auto stored = std::make_shared<Geocache>(QStringLiteral("Start Line"), QStringLiteral("GC5TART"), 0, 0, 0);
        QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), stored->write()));
        gv::theDatabase->commit();
        ShellFixture::quitAndForget();
        asked.clear();

        // The user reads the question for a while, then presses Return.
        struct SlowReader : DuplicateQuestion {
            int wakes = -1;
            int ask() override
            {
                dupWin* w = dupWin::instance();
                int count = 0;
                const QMetaObject::Connection counting = connect(
                    QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, w, [&count] { ++count; });
                auto* reading = new QTimer(w);
                reading->setSingleShot(true);
                connect(reading, &QTimer::timeout, w, [this, w, &count] {
                    wakes = count;
                    QTest::keyClick(w, Qt::Key_Return);
                });
                reading->start(1000);
                w->ShowModal();
                QObject::disconnect(counting);
                const int answer = w->returnedValue;
                w->Close();
                return answer;
            }
        } reader;
        DuplicateQuestion::install(&reader);
        f.launch({loc});
        QTRY_VERIFY_WITH_TIMEOUT(reader.wakes >= 0, 10000);
        DuplicateQuestion::install(nullptr);
        // A second of waiting wakes the loop for the window's own events, not
        // thousands of times.
        QVERIFY2(reader.wakes < 200, qPrintable(QString::number(reader.wakes)));
        QTRY_VERIFY_WITH_TIMEOUT(asked.contains(QStringLiteral("GET /seek/cache_details.aspx?wp=GC5TART HTTP/1.0")),
                                 5000);
    }

    // Documents named on the command line are imported from the event loop
    // once the window is open, never during the start-up; a document that is
    // neither GPX nor LOC is ignored.
    void documentsWaitForTheStartUp()
    {
        const QString gpx = document(QStringLiteral("Opened.GPX"));
        const QString text = document(QStringLiteral("notes.txt"));
        f.launch({text, gpx});
        MainWindow* w = MainWindow::existing();
        QVERIFY(w && w->loaded);
        QCOMPARE(storedCodes(), QStringList());
        QCOMPARE(w->listModel()->rows(), 0);

        QTRY_COMPARE(storedCodes(), QStringList({"GCO1", "GCO2"}));
        QCOMPARE(listedNames(w), QStringList({"Opened Oak", "Opened Pine"}));
        QCOMPARE(w->StaticText10->text(), QStringLiteral("2 Caches"));
        QCOMPARE(f.notifier.messages, QStringList());
    }

    // A document opened with the running program (the platform's file-open
    // event) is imported like one named at the start.
    void documentsOpenedWithTheProgramAreImported()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w && w->loaded);
        QFileOpenEvent text(document(QStringLiteral("notes.txt")));
        QCoreApplication::sendEvent(qApp, &text);
        QFileOpenEvent gpx(document(QStringLiteral("Opened.gpx")));
        QCoreApplication::sendEvent(qApp, &gpx);

        QTRY_COMPARE(storedCodes(), QStringList({"GCO1", "GCO2"}));
        QCOMPARE(listedNames(w), QStringList({"Opened Oak", "Opened Pine"}));
        QCOMPARE(w->StaticText10->text(), QStringLiteral("2 Caches"));
        QCOMPARE(f.notifier.messages, QStringList());
    }

    // A document that arrives while a box is up is imported once the box has
    // been answered, not inside its loop.
    void documentsWaitForTheBoxUp()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w && w->loaded);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Trailvault"), QStringLiteral("A box"),
                        QMessageBox::Ok, w);
        // The program holds the document until no box is up: the one watch
        // for that comes round, and must leave it for later each time.
        int looks = 0;
        QStringList storedWhileUp{QStringLiteral("(never looked)")};
        bool lookedTwice = false;
        QTimer::singleShot(0, &box, [&] {
            QFileOpenEvent gpx(document(QStringLiteral("Opened.gpx")));
            QCoreApplication::sendEvent(qApp, &gpx);
            QPointer<QTimer> watch;
            if (QTest::qWaitFor([&] { return (watch = qApp->findChild<QTimer*>(QStringLiteral("boxWatchTimer"))); },
                                10000))
                QObject::connect(watch, &QTimer::timeout, &box, [&looks] { ++looks; });
            lookedTwice = QTest::qWaitFor([&] { return looks >= 2 || !storedCodes().isEmpty(); }, 10000);
            storedWhileUp = storedCodes();
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        box.exec();
        QCOMPARE(storedWhileUp, QStringList());
        QVERIFY(lookedTwice);
        QTRY_COMPARE(storedCodes(), QStringList({"GCO1", "GCO2"}));
    }
};

TV_TEST(StartupTest)
#include "tst_startup.moc"
