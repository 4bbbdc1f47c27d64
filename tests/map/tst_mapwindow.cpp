/*
 * Drives the map window through the fixture's main window, with a local server standing in for the
 * static map service and a manual clock standing in for time. init points the service and key
 * settings at the server and test-key_1 and makes every reply a red 640 by 480 PNG. It also fixes
 * the keyboard-modifier hook and sets the clock to 1000; cleanup undoes all this after stopping
 * the fixture. Tests add caches to the fixture, show them and open the map with Show Map. They act
 * through toolbar actions, menus, the mapView_Mouse handlers or real mouse events, then check the
 * requests the server saw, picture pixels, the shared regions and the main window's list.
 */
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "lists/WindowFixture.h"
#include "map/MapTestServer.h"
#include "app/MenuBar1.h"
#include "map/MapCanvas.h"
#include "map/MapToolbar.h"
#include "map/httpImage.h"
#include "map/mapWin.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Clock.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

// The map planner as the user reaches it from the main window: the map
// request and its picture, the caches handed back by "Show", a click on a
// cache, regions drawn with the mouse and the Range menu.
class MapWindowTest : public QObject {
    Q_OBJECT

    WindowFixture f;
    std::unique_ptr<MapTestServer> server;
    ManualClock clock;
    std::unique_ptr<ServiceScope> service;
    std::unique_ptr<ServiceScope> key;

    // Encodes a one-colour picture of the canvas's size as PNG bytes for the server to send back.
    static QByteArray png(const QColor& colour)
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Builds a raw HTTP/1.0 reply; an empty type leaves out the Content-Type header.
    static QByteArray reply(const QByteArray& body, const QByteArray& type = "image/png", int status = 200)
    {
        QByteArray head = "HTTP/1.0 " + QByteArray::number(status) + " X\r\n";
        if (!type.isEmpty())
            head += "Content-Type: " + type + "\r\n";
        return head + "\r\n" + body;
    }
    QByteArray lastRequestLine() const
    {
        // Returns the request line of the last request, up to its first carriage return, or an
        // empty array before any request arrives.
        return server->requests.isEmpty() ? QByteArray() : server->requests.last().split('\r').first();
    }

    mapWin* openMap()
    {
        // Returns the window Show Map left open, or null if there is none.
        f.w->showMap();
        mapWin* m = mapWin::existing();
        return m;
    }

private slots:
    void init()
    {
        server = std::make_unique<MapTestServer>();
        QVERIFY(server->listen());
        service = std::make_unique<ServiceScope>(LocalServices::kMapService, server->host().toUtf8());
        key = std::make_unique<ServiceScope>(LocalServices::kMapKey, "test-key_1");
        const QByteArray red = png(Qt::red);
        server->responder = [red](const QByteArray&) { return reply(red); };
        // Clicks see no modifiers unless a test replaces this hook.
        mapWin::keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        // Time moves only when a test advances clock.now, which makes double-click and animation
        // checks repeatable.
        clock.now = 1000;
        Clock::install(&clock);
        f.start();
    }
    void cleanup()
    {
        f.stop();
        Clock::install(nullptr);
        mapWin::keyboardModifiers = nullptr;
        key.reset();
        service.reset();
        server.reset();
    }

    void showMapOpensOneWindowAndFetchesTheView()
    {
        f.add(QStringLiteral("GC1"), {}, 47.5, 8.2);
        f.add(QStringLiteral("GC2"), {}, 47.5, 8.3);
        f.showAll();
        mapWin* m = openMap();
        QVERIFY(m);
        QVERIFY(m->isLoaded);
        QCOMPARE(m->windowTitle(), QStringLiteral("Planner Map"));
        // Two caches 0.1 degree apart fit at level 11, whose span of 0.17578125 appears in the
        // request as 0.175781.
        QCOMPARE(m->caches.size(), 2);
        QCOMPARE(m->zoomSlider->value(), 11);
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(lastRequestLine(),
                 QByteArray("GET /staticmap?center=47.500000,8.250000&maptype=mobile&span=0.000000,0.175781"
                            "&size=640x480&key=test-key_1 HTTP/1.0"));
        // The request names the server's address in its Host header.
        QVERIFY(server->requests.last().contains("Host: " + server->host().toUtf8()));
        // The picture arrives later than the window opens; map holds the fetched picture, and
        // buffer holds it with the markers drawn on top.
        QTRY_COMPARE(m->map.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(m->buffer.pixelColor(5, 5), QColor(Qt::red));
        // The markers are drawn over the picture.
        QCOMPARE(m->buffer.pixelColor(m->lontoX(8.2), m->lattoY(47.5)).red() < 255
                     || m->buffer.pixelColor(m->lontoX(8.2) + 6, m->lattoY(47.5)) != QColor(Qt::red),
                 true);

        // Show Map again reaches the same window and loads it again.
        f.w->showMap();
        QCOMPARE(mapWin::existing(), m);
        QTRY_COMPARE(server->requests.size(), 2);
    }

    void aReplyThatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // Three replies that do not decode to a picture: broken PNG bytes, an HTML error page, and
        // an empty body with no type.
        QTest::newRow("junk bytes") << reply("\x89PNG\r\n\x1a\nthis is no picture at all", "image/png");
        QTest::newRow("error page") << reply("<html>quota exceeded</html>", "text/html", 403);
        QTest::newRow("empty body, no type") << reply("", "");
    }
    void aReplyThatIsNoPicture()
    {
        QFETCH(QByteArray, answer);
        f.add(QStringLiteral("GC1"), {}, 47.5, 8.2);
        f.showAll();
        mapWin* m = openMap();
        // Waits for the first, red picture before changing the replies.
        QTRY_COMPARE(m->map.pixelColor(5, 5), QColor(Qt::red));
        server->responder = [answer](const QByteArray&) { return answer; };
        m->update();
        QTRY_COMPARE(server->requests.size(), 2);
        // Gives the bad reply time to be handled, so the red seen next shows it was ignored and
        // not merely not yet read.
        QTest::qWait(100);
        QCOMPARE(m->map.pixelColor(5, 5), QColor(Qt::red));
        // A picture with an error status or without a type still counts.
        const QByteArray blue = png(Qt::blue);
        // A PNG that decodes is used despite status 500 and no Content-Type.
        server->responder = [blue](const QByteArray&) { return reply(blue, "", 500); };
        m->update();
        QTRY_COMPARE(m->map.pixelColor(5, 5), QColor(Qt::blue));

        // After a pan the old picture shows another place: such a reply
        // leaves the grey of the opening under the markers.
        server->responder = [answer](const QByteArray&) { return answer; };
        // Dragging 60 right and 40 down pans the view and sends the fourth request, which gets the
        // bad reply.
        m->mapView_MouseMove(100, 100);
        QVERIFY(m->mapView_MouseDown(100, 100));
        m->mapView_MouseDrag(160, 140);
        m->mapView_MouseUp(160, 140);
        QTRY_COMPARE(server->requests.size(), 4);
        const QColor grey(200, 200, 200);
        // Once the view has moved, the stale blue picture gives way to the grey fill, in map and
        // in buffer alike.
        QTRY_COMPARE(m->map.pixelColor(5, 5), grey);
        QCOMPARE(m->buffer.pixelColor(5, 5), grey);
    }

    void zoomButtonsFollowTheLevel()
    {
        f.showAll();  // no caches: the current location, level 15
        mapWin* m = openMap();
        QCOMPARE(m->zoomSlider->value(), 15);
        // At level 15 zoom in is disabled and triggering it does nothing, while zoom out stays
        // enabled.
        QVERIFY(!m->MapToolbar1->zoomInBtn->isEnabled());
        QVERIFY(m->MapToolbar1->ZoomOutBtn->isEnabled());
        QTRY_COMPARE(server->requests.size(), 1);
        const double rangeLon = m->view.rangeLon;
        m->MapToolbar1->zoomInBtn->trigger();  // nothing at the highest level
        QCOMPARE(m->zoomSlider->value(), 15);
        clock.now += 25;  // the animation ends on the clock
        m->MapToolbar1->ZoomOutBtn->trigger();
        QCOMPARE(m->zoomSlider->value(), 14);
        // One level out doubles the longitude range.
        QCOMPARE(m->view.rangeLon, 2 * rangeLon);
        QTRY_COMPARE(server->requests.size(), 2);
        // Level 14's span of 0.02197265625 appears as 0.021972, because the digits are cut rather
        // than rounded.
        QVERIFY(lastRequestLine().contains("span=0.000000,0.021972"));
    }

    void toolbarItemsAndSettings()
    {
        // Map type and hidden names are set before the window opens, so loading must read both.
        Global_variables::map_view_type = 2;
        Global_variables::map_hidenames = true;
        f.showAll();
        mapWin* m = openMap();
        MapToolbar* t = m->MapToolbar1;
        // The toolbar holds 12 actions, and ToolItem1 is not one of them.
        QCOMPARE(t->actions().size(), 12);
        QVERIFY(!t->actions().contains(t->ToolItem1));
        QVERIFY(t->MoveBtn->isChecked());
        QCOMPARE(t->nameBtn->text(), QStringLiteral("Show Names"));
        // Map type 2 marks Hybrid, the third view menu entry, and is sent as maptype=hybrid.
        QCOMPARE(m->lastViewMenu->text(), QStringLiteral("Hybrid"));
        QVERIFY(m->lastViewMenu->isChecked());
        QTRY_COMPARE(server->requests.size(), 1);
        QVERIFY(lastRequestLine().contains("maptype=hybrid"));

        // Choosing the marked entry again keeps its mark and still fetches.
        m->viewMenu->actions().at(2)->trigger();
        QVERIFY(m->viewMenu->actions().at(2)->isChecked());
        QTRY_COMPARE(server->requests.size(), 2);
        // Choosing Terrain stores type 3, unmarks Hybrid and fetches again.
        m->viewMenu->actions().at(3)->trigger();
        QCOMPARE(Global_variables::map_view_type, 3);
        QVERIFY(!m->viewMenu->actions().at(2)->isChecked());
        QTRY_COMPARE(server->requests.size(), 3);
        QVERIFY(lastRequestLine().contains("maptype=terrain"));

        // The names button flips map_hidenames and changes its own label.
        t->nameBtn->trigger();
        QVERIFY(!Global_variables::map_hidenames);
        QCOMPARE(t->nameBtn->text(), QStringLiteral("Hide Names"));

        // A click on the active tool leaves it active.
        t->MoveBtn->trigger();
        QVERIFY(t->MoveBtn->isChecked());
        // theTool 0 is the browse tool.
        QCOMPARE(m->theTool, 0);
    }

    void rangeMenuFollowsTheUnits()
    {
        Global_variables::map_distance = 9;  // "10 miles"
        f.showAll();
        mapWin* m = openMap();
        QCOMPARE(m->distanceMenus.at(9)->text(), QStringLiteral("10 miles"));
        // Measurement system 2 rebuilds the Range menu with 9 entries, and the choice at index 9
        // moves to index 8, the last entry, labelled 10 km.
        Global_variables::measurementSystem = 2;
        m->updateDistancePopup();
        QCOMPARE(Global_variables::map_distance, 8);
        QCOMPARE(m->distanceMenus.size(), 9);
        QVERIFY(m->distanceMenus.at(8)->isChecked());
        QCOMPARE(m->distanceMenus.at(8)->text(), QStringLiteral("10 km"));
    }

    void showHandsBackTheCachesInRange()
    {
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.add(QStringLiteral("GC2"), {}, 47.50, 8.30);
        f.add(QStringLiteral("GC3"), {}, 47.51, 8.21);
        f.showAll();
        auto r = std::make_shared<RectangleShape>();
        r->x = 8.19;
        r->y = 47.52;
        r->width = 0.03;
        // The rectangle reaches from 8.19 to 8.22 and from 47.52 down to 47.49, so it holds GC1
        // and GC3.
        r->height = -0.03;
        Global_variables::regions.append(r);
        Global_variables::map_distance = 1;  // "100 ft"
        mapWin* m = openMap();
        QCOMPARE(m->distanceMenus.at(1)->isChecked(), true);
        // Opening applies the range at once: GC1 is in range and GC2 is marked not visible.
        QVERIFY(m->caches.at(0)->visibleOnMap);
        QVERIFY(!m->caches.at(1)->visibleOnMap);
        m->MapToolbar1->showBtn->trigger();
        // Show replaces the main window's list with the caches in range, in order, and leaves the
        // map open.
        QCOMPARE(f.w->geocaches.size(), 2);
        QCOMPARE(f.w->geocaches.at(0), m->caches.at(0));
        QCOMPARE(f.w->geocaches.at(1), m->caches.at(2));
        QCOMPARE(f.w->listModel()->rows(), 2);
        QVERIFY(mapWin::existing());
        QTRY_COMPARE(server->requests.size(), 1);

        // "All" in the Range menu: every cache again, without a map request.
        const int requests = int(server->requests.size());
        // Entry 0 of the Range menu, All, sets map_distance to 0 and makes every cache visible
        // again.
        m->distanceMenu->actions().at(0)->trigger();
        QCOMPARE(Global_variables::map_distance, 0);
        QVERIFY(m->caches.at(1)->visibleOnMap);
        // Waits long enough that a request sent by that choice would have reached the server.
        QTest::qWait(50);
        QCOMPARE(int(server->requests.size()), requests);
    }

    void clickingACacheSelectsItsRow()
    {
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.add(QStringLiteral("GC2"), {}, 47.50, 8.30);
        f.add(QStringLiteral("GC3"), {}, 47.45, 8.25);
        f.showAll();
        // Rows 0 and 2 are selected beforehand, so the plain click must replace that whole
        // selection.
        f.selectRows({0, 2});
        mapWin* m = openMap();
        const GeocacheRef target = m->caches.at(1);
        // A point 3 pixels right of and 2 pixels above the marker still counts as over the cache.
        const QPoint at(m->lontoX(target->longitude) + 3, m->lattoY(target->latitude) - 2);
        QTest::mouseMove(m->mapView, at);
        m->mapView_MouseMove(at.x(), at.y());  // the offscreen platform may not report the hover
        QCOMPARE(m->mouseOverCache, target);
        // Hovering fills the status texts with the cache's name and difficulty.
        QCOMPARE(m->infoText->text(), target->name);
        QVERIFY(m->infoText2->text().startsWith(QStringLiteral("Difficulty: ")));
        QTest::mouseClick(m->mapView, Qt::LeftButton, {}, at);
        QCOMPARE(f.w->selectedRows(), QList<int>{1});
        QCOMPARE(f.w->cacheToShow, target);
        // A click on a cache also sets the main window's cacheToShow and puts its timer in
        // single-shot mode.
        QCOMPARE(f.w->Timer1->mode(), WindowTimer::ModeSingle);

        // With Shift the row is toggled and the others keep their state.
        mapWin::keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
        // The 100 ticks keep this press from pairing with the earlier click as a double-click.
        clock.now += 100;
        const GeocacheRef other = m->caches.at(0);
        m->mapView_MouseMove(m->lontoX(other->longitude), m->lattoY(other->latitude));
        // A press on a cache returns false, unlike a pan start; with Shift it adds row 0 while row
        // 1 stays selected.
        QVERIFY(!m->mapView_MouseDown(m->lontoX(other->longitude), m->lattoY(other->latitude)));
        QCOMPARE(f.w->selectedRows(), (QList<int>{0, 1}));
    }

    void statusTextsFitUnderTheMap()
    {
        // A name of over 130 characters, far too wide for the label.
        const QString longName = QStringLiteral("A very long cache name ").repeated(6);
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.showAll();
        mapWin* m = openMap();
        m->caches.at(0)->name = longName;
        m->caches.at(0)->terrain = 4.5;
        const GeocacheRef c = m->caches.at(0);
        m->mapView_MouseMove(m->lontoX(c->longitude), m->lattoY(c->latitude));
        QCOMPARE(m->mouseOverCache, c);
        for (QLabel* label : {m->infoText, m->infoText2, m->infoText3}) {
            // Each status label uses a 12-pixel font, and its text is cut to fit the label's
            // width.
            QCOMPARE(QFontInfo(label->font()).pixelSize(), 12);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->text()));
        }
        QVERIFY(m->infoText->text().startsWith(QStringLiteral("A very long cache name")));
        QCOMPARE(m->infoText3->text(), QStringLiteral("Terrain: 4.5"));
    }

    void drawingRegionsAndDeletingThem()
    {
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.add(QStringLiteral("GC2"), {}, 47.50, 8.30);
        f.showAll();
        mapWin* m = openMap();
        // LineBtn selects tool 1 and unchecks MoveBtn, since only one tool is active at a time.
        m->MapToolbar1->LineBtn->trigger();
        QCOMPARE(m->theTool, 1);
        QVERIFY(m->MapToolbar1->LineBtn->isChecked());
        QVERIFY(!m->MapToolbar1->MoveBtn->isChecked());

        // From cache A to cache B: the end snaps to B, the start lies within a pixel of A.
        const GeocacheRef a = m->caches.at(0), b = m->caches.at(1);
        const int ax = m->lontoX(a->longitude), ay = m->lattoY(a->latitude);
        const int bx = m->lontoX(b->longitude), by = m->lattoY(b->latitude);
        m->mapView_MouseMove(ax + 2, ay + 2);
        QVERIFY(m->mapView_MouseDown(ax + 2, ay + 2));
        m->mapView_MouseDrag(200, 300);
        m->mapView_MouseDrag(bx + 3, by - 3);
        m->mapView_MouseUp(bx + 3, by - 3);
        QCOMPARE(Global_variables::regions.size(), 1);
        auto* line = dynamic_cast<LineShape*>(Global_variables::regions.first().get());
        QVERIFY(line);
        QCOMPARE(line->x2, b->longitude);
        QCOMPARE(line->y2, b->latitude);
        // One pixel amounts to rangeLon / 640 degrees of longitude.
        QVERIFY(qAbs(line->x1 - a->longitude) < m->view.rangeLon / 640);
        QVERIFY(!line->selected);

        // A press and release on one pixel adds nothing.
        clock.now += 100;
        m->mapView_MouseMove(300, 400);
        QVERIFY(m->mapView_MouseDown(300, 400));
        m->mapView_MouseUp(300, 400);
        QCOMPARE(Global_variables::regions.size(), 1);

        // A rectangle dragged down and to the right: positive width, negative height.
        m->MapToolbar1->RectBtn->trigger();
        clock.now += 100;
        m->mapView_MouseMove(100, 100);
        QVERIFY(m->mapView_MouseDown(100, 100));
        m->mapView_MouseDrag(150, 150);
        m->mapView_MouseUp(150, 150);
        QCOMPARE(Global_variables::regions.size(), 2);
        auto* rect = dynamic_cast<RectangleShape*>(Global_variables::regions.last().get());
        // Dragging down lowers the latitude, hence the negative height.
        QVERIFY(rect && rect->width > 0 && rect->height < 0);

        // Browse: a click on the rectangle's outline selects it; Backspace deletes it.
        m->MapToolbar1->MoveBtn->trigger();
        clock.now += 100;
        // x 100 is the rectangle's left edge, and y 125 lies between its top at 100 and its bottom
        // at 150.
        m->mapView_MouseMove(100, 125);
        QVERIFY(m->mouseOverRegion);
        // In browse mode a press on a region's outline selects it instead of starting a pan, and
        // returns false.
        QVERIFY(!m->mapView_MouseDown(100, 125));
        QVERIFY(Global_variables::regions.last()->selected);
        QVERIFY(!Global_variables::regions.first()->selected);
        // Only the selected rectangle goes; the line stays.
        QTest::keyClick(m, Qt::Key_Backspace);
        QCOMPARE(Global_variables::regions.size(), 1);
        QVERIFY(dynamic_cast<LineShape*>(Global_variables::regions.first().get()));
    }

    void panningMovesTheCentreAndFetchesOnce()
    {
        f.add(QStringLiteral("GC1"), {}, 47.50, 8.20);
        f.showAll();
        mapWin* m = openMap();
        QTRY_COMPARE(server->requests.size(), 1);
        const double lat = m->view.Latitude, lon = m->view.Longitude;
        m->mapView_MouseMove(100, 100);
        QVERIFY(m->mapView_MouseDown(100, 100));
        m->mapView_MouseDrag(120, 110);
        m->mapView_MouseDrag(140, 130);
        m->mapView_MouseUp(140, 130);
        // The drag went 40 right and 30 down in all, so the centre moves 40/640 of rangeLon west
        // and 30/480 of rangeLat north: the map follows the mouse.
        QVERIFY(qAbs(m->view.Longitude - (lon - 40.0 / 640 * m->view.rangeLon)) < 1e-9);
        QVERIFY(qAbs(m->view.Latitude - (lat + 30.0 / 480 * m->view.rangeLat)) < 1e-9);
        // Only the release fetches: the intermediate drags send nothing, which the count after the
        // wait confirms.
        QTRY_COMPARE(server->requests.size(), 2);
        QTest::qWait(50);
        QCOMPARE(server->requests.size(), 2);
    }

    void cachesAcrossTheMeridianAndPanningRoundTheGlobe()
    {
        f.add(QStringLiteral("GC1"), {}, 10.00, 179.95);
        f.add(QStringLiteral("GC2"), {}, 10.00, -179.95);
        f.add(QStringLiteral("GC3"), {}, 10.01, 179.95);
        f.add(QStringLiteral("GC4"), {}, 10.01, -179.95);
        f.showAll();
        mapWin* m = openMap();
        // Four caches 0.1 apart across the meridian fit at level 11 and all land inside the
        // canvas, not on opposite edges.
        QCOMPARE(m->zoomSlider->value(), 11);
        for (const GeocacheRef& c : m->caches) {
            const int x = m->lontoX(c->longitude);
            QVERIFY2(x > 0 && x < 640, qPrintable(c->gccode + QStringLiteral(" at x ") + QString::number(x)));
        }
        QTRY_COMPARE(server->requests.size(), 1);

        // Dragging the map far to the left and down walks east over the
        // meridian and north past the top of the pictures: the centre stays
        // on the globe, and so does the request.
        for (int i = 0; i < 40; ++i) {
            // Each pass drags the map 580 pixels left and 450 down, 100 ticks after the last, so
            // no two presses pair up as a double-click.
            clock.now += 100;
            m->mapView_MouseMove(600, 20);
            QVERIFY(m->mapView_MouseDown(600, 20));
            m->mapView_MouseDrag(300, 470);
            m->mapView_MouseUp(20, 470);
        }
        QVERIFY2(m->view.Longitude >= -180 && m->view.Longitude < 180, qPrintable(QString::number(m->view.Longitude)));
        QVERIFY(m->view.Latitude <= 85.06);
        // The query of the current view must show up in a request line once the last fetch
        // arrives.
        const QByteArray query = m->requestAddress().section(QLatin1Char('?'), 1).toUtf8();
        QTRY_VERIFY(lastRequestLine().contains(query));
        const QByteArray line = lastRequestLine();
        // Takes the value between center= and the next ampersand and splits it into latitude and
        // longitude.
        const QList<QByteArray> centre = line.mid(line.indexOf("center=") + 7).split('&').first().split(',');
        QVERIFY(centre.at(0).toDouble() <= 85.06);
        QVERIFY2(centre.at(1).toDouble() >= -180 && centre.at(1).toDouble() < 180, line.constData());
    }

    // A rectangle drawn with the mouse round caches on both sides of the
    // 180th meridian, in a view that lies across it; "10 km" picked from the
    // Range pop-up; Show hands back all of them and nothing else.
    void rangeAcrossTheMeridian()
    {
        // System 2 makes Range index 8 the 10 km entry.
        Global_variables::measurementSystem = 2;
        f.add(QStringLiteral("GC1"), {}, 10.00, 179.90);
        f.add(QStringLiteral("GC2"), {}, 10.00, -179.90);
        f.add(QStringLiteral("GC3"), {}, 10.02, 179.93);
        f.add(QStringLiteral("GC4"), {}, 10.02, -179.93);
        // 0.26 degrees west and east of the rectangle, out of range.
        f.add(QStringLiteral("GC5"), {}, 10.01, 179.60);
        f.add(QStringLiteral("GC6"), {}, 10.01, -179.60);
        f.showAll();
        mapWin* m = openMap();
        // The fit centres the view within 0.05 degree of the meridian, on either side of it.
        QVERIFY(qAbs(qAbs(m->view.Longitude) - 180.0) < 0.05);
        QVERIFY(m->isVisible());

        // Drawn from the north-west corner (west of the meridian) to the
        // south-east one (east of it), away from every marker.
        m->MapToolbar1->RectBtn->trigger();
        // The rectangle runs from 179.86 to -179.86, which is 0.28 degrees across the meridian,
        // and from 10.05 down to 9.97.
        const QPoint from(m->lontoX(179.86), m->lattoY(10.05));
        const QPoint to(m->lontoX(-179.86), m->lattoY(9.97));
        QVERIFY2(from.x() > 0 && from.x() < to.x() && to.x() < m->mapView->width(),
                 qPrintable(QStringLiteral("%1 to %2").arg(from.x()).arg(to.x())));
        clock.now += 100;
        QTest::mouseMove(m->mapView, from);
        m->mapView_MouseMove(from.x(), from.y());  // the offscreen platform may not report the hover
        // The start is off every marker, so the press begins a rectangle.
        QVERIFY(!m->mouseOverCache);
        QTest::mousePress(m->mapView, Qt::LeftButton, {}, from);
        QTest::mouseMove(m->mapView, (from + to) / 2);
        QTest::mouseMove(m->mapView, to);
        QTest::mouseRelease(m->mapView, Qt::LeftButton, {}, to);
        QCOMPARE(Global_variables::regions.size(), 1);

        // "10 km" from the Range button's pop-up.
        auto* range = qobject_cast<QToolButton*>(m->MapToolbar1->widgetForAction(m->MapToolbar1->withinBtn));
        QVERIFY(range);
        bool picked = false;
        // The entry is picked from a timer while the Range pop-up is open. If no pop-up is up,
        // picked stays false and the wait below fails.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                if (a->text() == QLatin1String("10 km")) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    picked = true;
                    return;
                }
            }
            // With no 10 km entry, the pop-up is closed so the click can return.
            menu->close();
        });
        QTest::mouseClick(range, Qt::LeftButton);
        QTRY_VERIFY(picked);
        QTRY_COMPARE(Global_variables::map_distance, 8);

        QStringList inRange;
        for (const GeocacheRef& c : m->caches)
            if (c->visibleOnMap)
                inRange << c->gccode;
        // GC5 and GC6 lie 0.26 degrees outside the rectangle, farther than 10 km, so only GC1 to
        // GC4 are in range.
        QCOMPARE(inRange, (QStringList{"GC1", "GC2", "GC3", "GC4"}));

        auto* show = qobject_cast<QToolButton*>(m->MapToolbar1->widgetForAction(m->MapToolbar1->showBtn));
        QVERIFY(show);
        QTest::mouseClick(show, Qt::LeftButton);
        QStringList listed;
        for (int r = 0; r < f.w->listModel()->rows(); ++r)
            listed << f.w->cacheAtRow(r)->gccode;
        // The list is sorted because only the set of codes listed is checked.
        listed.sort();
        QCOMPARE(listed, (QStringList{"GC1", "GC2", "GC3", "GC4"}));
    }

    // A line that ends on a cache on the other side of the meridian ends at
    // the cache's marker, not a trip round the globe away.
    void lineEndsOnACacheAcrossTheMeridian()
    {
        f.add(QStringLiteral("GC1"), {}, 10.00, 179.95);
        f.add(QStringLiteral("GC2"), {}, 10.00, -179.95);
        f.showAll();
        mapWin* m = openMap();
        m->MapToolbar1->LineBtn->trigger();
        // Each way once: one of the two caches lies across the meridian from
        // the view's centre.
        for (int end = 0; end < 2; ++end) {
            // Pass 0 draws from cache 1 to cache 0, and pass 1 the other way.
            const GeocacheRef a = m->caches.at(1 - end), b = m->caches.at(end);
            // Starting 30 pixels below the marker keeps the start off the cache.
            const QPoint from(m->lontoX(a->longitude), m->lattoY(a->latitude) + 30);
            const QPoint to(m->lontoX(b->longitude) + 2, m->lattoY(b->latitude) - 2);
            // The 1000 ticks between passes keep their clicks from pairing up as a double-click.
            clock.now += 1000;
            m->mapView_MouseMove(from.x(), from.y());
            QVERIFY(!m->mouseOverCache);
            QTest::mousePress(m->mapView, Qt::LeftButton, {}, from);
            QTest::mouseMove(m->mapView, to);
            m->mapView_MouseMove(to.x(), to.y());  // the hover, as above
            QTest::mouseRelease(m->mapView, Qt::LeftButton, {}, to);
            // value() gives an empty pointer if the pass added no region, which the check below
            // catches.
            auto* line = dynamic_cast<LineShape*>(Global_variables::regions.value(end).get());
            QVERIFY(line);
            QCOMPARE(line->y2, b->latitude);
            // The ends lie under half a degree apart, so x2 is the copy of b's longitude nearest
            // the start, possibly beyond ±180; wrapping it gives b's stored longitude.
            QVERIFY2(qAbs(line->x2 - line->x1) < 0.5, qPrintable(QStringLiteral("%1 to %2").arg(line->x1).arg(line->x2)));
            QCOMPARE(MapView::wrapLongitude(line->x2), b->longitude);
        }
    }

    // A region keeps the degrees of the view it was drawn in; after panning
    // round the meridian it is still found under the mouse.
    void regionUnderTheMouseAcrossTheMeridian()
    {
        f.add(QStringLiteral("GC1"), {}, 10.00, 179.95);
        f.add(QStringLiteral("GC2"), {}, 10.00, -179.95);
        f.showAll();
        mapWin* m = openMap();
        // Drawn in a view centred at -180: its west edge lies at -180.03.
        m->view.Longitude = -180.0;
        auto r = std::make_shared<RectangleShape>();
        // nearestCopy picks the copy closest to the centre at -180, so 179.97 becomes -180.03 and
        // -179.97 stays, giving a width of 0.06.
        r->x = m->view.nearestCopy(179.97);
        r->y = 10.01;
        r->width = m->view.nearestCopy(-179.97) - r->x;
        r->height = -0.02;
        QVERIFY(r->x < -180.0 && r->width > 0 && r->width < 0.1);
        Global_variables::regions.append(r);
        // The same place seen from the east end of the globe.
        m->view.Longitude = 179.999;
        m->updateView();
        // A point on the rectangle's west edge, at a latitude between its top at 10.01 and its
        // bottom at 9.99.
        const QPoint onOutline(m->lontoX(r->x), m->lattoY(10.0));
        m->mapView_MouseMove(onOutline.x(), onOutline.y());
        QCOMPARE(m->mouseOverRegion, std::static_pointer_cast<Shape>(r));
    }

    void regionMenuCommands()
    {
        f.showAll();
        mapWin* m = openMap();
        auto a = std::make_shared<LineShape>();
        auto b = std::make_shared<RectangleShape>();
        Global_variables::regions << a << b;
        // With the map as active window, the menu bar sends its commands to the map.
        QApplication::setActiveWindow(m);
        MenuBar1& bar = MenuBar1::instance();
        QCOMPARE(bar.frontWindow(), m);
        bar.updateMenus();
        // Clear is disabled while no region is selected.
        QVERIFY(!bar.item(QStringLiteral("EditClear"))->isEnabled());
        QVERIFY(bar.choose(QStringLiteral("EditSelectAll")));
        QVERIFY(a->selected && b->selected);
        bar.updateMenus();
        QVERIFY(bar.item(QStringLiteral("EditClear"))->isEnabled());
        QVERIFY(bar.choose(QStringLiteral("EditClear")));
        QVERIFY(Global_variables::regions.isEmpty());
        // Forward delete deletes nothing.
        Global_variables::regions << a;
        a->selected = true;
        QTest::keyClick(m, Qt::Key_Delete);
        QCOMPARE(Global_variables::regions.size(), 1);
        QPointer<mapWin> guard(m);
        QVERIFY(bar.choose(QStringLiteral("FileClose")));
        QTRY_VERIFY(!guard);
        QCOMPARE(Global_variables::regions.size(), 1);  // the regions outlive the window
    }

    void doubleClickZoomsTowardsThePoint()
    {
        f.add(QStringLiteral("GC1"), {}, 47.5, 8.2);
        f.add(QStringLiteral("GC2"), {}, 47.5, 8.3);
        f.showAll();
        mapWin* m = openMap();
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(m->zoomSlider->value(), 11);
        // The degrees under pixel (500, 100) before the zoom, where the centre should land
        // afterwards.
        const double lon = m->xtoLon(500), lat = m->ytoLat(100);
        m->mapView_MouseMove(500, 100);
        QVERIFY(m->mapView_MouseDown(500, 100));  // a pan start
        m->mapView_MouseUp(500, 100);
        clock.now += 21;  // 21 ticks count, the clock stands still in the animation
        // A second press within 21 ticks is a double-click: it zooms one level to 12, centres on
        // the clicked point, returns false and clears lastClicked.
        QVERIFY(!m->mapView_MouseDown(500, 100));
        QCOMPARE(m->zoomSlider->value(), 12);
        QVERIFY(qAbs(m->view.Longitude - lon) < 1e-9);
        QVERIFY(qAbs(m->view.Latitude - lat) < 1e-9);
        QVERIFY(!m->lastClicked);
        QTRY_COMPARE(server->requests.size(), 2);
        // 22 ticks apart: two single presses.
        clock.now += 100;
        QVERIFY(m->mapView_MouseDown(300, 300));
        m->mapView_MouseUp(300, 300);
        clock.now += 22;
        QVERIFY(m->mapView_MouseDown(300, 300));
        m->mapView_MouseUp(300, 300);
        // Neither press zoomed, so 22 ticks fall outside the double-click window.
        QCOMPARE(m->zoomSlider->value(), 12);
    }

    // The first double-click after the start counts, whatever tick the
    // clock shows at its first use.
    void firstDoubleClickZooms_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::newRow("clock at 0") << qint64(0);
        QTest::newRow("clock running") << qint64(123456);
    }
    void firstDoubleClickZooms()
    {
        QFETCH(qint64, start);
        f.add(QStringLiteral("GC1"), {}, 47.5, 8.2);
        f.add(QStringLiteral("GC2"), {}, 47.5, 8.3);
        f.showAll();
        mapWin* m = openMap();
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(m->zoomSlider->value(), 11);
        // The two clicks are 10 ticks apart whether the clock starts at 0 or far later, and either
        // way they must zoom to 12.
        clock.now = start;
        QTest::mouseClick(m->mapView, Qt::LeftButton, {}, QPoint(320, 240));
        clock.now += 10;
        QTest::mouseClick(m->mapView, Qt::LeftButton, {}, QPoint(320, 240));
        QCOMPARE(m->zoomSlider->value(), 12);
    }

    void activationBeforeLoadDoesNothing()
    {
        f.add(QStringLiteral("GC1"), {}, 47.5, 8.2);
        f.showAll();
        // instance() creates the window without loading it, unlike Show Map.
        mapWin* m = mapWin::instance();
        QVERIFY(!m->isLoaded);
        // Activating a window that was never loaded gathers no caches and sends no request.
        m->Event_Activate();
        QVERIFY(m->caches.isEmpty());
        QCOMPARE(server->requests.size(), 0);
    }

    void commandKeyGivesTheBrowseCursor()
    {
        f.showAll();
        mapWin* m = openMap();
        m->MapToolbar1->LineBtn->trigger();
        m->mapView_MouseMove(10, 10);
        // The line tool shows the size-all cursor. The timer reads the modifier hook, and with
        // Control held it switches to the browse tool's open hand.
        QCOMPARE(m->mapView->cursor().shape(), Qt::SizeAllCursor);
        mapWin::keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
        m->Timer1_Action();
        QCOMPARE(m->mapView->cursor().shape(), Qt::OpenHandCursor);
    }

    void theKeyIsNeverLogged()
    {
        // The list is static because a lambda used as a QtMessageHandler cannot capture.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
        // A service that refuses the connection, then one that answers junk.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // A port that was listening and is now closed, so connecting to it is refused.
        const QByteArray refused = "127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        qputenv("TRAILVAULT_MAP_SERVICE", refused);
        f.showAll();
        mapWin* m = openMap();
        bool failed = false;
        // Waits for the refused request to fail before pointing the service at the real server.
        connect(m->httpImage1, &HttpClient::requestFailed, this, [&failed] { failed = true; });
        QTRY_VERIFY(failed);
        qputenv("TRAILVAULT_MAP_SERVICE", server->host().toUtf8());
        // These bytes do not decode as a picture, so the failure path runs a second time.
        server->responder = [](const QByteArray&) { return reply("junk", "image/png"); };
        m->update();
        QTRY_COMPARE(server->requests.size(), 1);
        QTest::qWait(50);
        qInstallMessageHandler(old);
        // No message logged for either failure may contain the key.
        for (const QString& text : messages)
            QVERIFY2(!text.contains(QStringLiteral("test-key_1")), qPrintable(text));
        QCOMPARE(m->map.pixelColor(5, 5), QColor(200, 200, 200));  // the grey of the opening stays
    }

    void closingDropsTheRequestInFlight()
    {
        // The server keeps requests unanswered until release is called.
        server->hold = true;
        f.showAll();
        mapWin* m = openMap();
        QTRY_COMPARE(server->heldCount(), 1);
        QPointer<mapWin> guard(m);
        m->close();
        // The window is deleted on close while its request is still held.
        QTRY_VERIFY(!guard);
        // Answering the request after the window is gone must not bring a window back.
        server->release(1);
        QTest::qWait(50);
        QVERIFY(!mapWin::existing());
        // A new window starts afresh in the browse tool.
        f.w->showMap();
        QVERIFY(mapWin::existing());
        QCOMPARE(mapWin::existing()->theTool, 0);
    }
};

TV_TEST(MapWindowTest)
#include "tst_mapwindow.moc"
