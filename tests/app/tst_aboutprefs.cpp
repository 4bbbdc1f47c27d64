/*
 * Drives the About window and the Preferences dialog through the launched application, its menu
 * bar and simulated clicks and keys, and checks what they show and what they store. Each test
 * starts from a fresh home and default settings through the ShellFixture in init(), and cleanup()
 * quits the application, so the preferences file starts absent every time. Windows are reached
 * through their existing() and instance() accessors. After a close, flushDeletes() runs the
 * deferred deletions, and only then is existing() expected to report no window.
 */
#include "app/DialogFileChooser.h"
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "mainwindow/PictureCanvas.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace gv = Global_variables;

// The About window and the Preferences dialog.
class AboutPrefsTest : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    // setUp() gives each test the default settings the checks rely on: showLimit 1000 and
    // measurementSystem 1, with RadioButton2 checked.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void aboutShowsNameAndVersion()
    {
        f.launch();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("HelpAboutTrailvault")));
        AboutWin* about = AboutWin::existing();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Trailvault"));
        QCOMPARE(about->StaticText1->text(), QStringLiteral("Trailvault"));
        QCOMPARE(about->StaticText2->text(), QStringLiteral("v1.0"));
        QVERIFY(about->StaticText1->geometry().top() < about->StaticText2->geometry().top());
        // The About window's size is fixed at 300 by 377.
        QCOMPARE(about->size(), QSize(300, 377));
        QVERIFY(!about->Canvas1->backdrop().isNull());
        // A second About shows the same window.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("HelpAboutTrailvault")));
        QCOMPARE(AboutWin::existing(), about);
        // File > Close closes it; the next About builds a new one.
        QVERIFY(!about->_FileClose_Action());
        ShellFixture::flushDeletes();
        QVERIFY(!AboutWin::existing());
    }

    // Preferences opens over the main window, wherever that stands.
    void preferencesOpenOverTheMainWindow()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        ShellFixture::moveMainWindowAside(w);
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("EditPreferences")));
        PrefWin* prefs = PrefWin::existing();
        QVERIFY(prefs);
        QVERIFY(QTest::qWaitForWindowExposed(prefs));
        // The Manhattan distance between the two centres must stay under 20 pixels. Because the
        // main window was moved aside, a dialog centred on the screen would fail this.
        QVERIFY2(ShellFixture::offCentre(prefs, w) < 20, qPrintable(QString::number(ShellFixture::offCentre(prefs, w))));
        // PushButton1 is Cancel, so the dialog closes without storing anything.
        QTest::mouseClick(prefs->PushButton1, Qt::LeftButton);
    }

    // The open dialog of File > "Import Caches..." opens over the main
    // window each time, also when the chooser closed before it left no
    // active window behind.
    void importChooserOpensOverTheMainWindow()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        ShellFixture::moveMainWindowAside(w);
        DialogFileChooser chooser;
        FileChooser::install(&chooser);
        // The scope guard puts the fixture's scripted chooser back even when a failed QVERIFY
        // returns early.
        const auto restore = qScopeGuard([this] { FileChooser::install(&f.chooser); });
        QList<int> offCentres;
        // The timer fires from inside the modal dialog's event loop every 20 ms. It records the
        // open dialog's offset and rejects the dialog, which lets choose() return. Two rounds
        // check that the second dialog is still placed over the main window.
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            offCentres << ShellFixture::offCentre(dialog, w);
            dialog->reject();
        });
        user.start();
        for (int i = 0; i < 2; ++i)
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        QCOMPARE(offCentres.size(), 2);
        for (int offCentre : std::as_const(offCentres))
            QVERIFY2(offCentre < 40, qPrintable(QString::number(offCentre)));
    }

    void preferencesOkStoresAndWrites()
    {
        f.launch();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("EditPreferences")));
        PrefWin* prefs = PrefWin::existing();
        QVERIFY(prefs && prefs->isVisible());
        QCOMPARE(prefs->EditField1->text(), QStringLiteral("1000"));
        QVERIFY(prefs->RadioButton2->isChecked());
        // Nothing has been written before OK.
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));

        // RadioButton1 stores measurementSystem 2, and PushButton2 is OK.
        prefs->RadioButton1->setChecked(true);
        prefs->EditField1->setText(QStringLiteral("250"));
        QTest::mouseClick(prefs->PushButton2, Qt::LeftButton);
        QCOMPARE(gv::measurementSystem, 2);
        QCOMPARE(gv::showLimit, 250);
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
        ShellFixture::flushDeletes();
        QVERIFY(!PrefWin::existing());

        // Resetting and then loading proves that the values came back from the written file.
        gv::resetSettings();
        gv::loadPrefs();
        QCOMPARE(gv::measurementSystem, 2);
        QCOMPARE(gv::showLimit, 250);
    }

    void preferencesCancelWritesNothing()
    {
        f.launch();
        // instance() builds the dialog without the menu, so it has to be shown by hand.
        PrefWin* prefs = PrefWin::instance();
        prefs->show();
        prefs->RadioButton1->setChecked(true);
        prefs->EditField1->setText(QStringLiteral("5"));
        QTest::mouseClick(prefs->PushButton1, Qt::LeftButton);
        QCOMPARE(gv::measurementSystem, 1);
        QCOMPARE(gv::showLimit, 1000);
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));

        // Escape (the close box alike) is a Cancel too.
        PrefWin* again = PrefWin::instance();
        again->show();
        again->EditField1->setText(QStringLiteral("6"));
        QTest::keyClick(again, Qt::Key_Escape);
        QCOMPARE(gv::showLimit, 1000);
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));
    }

    void preferencesShowTheStoredChoice()
    {
        // The globals are set before instance(), because the dialog takes its choice from them
        // when it is built.
        gv::measurementSystem = 2;
        gv::showLimit = 0;
        PrefWin* prefs = PrefWin::instance();
        QVERIFY(prefs->RadioButton1->isChecked());
        QCOMPARE(prefs->EditField1->text(), QStringLiteral("0"));
        prefs->close();
        ShellFixture::flushDeletes();

        gv::measurementSystem = 7;  // anything else is U.S., and OK stores 1
        prefs = PrefWin::instance();
        QVERIFY(prefs->RadioButton2->isChecked());
        // The OK action is called directly, without a click.
        prefs->PushButton2_Action();
        QCOMPARE(gv::measurementSystem, 1);
        QCOMPARE(gv::showLimit, 0);
    }

    // Traced values: "12abc" keeps its leading 12, "2.9" is cut to 2, "  42 " ignores the blanks,
    // "1e3" reads the exponent as 1000, and "99999999999" is capped at 2147483647. Empty text and
    // letters give 0.
    void maxCachesReadsAWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "1000" << 1000;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("leading number") << "12abc" << 12;
        QTest::newRow("blanks") << "  42 " << 42;
        QTest::newRow("fraction") << "2.9" << 2;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("beyond 32 bits") << "99999999999" << 2147483647;
        QTest::newRow("exponent") << "1e3" << 1000;
    }

    void maxCachesReadsAWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(PrefWin::wholeNumberOf(text), value);
    }
};

TV_TEST(AboutPrefsTest)
#include "tst_aboutprefs.moc"
