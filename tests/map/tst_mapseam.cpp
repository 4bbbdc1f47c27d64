/*
 * Runs the map window against FakeMainWindow, a MainWindowInterface that only records what the map
 * asks of it, so no real main window is involved. Each test fills the fake's listed caches or
 * location text, installs it as the current interface and loads the map. It then checks the map's
 * caches and centre, or the calls the fake recorded. Globals the map reads, the clock, the
 * keyboard-modifier hook and the map service address are set in init. Cleanup closes the map and
 * waits for it to be deleted, then resets them.
 */
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "common/WindowProbe.h"
#include "export/core/CacheGathering.h"
#include "map/MapTestServer.h"
#include "import/Importer.h"
#include "mainwindow/MainWindowInterface.h"
#include "map/MapCanvas.h"
#include "map/MapToolbar.h"
#include "map/mapWin.h"
#include "platform/Clock.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/RectangleShape.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace {

// A main window as the map sees it: records what the map asks for.
class FakeMainWindow : public MainWindowInterface {
public:
    // listed and location are what the map reads; shown and selected record each Show and each
    // cache click, in call order.
    QList<GeocacheRef> listed;
    QString location;
    QList<QList<GeocacheRef>> shown;
    QList<QPair<GeocacheRef, bool>> selected;

    QList<GeocacheRef> listedCaches() const override { return listed; }
    std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const override { return {}; }
    void showOnlyCaches(const QList<GeocacheRef>& caches) override { shown.append(caches); }
    void selectCacheFromMap(const GeocacheRef& cache, bool toggle) override { selected.append({cache, toggle}); }
    QString currentLocationText() const override { return location; }
    void updateList() override {}
    QString selectedUserListId() const override { return QString(); }
    QList<UserList> userLists() const override { return {}; }
    void import_GPX(const QString&, const QString&, const QString&, int) override {}
    Importer& importer() override { return m_importer; }
    QWidget* dialogParent() override { return nullptr; }

private:
    // The importer is given this fake as its main window.
    Importer m_importer{*this};
};

// Builds a cache whose code also serves as its name.
GeocacheRef cacheAt(const QString& code, double lat, double lon)
{
    auto c = std::make_shared<Geocache>();
    c->gccode = code;
    c->name = code;
    c->latitude = lat;
    c->longitude = lon;
    return c;
}

}  // namespace

// The map planner alone, against a fake main window: what it asks of the
// main window and that it never makes one.
class MapSeamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MapTestServer> server;
    ManualClock clock;
    std::unique_ptr<FakeMainWindow> fake;
    std::unique_ptr<ServiceScope> service;

    // The window is loaded directly, without a main window's Show Map, so its caches and centre
    // can only come from the installed interface.
    mapWin* openMap()
    {
        mapWin* m = mapWin::instance();
        m->Load();
        return m;
    }

private slots:
    void init()
    {
        server = std::make_unique<MapTestServer>();
        QVERIFY(server->listen());
        server->responder = [](const QByteArray&) { return QByteArray("HTTP/1.0 404 X\r\n\r\n"); };
        service = std::make_unique<ServiceScope>(LocalServices::kMapService, server->host().toUtf8());
        // Clicks read modifiers through this hook rather than the real keyboard; a test that needs
        // Shift or Control replaces it.
        mapWin::keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        clock.now = 1000;
        Clock::install(&clock);
        Global_variables::regions.clear();
        Global_variables::map_distance = 0;
        fake = std::make_unique<FakeMainWindow>();
    }
    void cleanup()
    {
        // The map is closed and awaited until deleted while the fake is still installed. Only then
        // is the interface set to null, so no pointer to this fake is left for the next test.
        if (mapWin* m = mapWin::existing()) {
            QPointer<mapWin> guard(m);
            m->close();
            QTRY_VERIFY(!guard);
        }
        MainWindowInterface::install(nullptr);
        Global_variables::regions.clear();
        Clock::install(nullptr);
        mapWin::keyboardModifiers = nullptr;
        service.reset();
        server.reset();
    }

    void theMapDrawsTheListedCaches()
    {
        fake->listed = {cacheAt(QStringLiteral("GC1"), 47.5, 8.2), cacheAt(QStringLiteral("GC2"), 47.5, 8.3)};
        MainWindowInterface::install(fake.get());
        mapWin* m = openMap();
        // Two caches at 8.2 and 8.3 centre the view on their midpoint, 8.25.
        QCOMPARE(m->caches, fake->listed);
        QCOMPARE(m->view.Latitude, 47.5);
        QCOMPARE(m->view.Longitude, 8.25);
    }

    void anEmptyListCentresOnTheCurrentLocation()
    {
        // 30 minutes are 0.5 degree and 15 minutes are 0.25, so with nothing listed the view
        // centres on 47.5, 8.25.
        fake->location = QStringLiteral("N 47° 30.000 E 008° 15.000");
        MainWindowInterface::install(fake.get());
        mapWin* m = openMap();
        QVERIFY(m->caches.isEmpty());
        QCOMPARE(m->view.Latitude, 47.5);
        QCOMPARE(m->view.Longitude, 8.25);
    }

    void showHandsOverOnlyTheCachesInRange()
    {
        fake->listed = {cacheAt(QStringLiteral("GC1"), 47.50, 8.20), cacheAt(QStringLiteral("GC2"), 47.50, 8.30),
                       cacheAt(QStringLiteral("GC3"), 47.51, 8.21)};
        auto r = std::make_shared<RectangleShape>();
        r->x = 8.19;
        r->y = 47.52;
        r->width = 0.03;
        // The negative height makes the rectangle reach down from 47.52 to 47.49 and across from
        // 8.19 to 8.22: GC1 and GC3 lie inside it, while GC2 at 8.30 does not.
        r->height = -0.03;
        Global_variables::regions.append(r);
        // With Range entry 1, Show hands over only the caches in range of the rectangle, in list
        // order.
        Global_variables::map_distance = 1;
        MainWindowInterface::install(fake.get());
        mapWin* m = openMap();
        m->MapToolbar1->showBtn->trigger();
        QCOMPARE(fake->shown.size(), 1);
        QCOMPARE(fake->shown.first(), (QList<GeocacheRef>{fake->listed.at(0), fake->listed.at(2)}));
    }

    void withoutAMainWindowShowMakesNone()
    {
        mapWin* m = openMap();
        QVERIFY(m->caches.isEmpty());
        m->MapToolbar1->showBtn->trigger();
        // Show with no interface installed must neither open a main window nor install one, and
        // the map stays open.
        QVERIFY(!mainWindowOpen());
        QVERIFY(!MainWindowInterface::current());
        QVERIFY(mapWin::existing());
    }

    void clickingACacheAsksForItsRow_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("toggle");
        QTest::newRow("plain") << Qt::KeyboardModifiers() << false;
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("command") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    }
    void clickingACacheAsksForItsRow()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, toggle);
        fake->listed = {cacheAt(QStringLiteral("GC1"), 47.50, 8.20), cacheAt(QStringLiteral("GC2"), 47.45, 8.30)};
        MainWindowInterface::install(fake.get());
        mapWin* m = openMap();
        // The hook is set after loading, so loading ran with no modifiers and only the click sees
        // them.
        mapWin::keyboardModifiers = [modifiers] { return modifiers; };
        const GeocacheRef target = fake->listed.at(1);
        const QPoint at(m->lontoX(target->longitude), m->lattoY(target->latitude));
        // The hover sets mouseOverCache, which the click then acts on.
        m->mapView_MouseMove(at.x(), at.y());
        QCOMPARE(m->mouseOverCache, target);
        QTest::mouseClick(m->mapView, Qt::LeftButton, modifiers, at);
        QCOMPARE(fake->selected.size(), 1);
        QCOMPARE(fake->selected.first().first, target);
        // Shift and Control both ask for a toggle, and a plain click asks for a plain selection.
        QCOMPARE(fake->selected.first().second, toggle);
    }

    void aClickWithoutAMainWindowDoesNothing()
    {
        fake->listed = {cacheAt(QStringLiteral("GC1"), 47.50, 8.20)};
        MainWindowInterface::install(fake.get());
        mapWin* m = openMap();
        // The interface is removed after loading, so the map has caches but nothing to report a
        // click to.
        MainWindowInterface::install(nullptr);
        const GeocacheRef target = fake->listed.at(0);
        const QPoint at(m->lontoX(target->longitude), m->lattoY(target->latitude));
        m->mapView_MouseMove(at.x(), at.y());
        QTest::mouseClick(m->mapView, Qt::LeftButton, {}, at);
        QVERIFY(fake->selected.isEmpty());
        QVERIFY(!mainWindowOpen());
    }
};

TV_TEST(MapSeamTest)
#include "tst_mapseam.moc"
