/*
 * Checks which key chords delete regions in the map window. Each row opens the map through the
 * fixture's main window and fills the shared region list with an unselected line followed by a
 * selected rectangle. It then sends one chord to the window's focused widget and counts what is
 * left, so only plain Backspace may remove the rectangle.
 */
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "lists/KeyChords.h"
#include "lists/WindowFixture.h"
#include "map/MapTestServer.h"
#include "map/mapWin.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

// The map window's keys, as the window system brings them to it: Backspace
// deletes the selected regions; a Ctrl chord whose text is the backspace
// character (Ctrl+H) deletes nothing.
class MapKeysTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    std::unique_ptr<MapTestServer> server;
    std::unique_ptr<ServiceScope> service;

private slots:
    void init()
    {
        server = std::make_unique<MapTestServer>();
        QVERIFY(server->listen());
        // Every request to the local map service gets a 404, so no map picture arrives while keys
        // are tested.
        server->responder = [](const QByteArray&) { return QByteArray("HTTP/1.0 404 X\r\n\r\n"); };
        // The scope points the map service setting at the local server for the length of the test;
        // cleanup drops it after the fixture stops.
        service = std::make_unique<ServiceScope>(LocalServices::kMapService, server->host().toUtf8());
        f.start();
    }
    void cleanup()
    {
        f.stop();
        service.reset();
        server.reset();
    }

    void deleteKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << false;
        QTest::newRow("forward Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << false;
    }
    void deleteKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, deletes);
        f.w->showMap();
        mapWin* m = mapWin::existing();
        QVERIFY(m);
        auto line = std::make_shared<LineShape>();
        auto rect = std::make_shared<RectangleShape>();
        rect->selected = true;
        Global_variables::regions = {line, rect};

        // Keys go to the widget holding focus inside the map window, or to the window itself when
        // no child has focus.
        QWidget* focus = m->focusWidget() ? m->focusWidget() : m;
        KeyChords::press(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // One region is left after a deleting chord and two otherwise, and in both cases the
        // unselected line stays first.
        QCOMPARE(Global_variables::regions.size(), deletes ? 1 : 2);
        QCOMPARE(Global_variables::regions.first(), line);
    }
};

TV_TEST(MapKeysTest)
#include "tst_mapkeys.moc"
