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
