/*
 * Checks the main window's width and layout as DisclosureTriangle1 hides or shows the details
 * panel and DisclosureTriangle2 the hint area. A ShellFixture is set up before and torn down after
 * each test, and globals in Global_variables are preset before launch to choose the starting
 * state. Shape gathers window width, minimum width, list width, panel x and StaticText10's width,
 * so a shown window can be compared as a whole after repeated hiding and showing. Tests that need
 * a wide screen skip unless the offscreen platform runs with the test screen file.
 */
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace gv = Global_variables;

// The details panel is hidden by cutting the window off at the panel's left
// edge and shown by widening it again; nothing else moves.
class DetailsPaneTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    struct Shape {
        int width, minWidth, listWidth, panelX, statusWidth;
        bool operator==(const Shape& o) const
        {
            return width == o.width && minWidth == o.minWidth && listWidth == o.listWidth && panelX == o.panelX &&
                   statusWidth == o.statusWidth;
        }
    };
    static Shape shapeOf(MainWindow* w)
    {
        return {w->width(), w->MinWidth(), w->Listbox1->width(), w->StaticText13->x(), w->StaticText10->width()};
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void firstStartHidesPanelAndHint()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        // On first start the triangle's true value means the panel is hidden: the window is 680
        // wide with a 640 minimum, and the hint view is hidden.
        QCOMPARE(w->DisclosureTriangle1->value(), true);
        QCOMPARE(w->width(), 680);
        QCOMPARE(w->MinWidth(), 640);
        QCOMPARE(w->DisclosureTriangle2->value(), false);
        QVERIFY(!w->HintView->isVisibleTo(w));
        QCOMPARE(w->DescriptionInfo->height() - w->centralWidget()->height(), 163 + 77 - 466);
    }

    void hideAndShowReturnToTheSameWidths()
    {
        gv::moreInfoVisible = true;
        f.launch();
        MainWindow* w = MainWindow::existing();
        // Shown from launch the window is 991 wide; after a hide and show it comes back at 992,
        // and later cycles keep 992.
        QTRY_COMPARE(w->width(), 991);
        const int listWidth = w->Listbox1->width();
        const int panelX = w->StaticText13->x();

        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        QVERIFY(!gv::moreInfoVisible);
        QTRY_COMPARE(w->width(), 680);
        QCOMPARE(w->MinWidth(), 640);
        QCOMPARE(w->Listbox1->width(), listWidth);
        QCOMPARE(w->StaticText13->x(), panelX);  // the panel lies beyond the edge, unmoved
        QCOMPARE(w->StaticText10->width(), 680);

        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        QVERIFY(gv::moreInfoVisible);
        QTRY_COMPARE(w->width(), 992);
        QCOMPARE(w->MinWidth(), 950);
        QCOMPARE(w->Listbox1->width(), listWidth);
        QCOMPARE(w->StaticText13->x(), panelX);
        const Shape shown = shapeOf(w);

        for (int i = 0; i < 2; ++i) {
            w->DisclosureTriangle1->setValue(true);
            QTRY_COMPARE(w->width(), 680);
            w->DisclosureTriangle1->setValue(false);
            QTRY_COMPARE(w->width(), 992);
            QVERIFY(shapeOf(w) == shown);
        }

        // The locks are back: a wider window widens the list and moves the panel.
        w->resize(w->width() + 100, w->height());
        QTRY_COMPARE(w->width(), 1092);
        QCOMPARE(w->Listbox1->width(), listWidth + 100);
        QCOMPARE(w->StaticText13->x(), panelX + 100);
        // The new width is also saved in gv::mainWindowWidth.
        QCOMPARE(gv::mainWindowWidth, 1092);
    }

    // Needs a screen wider than the window's minimum; the offscreen platform's
    // default screen is 800 wide. Run with
    // QT_QPA_PLATFORM=offscreen:configfile=tests/common/screen.json (ctest sets it)
    void maximizedWindowKeepsItsSize()
    {
        if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1000)
            QSKIP("the screen is narrower than the window's minimum width");
        gv::moreInfoVisible = true;
        f.launch();
        MainWindow* w = MainWindow::existing();
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        QVERIFY(gv::isMaximized);
        // A short wait lets the maximized layout settle before widths are read.
        QTest::qWait(50);
        const int width = w->width();
        const int listWidth = w->Listbox1->width();
        const int panelX = w->StaticText13->x();

        w->DisclosureTriangle1->setValue(true);  // hide: the list takes the panel's room
        QCOMPARE(w->width(), width);
        // Hidden while maximized, the window keeps its width and the list takes 310 more, putting
        // the panel at or past the right edge.
        QCOMPARE(w->Listbox1->width(), listWidth + 310);
        QVERIFY(w->StaticText13->x() >= width);
        w->DisclosureTriangle1->setValue(false);  // show again
        QCOMPARE(w->width(), width);
        QCOMPARE(w->Listbox1->width(), listWidth);
        QCOMPARE(w->StaticText13->x(), panelX);

        w->showNormal();
        QTRY_VERIFY(!w->isMaximized());
        QVERIFY(!gv::isMaximized);
    }

    // Shown, the panel keeps the window within the screen's room: the window
    // moves left as far as it must, then the list gives up what is missing.
    void shownPanelStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("hiddenWidth");  // the window's with its frame, the panel hidden
        QTest::addColumn<int>("shownLeft");
        QTest::addColumn<int>("listGivesUp");
        QTest::newRow("near the right edge") << 700 << 680 << 408 << 0;
        QTest::newRow("screen-wide") << 0 << 1089 << 0 << 1;
        QTest::newRow("wider than the screen with the panel") << 50 << 1300 << 0 << 212;
    }
    void shownPanelStaysOnTheScreen()
    {
        QFETCH(int, left);
        QFETCH(int, hiddenWidth);
        QFETCH(int, shownLeft);
        QFETCH(int, listGivesUp);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        if (room.width() != 1400)
            QSKIP("needs the 1400 pixels wide screen of tests/common/screen.json");
        f.launch();
        MainWindow* w = MainWindow::existing();
        w->move(left, 20);
        // resize takes the inner width, so the frame's extra width is subtracted to reach
        // hiddenWidth with the frame.
        w->resize(hiddenWidth - (w->frameGeometry().width() - w->width()), w->height());
        QTRY_COMPARE(w->frameGeometry().width(), hiddenWidth);
        const int listWidth = w->Listbox1->width();

        QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);
        QVERIFY(gv::moreInfoVisible);
        QVERIFY(f.notifier.messages.isEmpty());
        QTRY_VERIFY2(room.contains(w->frameGeometry()),
                     qPrintable(QStringLiteral("%1 wide at %2").arg(w->frameGeometry().width()).arg(w->x())));
        QCOMPARE(w->x(), shownLeft);
        QCOMPARE(w->Listbox1->width(), listWidth - listGivesUp);
        // The whole panel lies inside the window.
        for (QWidget* part : {static_cast<QWidget*>(w->StaticText13), static_cast<QWidget*>(w->DescriptionInfo)})
            QVERIFY(w->centralWidget()->rect().contains(part->geometry()));
        // The central widget still meets the minimum width after the list gave up room.
        QVERIFY(w->MinWidth() <= w->centralWidget()->width());

        // Hidden and shown again, it stays there.
        const QRect shown = w->frameGeometry();
        QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);
        QVERIFY(!gv::moreInfoVisible);
        QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);
        // Showing again returns to the same frame, with no further move or shrink.
        QTRY_COMPARE(w->frameGeometry(), shown);
        QCOMPARE(w->Listbox1->width(), listWidth - listGivesUp);
    }

    void hintTriangleMovesTheHintArea()
    {
        gv::moreInfoVisible = true;
        gv::hintVisible = true;
        f.launch();
        MainWindow* w = MainWindow::existing();
        const int descriptionHeight = w->DescriptionInfo->height();
        const int triangleY = w->DisclosureTriangle2->y();
        QVERIFY(w->HintView->isVisibleTo(w));
        w->DisclosureTriangle2->setValue(false);
        QVERIFY(!gv::hintVisible);
        QVERIFY(!w->HintView->isVisibleTo(w));
        // Hiding the hint hands its 77 pixels to the description, and the triangle moves down by
        // the same amount.
        QCOMPARE(w->DescriptionInfo->height(), descriptionHeight + 77);
        QCOMPARE(w->DisclosureTriangle2->y(), triangleY + 77);
        w->DisclosureTriangle2->setValue(true);
        QVERIFY(gv::hintVisible);
        QCOMPARE(w->DescriptionInfo->height(), descriptionHeight);
        QCOMPARE(w->DisclosureTriangle2->y(), triangleY);
    }

    void savedGeometryIsAppliedValueByValue()
    {
        // A saved width of 0 is not applied while the saved height of 620 is; with the panel shown
        // the width is 991.
        gv::mainWindowWidth = 0;
        gv::mainWindowHeight = 620;
        gv::moreInfoVisible = true;
        f.launch();
        MainWindow* w = MainWindow::existing();
        QCOMPARE(w->height(), 620);
        QCOMPARE(w->width(), 991);
    }
};

TV_TEST(DetailsPaneTest)
#include "tst_detailspane.moc"
