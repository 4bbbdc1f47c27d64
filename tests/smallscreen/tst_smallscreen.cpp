#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace gv = Global_variables;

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

// Small screens scaled to 150 % (144 dpi), as on many laptops: a 1280 by 800
// screen and a 1366 by 768 one beside it (screen.json here; ctest runs this
// area on them). The main window must open within the screen's room, in its
// device pixels too, with every toolbar button and the panel's triangle in
// sight; the details panel, which cannot fit beside the list there, stays
// hidden and the user is told why.
class SmallScreenTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    static QScreen* screenNo(int i) { return QGuiApplication::screens().value(i); }
    // The screens' sizes in device pixels, as screen.json gives them.
    static QSize deviceSize(int i) { return i == 0 ? QSize(1280, 800) : QSize(1366, 768); }

    // A place in logical pixels as the screen's device pixels hold it: Qt
    // rounds the place and the size each by itself.
    static QRect inDevicePixels(const QRect& r, const QScreen* screen)
    {
        const double scale = screen->devicePixelRatio();
        const QPoint origin = screen->geometry().topLeft();
        const QPoint at = r.topLeft() - origin;
        return QRect(origin + QPoint(qRound(at.x() * scale), qRound(at.y() * scale)),
                     QSize(qRound(r.width() * scale), qRound(r.height() * scale)));
    }

    static QString describe(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    static void verifyWithin(const QRect& frame, int screen)
    {
        const QScreen* s = screenNo(screen);
        const QRect room = s->availableGeometry();
        QVERIFY2(room.contains(frame), qPrintable(describe(frame) + QStringLiteral(" in ") + describe(room)));
        const QRect device = inDevicePixels(frame, s);
        const QRect screenDevice(s->geometry().topLeft(), deviceSize(screen));
        QVERIFY2(screenDevice.contains(device),
                 qPrintable(QStringLiteral("device pixels ") + describe(device) + QStringLiteral(" in ") +
                            describe(screenDevice)));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::screens().size() < 2 || screenNo(0)->availableGeometry().width() >= 950)
            QSKIP("needs the small screens of screen.json here");
    }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void opensWithinTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QRect>("saved");  // left, top, width, height from the screen's corner; 0 for none
        QTest::newRow("first start") << 0 << false << QRect();
        QTest::newRow("panel shown") << 0 << true << QRect();
        QTest::newRow("saved on a larger screen") << 0 << true << QRect(40, 30, 1488, 1000);
        QTest::newRow("saved past the right edge") << 0 << false << QRect(700, 300, 680, 500);
        QTest::newRow("1366 by 768, saved on a larger screen") << 1 << true << QRect(40, 30, 1488, 1000);
        QTest::newRow("1366 by 768, screen-wide") << 1 << false << QRect(1, 1, 911, 512);
    }
    void opensWithinTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(bool, panelShown);
        QFETCH(QRect, saved);
        const QPoint corner = screenNo(screen)->geometry().topLeft();
        gv::moreInfoVisible = panelShown;
        gv::mainWindowLeft = saved.isNull() ? 0 : corner.x() + saved.x();
        gv::mainWindowTop = saved.isNull() ? 0 : corner.y() + saved.y();
        gv::mainWindowWidth = saved.width();
        gv::mainWindowHeight = saved.height();
        FirstShowProbe probe;
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());

        // Fitted before it was shown, and still there.
        QVERIFY(probe.shown);
        verifyWithin(probe.frame, screen);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->frameGeometry(), probe.frame);
        const QRect room = screenNo(screen)->availableGeometry();
        QVERIFY(w->minimumSizeHint().width() <= room.width());
        QVERIFY(w->minimumSize().width() <= room.width());
        QVERIFY(w->minimumSize().height() <= room.height());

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
    }

    // The panel asked for all the same stays hidden, and the window as it
    // was: one message says why.
    void panelThatCannotFitStaysHidden_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("byMenu");  // More Info; else the triangle clicked
        QTest::newRow("triangle clicked") << false << false;
        QTest::newRow("More Info") << false << true;
        QTest::newRow("maximized, triangle clicked") << true << false;
    }
    void panelThatCannotFitStaysHidden()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, byMenu);
        gv::isMaximized = maximized;
        f.launch();
        MainWindow* w = MainWindow::existing();
        QTRY_VERIFY(w->isVisible());
        QTRY_COMPARE(w->isMaximized(), maximized);
        if (maximized)
            QTRY_COMPARE(w->frameGeometry(), screenNo(0)->availableGeometry());
        const QRect before = w->frameGeometry();
        const int listWidth = w->Listbox1->width();

        if (byMenu)
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        else
            QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton);

        QCOMPARE(w->DisclosureTriangle1->value(), true);
        QVERIFY(!gv::moreInfoVisible);
        QCOMPARE(f.notifier.messages,
                 QStringList(QStringLiteral("The screen is too narrow to show the cache information beside the list.")));
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(w->frameGeometry(), before);
        QCOMPARE(w->Listbox1->width(), listWidth);
        verifyWithin(w->frameGeometry(), 0);
    }
};

TV_TEST(SmallScreenTest)
#include "tst_smallscreen.moc"
