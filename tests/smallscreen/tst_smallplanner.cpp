#include "app/MenuBar1.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "lists/WindowFixture.h"
#include "map/MapCanvas.h"
#include "map/MapTestServer.h"
#include "map/MapToolbar.h"
#include "map/mapWin.h"
#include "platform/Clock.h"
#include "smallscreen/SmallScreens.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace SmallScreens;

// The map planner opened from the main window on a small screen: the whole
// window lies within the screen's room, its menu bar, toolbar and status
// texts on the screen; where the designed size does not fit, the map canvas
// gives up size, and the map request, the markers, the hover and the regions
// drawn with the mouse all go by the canvas the window has.
class SmallPlannerTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    std::unique_ptr<MapTestServer> server;
    std::unique_ptr<ServiceScope> service;
    ManualClock clock;

    static QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

private slots:
    void initTestCase()
    {
        if (specs().size() < 2 || screenNo(0)->availableGeometry().height() >= 600)
            QSKIP("needs the small screens of a screen file here");
    }
    void init()
    {
        server = std::make_unique<MapTestServer>();
        QVERIFY(server->listen());
        service = std::make_unique<ServiceScope>(LocalServices::kMapService, server->host().toUtf8());
        mapWin::keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        clock.now = 1000;
        Clock::install(&clock);
        f.start();
        Global_variables::measurementSystem = 2;
    }
    void cleanup()
    {
        f.stop();
        Clock::install(nullptr);
        mapWin::keyboardModifiers = nullptr;
        service.reset();
        server.reset();
    }

    void plannerFitsTheScreen()
    {
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.add(QStringLiteral("GC2"), {}, 47.50, 8.30);
        f.add(QStringLiteral("GC3"), {}, 47.44, 8.25);
        f.showAll();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheShowMap")));
        mapWin* m = mapWin::existing();
        QVERIFY(m);
        QTRY_VERIFY(m->isVisible());

        // Within the main screen's room, the bars and texts in sight.
        const QRect room = screenNo(0)->availableGeometry();
        verifyWithin(m->frameGeometry(), 0);
        if (QTest::currentTestFailed())
            return;
        for (QWidget* part : {static_cast<QWidget*>(m->menuBar()), static_cast<QWidget*>(m->MapToolbar1),
                              static_cast<QWidget*>(m->mapView), static_cast<QWidget*>(m->infoText),
                              static_cast<QWidget*>(m->infoText2), static_cast<QWidget*>(m->infoText3)}) {
            QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
            QVERIFY2(room.contains(onScreen(part)), qPrintable(part->objectName() + QLatin1Char(' ')
                                                               + describe(onScreen(part))));
        }
        QVERIFY(onScreen(m->infoText).top() >= onScreen(m->mapView).bottom());
        QVERIFY(onScreen(m->infoText).right() < onScreen(m->infoText2).left());
        QVERIFY(onScreen(m->infoText2).right() < onScreen(m->infoText3).left());

        // The canvas gave up height; the view, its pictures and the map
        // request go by the canvas there is.
        const QSize canvas = m->mapView->size();
        QVERIFY2(canvas.height() < 480, qPrintable(describe(QRect(QPoint(), canvas))));
        QCOMPARE(QSize(m->view.W, m->view.H), canvas);
        QCOMPARE(m->buffer.size(), canvas);
        QTRY_COMPARE(server->requests.size(), 1);
        const QByteArray size = QStringLiteral("&size=%1x%2&").arg(canvas.width()).arg(canvas.height()).toUtf8();
        QVERIFY2(server->requests.last().contains(size), server->requests.last().constData());
        for (const GeocacheRef& c : m->caches) {
            const QPoint at(m->lontoX(c->longitude), m->lattoY(c->latitude));
            QVERIFY2(QRect(QPoint(), canvas).contains(at), qPrintable(c->gccode));
        }

        // The southern cache is found under the mouse and named below the map.
        const GeocacheRef south = m->caches.at(2);
        const QPoint marker(m->lontoX(south->longitude), m->lattoY(south->latitude));
        m->mapView_MouseMove(marker.x(), marker.y());  // the offscreen platform may not report the hover
        QCOMPARE(m->mouseOverCache, south);
        QCOMPARE(m->infoText->text(), south->name);

        // A rectangle drawn round it, "500 m" as the range: Show hands back
        // that cache only.
        m->MapToolbar1->RectBtn->trigger();
        const QPoint from = marker - QPoint(24, 24);
        const QPoint to = marker + QPoint(24, 24);
        clock.now += 100;
        m->mapView_MouseMove(from.x(), from.y());
        QVERIFY(!m->mouseOverCache);
        QTest::mousePress(m->mapView, Qt::LeftButton, {}, from);
        QTest::mouseMove(m->mapView, to);
        QTest::mouseRelease(m->mapView, Qt::LeftButton, {}, to);
        QCOMPARE(Global_variables::regions.size(), 1);
        QAction* range = nullptr;
        for (QAction* a : m->distanceMenus)
            if (a->text() == QLatin1String("500 m"))
                range = a;
        QVERIFY(range);
        range->trigger();
        auto* show = qobject_cast<QToolButton*>(m->MapToolbar1->widgetForAction(m->MapToolbar1->showBtn));
        QVERIFY(show && show->isVisible());
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(f.listed(), QStringList(QStringLiteral("GC3 Cache GC3")));
    }
};

TV_TEST(SmallPlannerTest)
#include "tst_smallplanner.moc"
