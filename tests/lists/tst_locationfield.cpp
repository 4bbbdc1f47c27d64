/*
 * Drives the current-location field of a full main window that WindowFixture starts for each test.
 * Typed text reaches gv::currentLocation as it is typed and is expected back after a quit and a
 * relaunch; Return or keypad Enter makes the list measure distances from it, and the distance sort
 * and the distance filter follow. Several notations are checked by which cache comes out at 0 ft,
 * and the Cache menu and the toolbar are checked to set the location from the selected cache. The
 * location pop-up's only entry, Save..., is checked to beep and leave nothing selected.
 */
#include "WindowFixture.h"
#include "app/MenuBar1.h"
#include "common/TestRegistry.h"
#include "mainwindow/MainToolbar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace gv = Global_variables;

class LocationFieldTest : public QObject {
    Q_OBJECT
    WindowFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void theLocationSurvivesARestart()
    {
        QLineEdit* field = f.w->currentLocationField;
        field->setFocus();
        // keyClicks sends only single character keys, so neither Return nor a focus change
        // follows.
        QTest::keyClicks(field, QStringLiteral("N 47 30 E 8 15"));
        // Typed, neither Return nor leaving the field: still kept.
        QCOMPARE(gv::currentLocation, QStringLiteral("N 47 30 E 8 15"));

        // The settings are reset between the quit and the launch, so what the new window shows has
        // to be restored by the launch itself.
        WindowFixture::quitAndForget();
        gv::resetSettings();
        WindowFixture::launch();
        // The window that was quit is gone; the fixture's pointer has to be taken from the new
        // one.
        f.w = MainWindow::existing();
        QCOMPARE(f.w->currentLocationField->text(), QStringLiteral("N 47 30 E 8 15"));
        QCOMPARE(gv::currentLocation, QStringLiteral("N 47 30 E 8 15"));
    }

    void distancesAndTheirSortFollowTheLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("key");
        // GCN lies a degree north of GCM, GCS a little more than a degree south.
        QTest::newRow("minutes, near GCN") << "N 48° 30  E 8° 15" << QStringList{"GCN", "GCM", "GCS"}
                                           << int(Qt::Key_Return);
        // 46.4, 8.25 is exactly GCS's position, so GCS comes first at 0 ft.
        QTest::newRow("decimal, near GCS") << "n 46.4 e 8.25" << QStringList{"GCS", "GCM", "GCN"}
                                           << int(Qt::Key_Return);
        // 29' 60" is 30', so this reads 47.5, 8.25: GCM, only 0.001° of longitude away, comes
        // first.
        QTest::newRow("seconds, near GCM") << "N 47 29 60 E 8 14 60" << QStringList{"GCM", "GCN", "GCS"}
                                           << int(Qt::Key_Return);
        // The same place as the decimal row, confirmed with the keypad's Enter instead of Return.
        QTest::newRow("keypad Enter, near GCS") << "n 46.4 e 8.25" << QStringList{"GCS", "GCM", "GCN"}
                                                << int(Qt::Key_Enter);
    }
    void distancesAndTheirSortFollowTheLocation()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, order);
        QFETCH(int, key);
        MainWindow* w = f.w;
        f.add("GCS", {}, 46.4, 8.25);
        f.add("GCM", {}, 47.5, 8.251);
        f.add("GCN", {}, 48.5, 8.25);
        w->updateList();
        // Sorted by distance before the location is set, so the order checked below shows the sort
        // applied again to the new distances.
        w->Listbox1->sortByColumn(CacheListModel::DistanceColumn, Qt::AscendingOrder);
        QCOMPARE(w->listModel()->rows(), 3);

        QLineEdit* field = w->currentLocationField;
        field->setFocus();
        field->setText(location);
        // Keypad Enter is sent with KeypadModifier, as a real keypad sends it.
        QTest::keyClick(field, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QStringList codes;
        for (int r = 0; r < w->listModel()->rows(); ++r)
            codes << w->listModel()->cell(r, CacheListModel::CodeColumn);
        QCOMPARE(codes, order);
        // The nearest row shows feet and the farthest shows miles; in the first row GCN is 0 ft
        // away and GCS is 2.1° of latitude off, far over a mile.
        QCOMPARE(w->listModel()->cell(0, CacheListModel::DistanceColumn).endsWith(" ft"), true);
        QCOMPARE(w->listModel()->cell(2, CacheListModel::DistanceColumn).endsWith(" mi"), true);
        // The setting keeps the text as typed, case and degree signs included, not a normalized
        // form.
        QCOMPARE(gv::currentLocation, location);
    }

    // A typed location is measured from as written, or, where a coordinate
    // cannot be read as written, from 0 for that coordinate: never from a
    // number the user did not type.
    void typedFormsAreMeasuredAsWritten_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("nearest");
        QTest::newRow("no blank after the degree signs") << "N47°30.000 E8°15.000" << "GCM";
        QTest::newRow("signs for minutes and seconds") << "N 47°30'0\"  E 8°15'0\"" << "GCM";
        // 4O cannot be read, so the latitude counts as 0, and GCZ, at latitude 0 and the same
        // longitude, is the cache at 0 ft.
        QTest::newRow("a letter O in the degrees") << "N 4O 30  E 8 15" << "GCZ";
        // A bad minutes field spoils the whole latitude as well: GCZ, not GCM, is the cache at 0
        // ft.
        QTest::newRow("a letter O in the minutes") << "N 47 3O.000  E 8 15.000" << "GCZ";
    }
    void typedFormsAreMeasuredAsWritten()
    {
        QFETCH(QString, location);
        QFETCH(QString, nearest);
        MainWindow* w = f.w;
        f.add("GCM", {}, 47.5, 8.25);
        f.add("GCZ", {}, 0.0, 8.25);
        w->updateList();
        QCOMPARE(w->listModel()->rows(), 2);

        QLineEdit* field = w->currentLocationField;
        field->setFocus();
        QTest::keyClicks(field, location);
        // The field holds exactly what was typed: signs and letters are neither filtered nor
        // reformatted on input.
        QCOMPARE(field->text(), location);
        QTest::keyClick(field, Qt::Key_Return);
        QStringList distances;
        for (int r = 0; r < w->listModel()->rows(); ++r)
            distances << w->listModel()->cell(r, CacheListModel::CodeColumn) + QLatin1Char(' ')
                    + w->listModel()->cell(r, CacheListModel::DistanceColumn);
        // Passes if some row reads "<code> 0 ft"; on failure every row is printed.
        QVERIFY2(distances.contains(nearest + QStringLiteral(" 0 ft")), qPrintable(distances.join(", ")));
    }

    // "Set Current Location", chosen from the Cache menu opened on the menu
    // bar or with the toolbar's button, makes the selected cache's position
    // the current location: the field, the setting and the distances.
    void setCurrentLocationTakesTheSelectedCache_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Cache menu") << true;
        QTest::newRow("toolbar button") << false;
    }
    void setCurrentLocationTakesTheSelectedCache()
    {
        QFETCH(bool, fromMenu);
        MainWindow* w = f.w;
        f.add("GCH", {}, 47.25, -122.5);
        f.add("GCN", {}, 48.25, -122.5);  // a degree north of GCH
        f.add("GCE", {}, 47.25, -120.5);  // two degrees of longitude east
        w->updateList();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Rows are looked up by code, since this test does not fix the list's order.
        const auto rowOf = [w](const QString& code) {
            for (int r = 0; r < w->listModel()->rows(); ++r)
                if (w->listModel()->cell(r, CacheListModel::CodeColumn) == code)
                    return r;
            return -1;
        };
        // Clicks the Name cell so that a single real click selects the row, as a user would.
        const QRect row = w->Listbox1->visualRect(w->listModel()->index(rowOf("GCH"), CacheListModel::NameColumn));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, row.center());
        // Waits until exactly GCH's row is selected before the command is given.
        QTRY_COMPARE(w->selectedRows(), QList<int>({rowOf("GCH")}));

        if (fromMenu) {
            QMenuBar* bar = w->menuBar();
            QMenu* cacheMenu = MenuBar1::instance().menu(QStringLiteral("CacheMenu"));
            // Opens the Cache menu by clicking its title on the menu bar.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(cacheMenu->menuAction()).center());
            QTRY_VERIFY(cacheMenu->isVisible());
            QAction* item = MenuBar1::instance().item(QStringLiteral("CacheSetLocation"));
            QCOMPARE(item->text(), QStringLiteral("Set Current Location"));
            // The command is checked to be present, named and enabled before it is clicked.
            QVERIFY(item->isEnabled());
            QTest::mouseClick(cacheMenu, Qt::LeftButton, {}, cacheMenu->actionGeometry(item).center());
            QTRY_VERIFY(!cacheMenu->isVisible());
        } else {
            // The toolbar's widget for LocationBtn must be shown and enabled to take the click.
            QWidget* button = w->myMainToolbar->widgetForAction(w->myMainToolbar->LocationBtn);
            QVERIFY(button && button->isVisible() && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }

        // GCH's 47.25, -122.5 in degrees and minutes: 0.25° is 15 minutes, 0.5° is 30, and a
        // negative longitude is W.
        const QString here = QString::fromUtf8("N 47° 15  W 122° 30");
        QTRY_COMPARE(w->currentLocationField->text(), here);
        QCOMPARE(gv::currentLocation, here);
        QCOMPARE(w->listModel()->cell(rowOf("GCH"), CacheListModel::DistanceColumn), QStringLiteral("0 ft"));
        // One degree of latitude to the north comes to 69.1 miles.
        QCOMPARE(w->listModel()->cell(rowOf("GCN"), CacheListModel::DistanceColumn), QStringLiteral("69.1 mi"));
        // Two degrees of longitude at 47.25° north come to 93.8 miles, less than the 138.2 that
        // two degrees of latitude would give.
        QCOMPARE(w->listModel()->cell(rowOf("GCE"), CacheListModel::DistanceColumn), QStringLiteral("93.8 mi"));
    }

    // The distance filter reaches across the 180th meridian: caches a tenth
    // of a degree apart on either side of it are both within 10 miles.
    void distanceFilterReachesAcrossTheMeridian_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("east of the meridian") << "n 0.5 e 179.95";
        QTest::newRow("west of the meridian") << "n 0.5 w 179.95";
        QTest::newRow("south, west of the meridian") << "s 0.5 w 179.95";
    }
    void distanceFilterReachesAcrossTheMeridian()
    {
        QFETCH(QString, location);
        MainWindow* w = f.w;
        // The caches sit on the same side of the equator as the typed location.
        const double lat = location.startsWith(QLatin1Char('s')) ? -0.5 : 0.5;
        f.add("GCE", {}, lat, 179.95);
        f.add("GCW", {}, lat, -179.95);
        f.add("GCFAR", {}, lat, 178.0);  // some 130 miles west of GCE
        w->updateList();
        QVERIFY(QTest::qWaitForWindowActive(w));

        QLineEdit* field = w->currentLocationField;
        field->setFocus();
        QTest::keyClicks(field, location);
        QTest::keyClick(field, Qt::Key_Return);
        // Before the filter is set, all three caches are listed.
        QCOMPARE(f.listed().size(), 3);

        // "10 miles", chosen in the opened pop-up.
        QComboBox* popup = w->distancePopup;
        QCOMPARE(popup->currentIndex(), 0);
        QTest::mouseClick(popup, Qt::LeftButton);
        QTRY_VERIFY(popup->view()->isVisible());
        // Four steps down from the first entry reach "10 miles", which is confirmed below.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(popup->view(), Qt::Key_Down);
        QTest::keyClick(popup->view(), Qt::Key_Return);
        QTRY_VERIFY(!popup->view()->isVisible());
        QCOMPARE(popup->currentText(), QStringLiteral("10 miles"));

        // GCE and GCW are 0.1° of longitude apart across the meridian, under 7 miles near the
        // equator; GCFAR, about 2° away, is filtered out.
        QCOMPARE(f.listed(), QStringList({"GCE Cache GCE", "GCW Cache GCW"}));
    }

    void returnIsConsumed()
    {
        QLineEdit* field = f.w->currentLocationField;
        field->setText(QStringLiteral("N 1 0 E 2 0"));
        // The key handler reports Return as handled and an ordinary letter as not handled.
        QVERIFY(f.w->currentLocationField_KeyDown(QStringLiteral("\r")));
        QVERIFY(!f.w->currentLocationField_KeyDown(QStringLiteral("a")));
    }

    void saveBeepsAndSelectsNothing()
    {
        QComboBox* popup = f.w->locationPopup;
        QCOMPARE(popup->count(), 1);
        QCOMPARE(popup->itemText(0), QStringLiteral("Save..."));
        QCOMPARE(popup->currentIndex(), -1);
        popup->setCurrentIndex(0);
        f.w->locationPopup_Change();
        // The pick is undone: the index goes back to -1, and a single beep sounds with no message.
        QCOMPARE(popup->currentIndex(), -1);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(f.notifier.messages.isEmpty());
    }
};

TV_TEST(LocationFieldTest)
#include "tst_locationfield.moc"
