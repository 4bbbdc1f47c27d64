#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"
#include "smallscreen/SmallScreens.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace gv = Global_variables;
using namespace SmallScreens;

// Where a window was when it was first shown: a place fixed only after it
// is on the screen has been seen in the wrong one.
class FirstShowProbe : public QObject {
public:
    FirstShowProbe() { qApp->installEventFilter(this); }
    ~FirstShowProbe() override { qApp->removeEventFilter(this); }
    QRect frame;
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !shown && qobject_cast<MainWindow*>(watched)) {
            frame = static_cast<QWidget*>(watched)->frameGeometry();
            shown = true;
        }
        return false;
    }
};

// Small screens scaled to 125 and 150 %, as on many laptops (the screen
// files here; ctest runs this area on each). The main window must open
// within the screen's room, in its device pixels too, with every toolbar
// button and the panel's triangle in sight. The details panel shows beside
// the list wherever the list, giving up width, leaves room for it, with the
// Name and GC Code columns whole and the filters clear of the panel;
// otherwise it stays hidden and the user is told why and what to do.
class SmallScreenTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    // A maximized window: the screen's room, give or take the pixel that
    // rounding to the screen's device pixels and back can cost.
    static bool fills(const QRect& frame, const QRect& room)
    {
        return qAbs(frame.left() - room.left()) <= 1 && qAbs(frame.top() - room.top()) <= 1
            && qAbs(frame.right() - room.right()) <= 1 && qAbs(frame.bottom() - room.bottom()) <= 1;
    }

    // The one test screen with no room for the panel beside the list.
    static bool holdsPanel(int screen) { return specs().value(screen).name != QLatin1String("XGA at 150 %"); }

    static void launchOn(int screen, bool maximized = false)
    {
        const QPoint corner = screenNo(screen)->geometry().topLeft();
        gv::mainWindowLeft = corner.x() + 1;
        gv::mainWindowTop = corner.y() + 1;
        start(maximized);
    }
    static void start(bool maximized)
    {
        ShellFixture::launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        if (maximized) {
            w->showMaximized();
            QTRY_VERIFY(w->isMaximized());
        }
    }

    // The panel wholly in the window, the filters and the triangle clear of
    // it and of each other, the list's Name and GC Code columns whole and
    // every other column within reach.
    static void verifyPanelShown(MainWindow* w)
    {
        QCOMPARE(w->DisclosureTriangle1->value(), false);
        QVERIFY(gv::moreInfoVisible);
        const QRect form = w->centralWidget()->rect();
        for (QWidget* part : {static_cast<QWidget*>(w->StaticText9), static_cast<QWidget*>(w->StaticText13),
                              static_cast<QWidget*>(w->StaticText14), static_cast<QWidget*>(w->StaticText15),
                              static_cast<QWidget*>(w->DescriptionInfo)})
            QVERIFY2(form.contains(part->geometry()), qPrintable(part->objectName() + QLatin1Char(' ')
                                                                 + describe(part->geometry()) + QStringLiteral(" in ")
                                                                 + describe(form)));
        const int panelLeft = w->Separator1->x();
        QVERIFY(w->DisclosureTriangle1->geometry().right() < panelLeft);
        for (QWidget* filter : {static_cast<QWidget*>(w->SearchField), static_cast<QWidget*>(w->foundPopup),
                                static_cast<QWidget*>(w->currentLocationField), static_cast<QWidget*>(w->StaticText11),
                                static_cast<QWidget*>(w->distancePopup), static_cast<QWidget*>(w->StaticText17),
                                static_cast<QWidget*>(w->directionPopup)}) {
            const QRect r = filter->geometry();
            QVERIFY2(r.right() < panelLeft && !r.intersects(w->DisclosureTriangle1->geometry()),
                     qPrintable(filter->objectName() + QLatin1Char(' ') + describe(r)));
        }
        QVERIFY(w->currentLocationField->geometry().right() < w->StaticText11->x());
        QVERIFY(w->StaticText11->geometry().right() < w->distancePopup->x());
        QVERIFY(w->distancePopup->geometry().right() < w->StaticText17->x());
        QVERIFY(w->StaticText17->geometry().right() <= w->directionPopup->x());
        QVERIFY(w->currentLocationField->width() >= 60);

        CacheListView* list = w->Listbox1;
        const int codeEnd = list->columnViewportPosition(CacheListModel::CodeColumn)
            + list->columnWidth(CacheListModel::CodeColumn);
        QVERIFY2(codeEnd <= list->viewport()->width(),
                 qPrintable(QStringLiteral("GC Code ends at %1 of %2").arg(codeEnd).arg(list->viewport()->width())));
        QVERIFY2(list->columnWidth(CacheListModel::NameColumn) >= 100,
                 qPrintable(QString::number(list->columnWidth(CacheListModel::NameColumn))));
        verifyEveryColumnReachable(list);
    }

    // Every column of the list within the user's reach: where the list has
    // no room for all of them, its scroll bar, clicked at its far end until
    // it goes no further, brings the last one wholly into view.
    static void verifyEveryColumnReachable(CacheListView* list)
    {
        const int last = CacheListModel::TerrainColumn;
        const auto lastEnd = [list, last] { return list->columnViewportPosition(last) + list->columnWidth(last); };
        QScrollBar* bar = list->horizontalScrollBar();
        if (lastEnd() > list->viewport()->width()) {
            QVERIFY2(bar->isVisible(), qPrintable(QStringLiteral("Terrain ends at %1 of %2, and no scroll bar")
                                                      .arg(lastEnd())
                                                      .arg(list->viewport()->width())));
            for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i)
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
        }
        QVERIFY2(lastEnd() <= list->viewport()->width() && list->columnViewportPosition(last) >= 0,
                 qPrintable(QStringLiteral("Terrain at %1, %2 wide, in %3")
                                .arg(list->columnViewportPosition(last))
                                .arg(list->columnWidth(last))
                                .arg(list->viewport()->width())));
        bar->setValue(bar->minimum());
    }

private slots:
    void initTestCase()
    {
        if (specs().size() < 2 || screenNo(0)->availableGeometry().width() >= 950)
            QSKIP("needs the small screens of a screen file here");
    }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void opensWithinTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QRect>("saved");  // left, top, width, height from the screen's corner; 0 for none
        QTest::addColumn<bool>("maximized");
        for (int i = 0; i < specs().size(); ++i) {
            const QString name = specs().at(i).name + QStringLiteral(": ");
            const QSize room = screenNo(i)->availableGeometry().size();
            if (i == 0) {
                QTest::newRow(qPrintable(name + QStringLiteral("first start"))) << i << false << QRect() << false;
                QTest::newRow(qPrintable(name + QStringLiteral("maximized, panel shown")))
                    << i << true << QRect() << true;
            }
            QTest::newRow(qPrintable(name + QStringLiteral("panel shown"))) << i << true << QRect(1, 1, 0, 0) << false;
            QTest::newRow(qPrintable(name + QStringLiteral("saved on a larger screen")))
                << i << true << QRect(40, 30, 1488, 1000) << false;
            QTest::newRow(qPrintable(name + QStringLiteral("saved past the right edge")))
                << i << false << QRect(room.width() - 150, 300, 680, 500) << false;
            QTest::newRow(qPrintable(name + QStringLiteral("screen-wide")))
                << i << false << QRect(1, 1, room.width(), room.height()) << false;
        }
    }
    void opensWithinTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(bool, panelShown);
        QFETCH(QRect, saved);
        QFETCH(bool, maximized);
        const QPoint corner = screenNo(screen)->geometry().topLeft();
        gv::moreInfoVisible = panelShown;
        gv::isMaximized = maximized;
        gv::mainWindowLeft = saved == QRect() ? 0 : corner.x() + saved.x();
        gv::mainWindowTop = saved == QRect() ? 0 : corner.y() + saved.y();
        gv::mainWindowWidth = saved.width();
        gv::mainWindowHeight = saved.height();
        FirstShowProbe probe;
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());

        // Fitted before it was shown, and still there; maximized, the
        // window system gives it the screen's room.
        const QRect room = screenNo(screen)->availableGeometry();
        if (maximized) {
            QTRY_VERIFY2(fills(w->frameGeometry(), room), qPrintable(describe(w->frameGeometry())));
        } else {
            QVERIFY(probe.shown);
            verifyWithin(probe.frame, screen);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(w->frameGeometry(), probe.frame);
        }
        QVERIFY(w->minimumSizeHint().width() <= room.width());
        QVERIFY(w->minimumSize().width() <= room.width());
        QVERIFY(w->minimumSize().height() <= room.height());

        // The panel as saved where it fits beside the list; else hidden,
        // with its triangle within the window to show it.
        if (panelShown && holdsPanel(screen)) {
            verifyPanelShown(w);
        } else {
            QCOMPARE(w->DisclosureTriangle1->value(), true);
            QVERIFY(!gv::moreInfoVisible);
        }
        QVERIFY(w->DisclosureTriangle1->isVisible());
        QVERIFY(w->centralWidget()->rect().contains(w->DisclosureTriangle1->geometry()));
        QVERIFY(f.notifier.messages.isEmpty());

        // Every toolbar button, the GPS ones at the far end too.
        MainToolbar* bar = w->myMainToolbar;
        for (QAction* button : {bar->importbtn, bar->gpsGetbtn, bar->gpsSendbtn}) {
            QWidget* b = bar->widgetForAction(button);
            QVERIFY2(b && b->isVisible(), qPrintable(button->text()));
            QVERIFY2(w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())), qPrintable(button->text()));
        }
    }

    // The panel asked for on a screen too narrow for the usual layout: the
    // list gives up width and the panel shows, within the screen; hidden
    // again, the window has its usual filter bar back. Where even that
    // does not fit, the panel stays hidden, the window as it was, and one
    // message says why and what the user can do.
    void showingThePanel_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("byMenu");  // More Info; else the triangle clicked
        for (int i = 0; i < specs().size(); ++i) {
            const QString name = specs().at(i).name + QStringLiteral(": ");
            QTest::newRow(qPrintable(name + QStringLiteral("triangle clicked"))) << i << false << false;
            QTest::newRow(qPrintable(name + QStringLiteral("maximized, triangle clicked"))) << i << true << false;
        }
        QTest::newRow("More Info") << 0 << false << true;
    }
    void showingThePanel()
    {
        QFETCH(int, screen);
        QFETCH(bool, maximized);
        QFETCH(bool, byMenu);
        launchOn(screen, maximized);
        MainWindow* w = MainWindow::existing();
        const QRect room = screenNo(screen)->availableGeometry();
        if (maximized)
            QTRY_VERIFY2(fills(w->frameGeometry(), room), qPrintable(describe(w->frameGeometry())));
        const QRect before = w->frameGeometry();
        const int listWidth = w->Listbox1->width();
        const QRect locationField = w->currentLocationField->geometry();
        const QRect directionPopup = w->directionPopup->geometry();

        if (byMenu)
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        else
            QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);

        if (!holdsPanel(screen)) {
            QCOMPARE(w->DisclosureTriangle1->value(), true);
            QVERIFY(!gv::moreInfoVisible);
            QCOMPARE(f.notifier.messages,
                     QStringList(QStringLiteral("The screen is too narrow to show the cache information beside the "
                                                "list. A wider screen, or a smaller scale for the screen in the "
                                                "system's display settings, makes room for it.")));
            QCOMPARE(f.notifier.beeps, 1);
            QCOMPARE(w->frameGeometry(), before);
            QCOMPARE(w->Listbox1->width(), listWidth);
            return;
        }
        QVERIFY(f.notifier.messages.isEmpty());
        if (maximized)
            QCOMPARE(w->frameGeometry(), before);
        else
            verifyWithin(w->frameGeometry(), screen);
        verifyPanelShown(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(w->Listbox1->width() < listWidth);
        QVERIFY(w->MinWidth() <= w->centralWidget()->width());

        // Hidden again: the filter bar as it was before, and the window as
        // wide as it was, its list too.
        QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);
        QCOMPARE(w->DisclosureTriangle1->value(), true);
        QCOMPARE(w->currentLocationField->geometry(), locationField);
        QCOMPARE(w->directionPopup->geometry(), directionPopup);
        QCOMPARE(w->frameGeometry().width(), before.width());
        QCOMPARE(w->Listbox1->width(), listWidth);
        if (!maximized)
            verifyWithin(w->frameGeometry(), screen);
    }
};

TV_TEST(SmallScreenTest)
#include "tst_smallscreen.moc"
