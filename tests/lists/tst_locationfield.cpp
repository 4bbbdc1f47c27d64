#include "WindowFixture.h"
#include "common/TestRegistry.h"

#include <QComboBox>
#include <QLineEdit>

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
        QTest::keyClicks(field, QStringLiteral("N 47 30 E 8 15"));
        // Typed, neither Return nor leaving the field: still kept.
        QCOMPARE(gv::currentLocation, QStringLiteral("N 47 30 E 8 15"));

        WindowFixture::quitAndForget();
        gv::resetSettings();
        WindowFixture::launch();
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
        QTest::newRow("decimal, near GCS") << "n 46.4 e 8.25" << QStringList{"GCS", "GCM", "GCN"}
                                           << int(Qt::Key_Return);
        QTest::newRow("seconds, near GCM") << "N 47 29 60 E 8 14 60" << QStringList{"GCM", "GCN", "GCS"}
                                           << int(Qt::Key_Return);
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
        w->Listbox1->sortByColumn(CacheListModel::DistanceColumn, Qt::AscendingOrder);
        QCOMPARE(w->listModel()->rows(), 3);

        QLineEdit* field = w->currentLocationField;
        field->setFocus();
        field->setText(location);
        QTest::keyClick(field, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QStringList codes;
        for (int r = 0; r < w->listModel()->rows(); ++r)
            codes << w->listModel()->cell(r, CacheListModel::CodeColumn);
        QCOMPARE(codes, order);
        QCOMPARE(w->listModel()->cell(0, CacheListModel::DistanceColumn).endsWith(" ft"), true);
        QCOMPARE(w->listModel()->cell(2, CacheListModel::DistanceColumn).endsWith(" mi"), true);
        QCOMPARE(gv::currentLocation, location);
    }

    void returnIsConsumed()
    {
        QLineEdit* field = f.w->currentLocationField;
        field->setText(QStringLiteral("N 1 0 E 2 0"));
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
        QCOMPARE(popup->currentIndex(), -1);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(f.notifier.messages.isEmpty());
    }
};

TV_TEST(LocationFieldTest)
#include "tst_locationfield.moc"
