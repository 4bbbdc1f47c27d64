#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace gv = Global_variables;

// A 1280 by 800 screen scaled to 150 % (144 dpi), as on many laptops: the
// main window must open within the screen's room, with every toolbar button
// and the panel's triangle in sight.
class SmallScreenTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    static QRect room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void initTestCase()
    {
        // ctest runs this area on its own screen (screen.json here).
        if (room().width() >= 950)
            QSKIP("the screen leaves room for the details panel");
    }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void opensWithinTheScreen_data()
    {
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QRect>("saved");  // left, top, width, height; 0 for none
        QTest::newRow("first start") << false << QRect();
        QTest::newRow("panel shown") << true << QRect();
        QTest::newRow("saved on a larger screen") << true << QRect(40, 30, 1488, 1000);
        QTest::newRow("saved past the right edge") << false << QRect(700, 300, 680, 500);
    }
    void opensWithinTheScreen()
    {
        QFETCH(bool, panelShown);
        QFETCH(QRect, saved);
        gv::moreInfoVisible = panelShown;
        gv::mainWindowLeft = saved.x();
        gv::mainWindowTop = saved.y();
        gv::mainWindowWidth = saved.width();
        gv::mainWindowHeight = saved.height();
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());

        QVERIFY2(room().contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 in %5x%6")
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())
                                .arg(room().width())
                                .arg(room().height())));
        QVERIFY(w->minimumSizeHint().width() <= room().width());
        QVERIFY(w->minimumSize().width() <= room().width());
        QVERIFY(w->minimumSize().height() <= room().height());

        // The panel cannot fit beside the list: it is hidden, its triangle
        // stays within the window to show it.
        QCOMPARE(w->DisclosureTriangle1->value(), true);
        QVERIFY(!gv::moreInfoVisible);
        QVERIFY(w->DisclosureTriangle1->isVisible());
        QVERIFY(w->centralWidget()->rect().contains(w->DisclosureTriangle1->geometry()));

        // Every toolbar button, the GPS ones at the far end too.
        MainToolbar* bar = w->myMainToolbar;
        for (QAction* button : {bar->importbtn, bar->gpsGetbtn, bar->gpsSendbtn}) {
            QWidget* b = bar->widgetForAction(button);
            QVERIFY2(b && b->isVisible(), qPrintable(button->text()));
            QVERIFY2(w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())), qPrintable(button->text()));
        }

        // Shown all the same, the panel keeps the window's left edge on the screen.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        QCOMPARE(w->DisclosureTriangle1->value(), false);
        QVERIFY(w->x() >= room().left());
        QVERIFY(w->x() + w->width() <= room().right() + 1 || w->x() == room().left());
    }
};

TV_TEST(SmallScreenTest)
#include "tst_smallscreen.moc"
