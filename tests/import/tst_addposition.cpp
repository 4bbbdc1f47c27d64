/*
 * Tests the position range check and the Add dialog. onEarth feeds latitude and longitude pairs
 * straight to PositionRange::onEarth. typedPosition opens the dialog from the Cache menu of a
 * launched main window, types a name, a position and a code, clicks Add and reads the geocaches
 * table. A refused position must give exactly one message and one beep, leave the dialog open with
 * its fields as typed, store no row and ask no duplicate question. An accepted one must close the
 * dialog and store the expected coordinates.
 */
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

// A position that cannot be read or lies off the earth is not taken: the
// Add dialog says so and keeps what was typed; every form the position
// reader takes that lies on the earth, its edges included, is stored.
class AddPositionTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // Answers the duplicate question without a window. It is reset and installed in init and
    // uninstalled in cleanup, so asked counts only the current data row.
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
        // Both edges belong to the earth: -90 and 180 are accepted, while 90.0001 and 180.0001 are
        // not.
        QTest::newRow("the poles and the date line") << -90.0 << 180.0 << true;
        QTest::newRow("north of the pole") << 90.0001 << 0.0 << false;
        QTest::newRow("south of the pole") << -90.0001 << 0.0 << false;
        QTest::newRow("east of the date line") << 0.0 << 180.0001 << false;
        QTest::newRow("west of the date line") << 0.0 << -201.0167 << false;
        // NaN and infinity must be refused as well, although every ordered comparison with NaN is
        // false.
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
        // The question is installed before the launch and removed before the teardown in cleanup,
        // so it never outlives a test.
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
        QTest::addColumn<QString>("refusal");  // empty: the cache is stored
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        const QString deg(QChar(0x00B0));
        const QString offEarth = addWin::offEarthText();
        const QString unreadable = addWin::unreadableText();
        QTest::newRow("degrees past both ends")
            << QStringLiteral("N 95%1 00.000 W 200%1 61.000").arg(deg) << offEarth << 0.0 << 0.0;
        // 89 degrees plus 61 minutes is 89 + 61/60 = 90.0167, past the pole.
        QTest::newRow("minutes carry the latitude past 90")
            << QStringLiteral("N 89%1 61.000 E 8%1 30.000").arg(deg) << offEarth << 0.0 << 0.0;
        // 179 + 60.06/60 = 180.001, just past the date line.
        QTest::newRow("minutes carry the longitude past 180")
            << QStringLiteral("S 12%1 00.000 E 179%1 60.060").arg(deg) << offEarth << 0.0 << 0.0;
        // What the reader would make 0 of.
        QTest::newRow("nothing") << QString() << unreadable << 0.0 << 0.0;
        QTest::newRow("a word") << QStringLiteral("hello") << unreadable << 0.0 << 0.0;
        QTest::newRow("a letter O for a zero")
            << QStringLiteral("N O%1 00.000  W O%1 00.000").arg(deg) << unreadable << 0.0 << 0.0;
        QTest::newRow("a latitude alone") << QStringLiteral("N 47%1 30.000").arg(deg) << unreadable << 0.0 << 0.0;
        QTest::newRow("letters after the numbers") << QStringLiteral("47.5 N  8.25 E") << unreadable << 0.0 << 0.0;
        QTest::newRow("letters without numbers") << QStringLiteral("N  W") << unreadable << 0.0 << 0.0;
        // What a number followed by anything but a blank or a sign would change.
        QTest::newRow("a letter O in the degrees")
            << QStringLiteral("N 4O 30  E 8 15") << unreadable << 0.0 << 0.0;
        QTest::newRow("a letter O in the minutes")
            << QStringLiteral("N 47 3O.000  E 8 15.000") << unreadable << 0.0 << 0.0;
        QTest::newRow("decimal commas") << QStringLiteral("N 47,5  E 8,25") << unreadable << 0.0 << 0.0;
        QTest::newRow("seconds marked on the minutes")
            << QStringLiteral("N 47%1 30\"  E 8%1 15'").arg(deg) << unreadable << 0.0 << 0.0;
        // Every form the reader takes.
        QTest::newRow("the pole and the date line")
            << QStringLiteral("S 90%1 00.000 W 179%1 60.000").arg(deg) << QString() << -90.0 << -180.0;
        QTest::newRow("an ordinary place")
            << QStringLiteral("N 47%1 30.000 E 8%1 15.000").arg(deg) << QString() << 47.5 << 8.25;
        // Minutes 12 are 12/60 = 0.2 of a degree, so 15 12 gives 15.2.
        QTest::newRow("south and east, two blanks")
            << QStringLiteral("S 33%1 30  E 15%1 12").arg(deg) << QString() << -33.5 << 15.2;
        QTest::newRow("no degree signs") << QStringLiteral("N 47 30 W 8 15") << QString() << 47.5 << -8.25;
        QTest::newRow("decimal degrees in small letters")
            << QStringLiteral("n 47.5 w 8.25") << QString() << 47.5 << -8.25;
        // Three fields are degrees, minutes and seconds: 47 + 29/60 + 60/3600 = 47.5.
        QTest::newRow("degrees, minutes and seconds")
            << QStringLiteral("N 47 29 60 W 8 14 60") << QString() << 47.5 << -8.25;
        // The minutes are added to the signed degrees, not subtracted from them: -47 + 30/60 =
        // -46.5, and the N does not undo the minus.
        QTest::newRow("negative degrees") << QStringLiteral("N -47 30  W 8 15") << QString() << -46.5 << -8.25;
        QTest::newRow("a blank before the degree sign")
            << QStringLiteral("N 47 %1 30  W 8 15").arg(deg) << QString() << 47.5 << -8.25;
        QTest::newRow("no blank after the degree signs")
            << QStringLiteral("N47°30.000 E008°15.000") << QString() << 47.5 << 8.25;
        // 47 + (30 + 15/60)/60 comes to about 47.5042.
        QTest::newRow("degrees, minutes and seconds with signs")
            << QStringLiteral("N 47°30'15\"  E 8°15'0\"") << QString() << 47.0 + (30.0 + 15.0 / 60) / 60 << 8.25;
        // The run of blanks leaves an empty minutes field, so 30 lands in the seconds: 47 +
        // 30/3600.
        QTest::newRow("five blanks leave an empty field")
            << QStringLiteral("N 47     30  W 8 15") << QString() << 47.0 + 30.0 / 3600 << -8.25;
        QTest::newRow("four fields") << QStringLiteral("N 47 30 15 9 W 8") << QString() << 47.0 << -8.0;
        QTest::newRow("a point and a sign") << QStringLiteral("N .5  E +8") << QString() << 0.5 << 8.0;
        QTest::newRow("the origin, typed")
            << QStringLiteral("N 0%1 0  W 0%1 0").arg(deg) << QString() << 0.0 << 0.0;
    }
    // Typed into the dialog opened from the Cache menu, then a click on "Add".
    void typedPosition()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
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

        // Queried before the branch, so both outcomes check the same code, GC7X7.
        const RecordSet rows = Global_variables::theDatabase->select(
            QStringLiteral("SELECT latitude, longitude FROM geocaches WHERE gccode = 'GC7X7'"));
        QVERIFY(rows.isValid());
        if (!refusal.isEmpty()) {
            // Exactly one message, the refusal text taken from addWin, and exactly one beep.
            QCOMPARE(f.notifier.messages, QStringList{refusal});
            QCOMPARE(f.notifier.beeps, 1);
            QCOMPARE(addWin::existing(), add);
            QVERIFY(add->isVisible());
            QCOMPARE(add->EditField1->text(), QStringLiteral("Far Away"));
            QCOMPARE(add->LocationField->text(), typed);
            // Only 7X7 was typed, yet the field is expected to read GC7X7 after the click.
            QCOMPARE(add->EditField2->text(), QStringLiteral("GC7X7"));
            QCOMPARE(rows.rowCount(), 0);
            QCOMPARE(question.asked, 0);
            return;
        }
        QVERIFY(f.notifier.messages.isEmpty());
        // After a stored add the dialog is gone, so existing() returns null.
        QVERIFY(!addWin::existing());
        QCOMPARE(rows.rowCount(), 1);
        // QCOMPARE on doubles compares fuzzily, so the sums traced above match the values read
        // back.
        QCOMPARE(rows.asDouble(0, 0), latitude);
        QCOMPARE(rows.asDouble(0, 1), longitude);
    }
};

TV_TEST(AddPositionTest)
#include "tst_addposition.moc"
