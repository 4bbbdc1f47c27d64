/*
 * Checks how the main window enters and leaves MainWindowInterface, and what the preferences and
 * add windows do with it and without it. Each test launches the shell and often closes the main
 * window by program. It then checks MainWindowInterface::current, the count of main windows, and
 * what is left after flushDeletes runs the deferred deletions. A closing window leaves the
 * interface before it emits closed, but it is still counted until it is deleted.
 */
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "import/addWin.h"
#include "mainwindow/MainWindowInterface.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace gv = Global_variables;

// How the other windows reach the main window: through the installed
// MainWindowInterface and the settings notice, never by making a window.
class WindowSeamsTest : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void theWindowLeavesTheInterfaceWhenItCloses()
    {
        f.launch();
        QPointer<MainWindow> old = MainWindow::existing();
        QCOMPARE(MainWindowInterface::current(), static_cast<MainWindowInterface*>(old.data()));
        bool leftBeforeClosed = false;
        // While closed is being emitted, the slot records whether both current pointers are
        // already null; the flag is read right after closeByProgram returns.
        connect(old.data(), &MainWindow::closed, this, [&] {
            leftBeforeClosed = MainWindowInterface::current() == nullptr && CacheHost::current() == nullptr;
        });
        old->closeByProgram();
        QVERIFY(leftBeforeClosed);
        QVERIFY(!MainWindowInterface::current());

        // A new window installs itself while the old one still waits for deletion, and deleting
        // the old one afterwards must leave the new one installed.
        MainWindow* now = MainWindow::instance();
        QCOMPARE(MainWindowInterface::current(), static_cast<MainWindowInterface*>(now));
        ShellFixture::flushDeletes();
        QVERIFY(!old);
        QCOMPARE(MainWindowInterface::current(), static_cast<MainWindowInterface*>(now));
    }

    void preferencesOkReachesTheOpenWindow()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        QCOMPARE(w->distancePopup->itemText(1), QStringLiteral("1 mile"));
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("EditPreferences")));
        PrefWin* prefs = PrefWin::existing();
        prefs->RadioButton1->setChecked(true);
        // Choosing RadioButton1 and pressing PushButton2 changes item 1 of the open window's
        // distance popup from mile to km.
        QTest::mouseClick(prefs->PushButton2, Qt::LeftButton);
        QCOMPARE(w->distancePopup->itemText(1), QStringLiteral("1 km"));
    }

    void preferencesOkWithTheWindowClosingLeavesIt()
    {
        f.launch();
        QPointer<MainWindow> old = MainWindow::existing();
        old->closeByProgram();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("EditPreferences")));
        PrefWin* prefs = PrefWin::existing();
        prefs->RadioButton1->setChecked(true);
        QTest::mouseClick(prefs->PushButton2, Qt::LeftButton);
        // The setting becomes 2 even though the only window is closing, and that window's popup
        // keeps its old text.
        QCOMPARE(gv::measurementSystem, 2);
        QCOMPARE(old->distancePopup->itemText(1), QStringLiteral("1 mile"));
        QCOMPARE(ShellFixture::mainWindowCount(), 1);  // the closing one, until its deletion
        ShellFixture::flushDeletes();
        QCOMPARE(ShellFixture::mainWindowCount(), 0);
    }

    void addWithNoMainWindowMakesNone()
    {
        f.launch();
        QPointer<MainWindow> old = MainWindow::existing();
        old->closeByProgram();
        ShellFixture::flushDeletes();
        QVERIFY(!old);
        addWin* add = addWin::instance();
        add->EditField1->setText(QStringLiteral("Lonely"));
        add->EditField2->setText(QStringLiteral("GC1ABC"));
        // The add action runs with no main window and must not create one.
        add->PushButton2_Action();
        QCOMPARE(ShellFixture::mainWindowCount(), 0);
        QVERIFY(!MainWindow::existing());
        // Closes the add window if it is still open, so the next test starts without it.
        if (addWin* left = addWin::existing())
            left->close();
    }
};

TV_TEST(WindowSeamsTest)
#include "tst_windowseams.moc"
