#include "app/ShellFixture.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "import/DuplicateQuestion.h"
#include "import/addWin.h"
#include "import/core/PositionRange.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

// A position off the earth is not taken: the Add dialog says so and keeps
// what was typed; what lies on the earth, its edges included, is stored.
class AddPositionTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    ScriptedDuplicateQuestion question;

private slots:
    void onEarth_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("on");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("inside") << 47.5 << -122.0 << true;
        QTest::newRow("the poles and the date line") << -90.0 << 180.0 << true;
        QTest::newRow("north of the pole") << 90.0001 << 0.0 << false;
        QTest::newRow("south of the pole") << -90.0001 << 0.0 << false;
        QTest::newRow("east of the date line") << 0.0 << 180.0001 << false;
        QTest::newRow("west of the date line") << 0.0 << -201.0167 << false;
        QTest::newRow("no number") << nan << 0.0 << false;
        QTest::newRow("no end") << 0.0 << -inf << false;
    }
    void onEarth()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, on);
        QCOMPARE(PositionRange::onEarth(latitude, longitude), on);
    }

    void init()
    {
        f.setUp();
        question = ScriptedDuplicateQuestion();
        DuplicateQuestion::install(&question);
        f.launch();
    }
    void cleanup()
    {
        DuplicateQuestion::install(nullptr);
        f.tearDown();
    }

    void typedPosition_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        const QString deg(QChar(0x00B0));
        QTest::newRow("degrees past both ends")
            << QStringLiteral("N 95%1 00.000 W 200%1 61.000").arg(deg) << false << 0.0 << 0.0;
        QTest::newRow("minutes carry the latitude past 90")
            << QStringLiteral("N 89%1 61.000 E 8%1 30.000").arg(deg) << false << 0.0 << 0.0;
        QTest::newRow("minutes carry the longitude past 180")
            << QStringLiteral("S 12%1 00.000 E 179%1 60.060").arg(deg) << false << 0.0 << 0.0;
        QTest::newRow("the pole and the date line")
            << QStringLiteral("S 90%1 00.000 W 179%1 60.000").arg(deg) << true << -90.0 << -180.0;
        QTest::newRow("an ordinary place")
            << QStringLiteral("N 47%1 30.000 E 8%1 15.000").arg(deg) << true << 47.5 << 8.25;
    }
    // Typed into the dialog opened from the Cache menu, then a click on "Add".
    void typedPosition()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        MainWindow* w = MainWindow::existing();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(chooseFromMenu(w, "CacheMenu", "CacheAdd"));
        addWin* add = addWin::existing();
        QVERIFY(add);
        QVERIFY(QTest::qWaitForWindowExposed(add));
        QTest::keyClicks(add->EditField1, QStringLiteral("Far Away"));
        add->LocationField->clear();
        QTest::keyClicks(add->LocationField, typed);
        QTest::keyClicks(add->EditField2, QStringLiteral("7X7"));
        QTest::mouseClick(add->PushButton2, Qt::LeftButton);

        const RecordSet rows = Global_variables::theDatabase->select(
            QStringLiteral("SELECT latitude, longitude FROM geocaches WHERE gccode = 'GC7X7'"));
        QVERIFY(rows.isValid());
        if (!taken) {
            QCOMPARE(f.notifier.messages, QStringList{addWin::offEarthText()});
            QCOMPARE(f.notifier.beeps, 1);
            QCOMPARE(addWin::existing(), add);
            QVERIFY(add->isVisible());
            QCOMPARE(add->EditField1->text(), QStringLiteral("Far Away"));
            QCOMPARE(add->LocationField->text(), typed);
            QCOMPARE(add->EditField2->text(), QStringLiteral("GC7X7"));
            QCOMPARE(rows.rowCount(), 0);
            QCOMPARE(question.asked, 0);
            return;
        }
        QVERIFY(f.notifier.messages.isEmpty());
        QVERIFY(!addWin::existing());
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.asDouble(0, 0), latitude);
        QCOMPARE(rows.asDouble(0, 1), longitude);
    }
};

TV_TEST(AddPositionTest)
#include "tst_addposition.moc"
