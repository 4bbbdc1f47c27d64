/*
 * Checks the PositionText conversions between decimal degrees and the text of a hemisphere letter,
 * whole degrees and minutes, in both directions, using Qt Test data-driven functions. writes and
 * reads each take their rows from the matching _data function. reads asks for coordinate 1
 * (latitude), 2 (longitude) and 3, and every row expects 3 to give 0 and not be read.
 * writtenTextReadsBack feeds convertToMinutesDisplay's output back into
 * convertMinutesDisplaytoDecimal, and helpers checks the single-value conversions.
 */
#include "browser/core/PositionText.h"
#include "common/TestRegistry.h"

#include <QTest>

using namespace PositionText;

class PositionTextTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a position with its expected text: letter, whole degrees, then minutes with
    // up to three decimals, and two blanks between latitude and longitude. For example, 47.60621
    // has 0.60621 × 60 = 36.3726 minutes, written 36.373.
    void writes_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("north west") << 47.5 << -8.25 << QStringLiteral("N 47° 30  W 8° 15");
        QTest::newRow("south east") << -33.5 << 15.2 << QStringLiteral("S 33° 30  E 15° 12");
        // The rows expect 0 to be written with the letters S and W, and a NaN latitude (last row)
        // to be written as S 0° 0.
        QTest::newRow("zero is south and west") << 0.0 << 0.0 << QStringLiteral("S 0° 0  W 0° 0");
        QTest::newRow("thousandths") << 47.60621 << 122.33207
                                     << QStringLiteral("N 47° 36.373  E 122° 19.924");
        // 0.9999999 × 60 = 59.999994 minutes, which rounds to 60 at three decimals; the row
        // expects 60 to stay in the minutes rather than carry into 48°.
        QTest::newRow("minutes reaching 60 stay 60")
            << 47.9999999 << 8.0 << QStringLiteral("N 47° 60  E 8° 0");
        // Only the latitude is NaN, so the longitude 1.0 is still expected to be written normally
        // as E 1° 0.
        QTest::newRow("not a number") << qQNaN() << 1.0 << QStringLiteral("S 0° 0  E 1° 0");
    }
    void writes()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, text);
        QCOMPARE(convertToMinutesDisplay(latitude, longitude), text);
    }

    // Typed forms: what each coordinate reads, and whether it is read as
    // written (readsCoordinate) or not at all, reading 0.
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("latitudeRead");
        QTest::addColumn<bool>("longitudeRead");
        // One call adds a row's text, both expected values and both read flags, in the order of
        // the columns above.
        const auto row = [](const char* name, const QString& text, double latitude, double longitude,
                            bool latitudeRead, bool longitudeRead) {
            QTest::newRow(name) << text << latitude << longitude << latitudeRead << longitudeRead;
        };
        row("written form", "N 47° 30  W 8° 15", 47.5, -8.25, true, true);
        row("no degree signs", "N 47 30 W 8 15", 47.5, -8.25, true, true);
        row("decimal degrees", "n 47.5 w 8.25", 47.5, -8.25, true, true);
        // Seconds count 1/3600 of a degree: 29 minutes and 60 seconds make 30 minutes, so the
        // value is 47.5, as in the written form.
        row("seconds", "N 47 29 60 W 8 14 60", 47.5, -8.25, true, true);
        row("south east", "S 33° 30  E 15° 12", -33.5, 15.2, true, true);
        row("zero written", "S 0° 0  W 0° 0", 0.0, 0.0, true, true);
        row("60 minutes is the next degree", "N 47° 60  E 8° 0", 48.0, 8.0, true, true);
        row("latitude only", "N 47° 30", 47.5, 0.0, true, false);
        // Five blanks leave an empty field, which pushes 30 into the seconds: 47 + 30/3600 ≈
        // 47.00833. Four blanks count as one separator.
        row("five blanks leave an empty field", "N 47     30", 47.0 + 30.0 / 3600, 0.0, true, false);
        row("four blanks become one", "N 47    30", 47.5, 0.0, true, false);
        // The minutes are added to the signed degrees rather than away from zero: -47 + 30/60 =
        // -46.5.
        row("negative degrees add minutes", "N -47 30", -46.5, 0.0, true, false);
        row("a point and a plus sign", "N .5  E +8", 0.5, 8.0, true, true);
        row("a point without decimals", "N 47. 30.  W 8.°", 47.5, -8.0, true, true);
        row("east after north", "N 47° 30  E 8° 15", 47.5, 8.25, true, true);
        // A fourth number after degrees, minutes and seconds leaves only the degrees, 47.0, yet
        // the coordinate still counts as read.
        row("four fields keep degrees", "N 47 1 2 3", 47.0, 0.0, true, false);
        // A sign ends its number as a blank does.
        row("no blank after the degree sign", "N 47°30", 47.5, 0.0, true, false);
        row("pasted, no blanks inside", "N47°30.000 E008°15.000", 47.5, 8.25, true, true);
        row("degrees, minutes and seconds with signs", "N 47°30'15\"  E 8°15'0\"",
            47.0 + (30.0 + 15.0 / 60) / 60, 8.25, true, true);
        row("primes", "S 33°30′15″ W 8°15′", -(33.0 + (30.0 + 15.0 / 60) / 60), -8.25, true, true);
        row("two minute signs for seconds", "N 47° 30' 15''  E 8° 15' 0''",
            47.0 + (30.0 + 15.0 / 60) / 60, 8.25, true, true);
        row("signs with blanks before them", "N 47 ° 30 '  W 8 ° 15", 47.5, -8.25, true, true);
        row("a sign and an empty field", "N 47°     30", 47.0 + 30.0 / 3600, 0.0, true, false);
        row("decimal degrees with a sign", "n 47.5° w 8.25°", 47.5, -8.25, true, true);
        row("no-break spaces and tabs", "N 47°\u00A030.000\tE\u00A08°\t15", 47.5, 8.25, true, true);
        // Anything else after a number: not read, never a changed value.
        row("letter after number", "47.5 N", 0.0, 0.0, false, false);
        row("empty", QString(), 0.0, 0.0, false, false);
        row("junk", "hello world", 0.0, 0.0, false, false);
        // A bad latitude does not stop the longitude: the row expects latitude 0, longitude 8.25,
        // and only longitudeRead true.
        row("a letter O in the degrees", "N 4O 30  E 8 15", 0.0, 8.25, false, true);
        row("a letter O in the minutes", "N 47 3O.000  E 8 15.000", 0.0, 8.25, false, true);
        row("a letter O for the degrees", "N O 30  E 8 15", 0.0, 8.25, false, true);
        row("a decimal comma", "N 47,5  E 8.25", 0.0, 8.25, false, true);
        row("a unit after the number", "N 47grad 30  W 8 15min", 0.0, 0.0, false, false);
        row("two points", "N 47.5.3  W 8", 0.0, -8.0, false, true);
        row("a sign without a number", "N ° 30  W 8", 0.0, -8.0, false, true);
        row("two signs on one number", "N 47°° 30  W 8", 0.0, -8.0, false, true);
        row("a minute sign on the degrees", "N 47' 30\"  W 8", 0.0, -8.0, false, true);
        row("seconds marked on the minutes", "N 47° 30\"  W 8° 15'", 0.0, -8.25, false, true);
        row("a degree sign on the minutes", "N 47 30°  W 8° 15", 0.0, -8.25, false, true);
        row("numbers run together", "N 47-30  W 8", 0.0, -8.0, false, true);
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, latitudeRead);
        QFETCH(bool, longitudeRead);
        // Index 3 is neither latitude nor longitude; every row expects 0 and false for it.
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 1), latitude);
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 2), longitude);
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 3), 0.0);
        QCOMPARE(readsCoordinate(text, 1), latitudeRead);
        QCOMPARE(readsCoordinate(text, 2), longitudeRead);
        QCOMPARE(readsCoordinate(text, 3), false);
    }

    void writtenTextReadsBack()
    {
        // The points cover both hemispheres on each axis, and values under one degree.
        const double points[][2] = {{47.60621, -122.33207}, {-33.865, 151.2094}, {0.5, -0.25}};
        for (const auto& p : points) {
            // Three decimals of a minute lose at most 0.0005/60 ≈ 8.3e-6 degrees, which is under
            // the 1e-5 allowed below.
            const QString text = convertToMinutesDisplay(p[0], p[1]);
            QVERIFY(qAbs(convertMinutesDisplaytoDecimal(text, 1) - p[0]) < 1e-5);  // a thousandth of a minute
            QVERIFY(qAbs(convertMinutesDisplaytoDecimal(text, 2) - p[1]) < 1e-5);  // a thousandth of a minute
        }
    }

    void helpers()
    {
        // 8.5 is 8 degrees and 0.5 × 60 = 30 minutes; convertToDecimal goes the other way, 47 +
        // 30/60 = 47.5.
        QCOMPARE(convertToMinutes(8.5), QStringLiteral("8° 30"));
        QCOMPARE(convertToDecimal(47, 30), 47.5);
    }
};

TV_TEST(PositionTextTest)
#include "tst_positiontext.moc"
