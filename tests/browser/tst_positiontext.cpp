#include "browser/core/PositionText.h"
#include "common/TestRegistry.h"

#include <QTest>

using namespace PositionText;

class PositionTextTest : public QObject {
    Q_OBJECT
private slots:
    void writes_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("north west") << 47.5 << -8.25 << QStringLiteral("N 47° 30  W 8° 15");
        QTest::newRow("south east") << -33.5 << 15.2 << QStringLiteral("S 33° 30  E 15° 12");
        QTest::newRow("zero is south and west") << 0.0 << 0.0 << QStringLiteral("S 0° 0  W 0° 0");
        QTest::newRow("thousandths") << 47.60621 << 122.33207
                                     << QStringLiteral("N 47° 36.373  E 122° 19.924");
        QTest::newRow("minutes reaching 60 stay 60")
            << 47.9999999 << 8.0 << QStringLiteral("N 47° 60  E 8° 0");
        QTest::newRow("not a number") << qQNaN() << 1.0 << QStringLiteral("S 0° 0  E 1° 0");
    }
    void writes()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, text);
        QCOMPARE(convertToMinutesDisplay(latitude, longitude), text);
    }

    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("written form") << QStringLiteral("N 47° 30  W 8° 15") << 47.5 << -8.25;
        QTest::newRow("no degree signs") << QStringLiteral("N 47 30 W 8 15") << 47.5 << -8.25;
        QTest::newRow("decimal degrees") << QStringLiteral("n 47.5 w 8.25") << 47.5 << -8.25;
        QTest::newRow("seconds") << QStringLiteral("N 47 29 60 W 8 14 60") << 47.5 << -8.25;
        QTest::newRow("south east") << QStringLiteral("S 33° 30  E 15° 12") << -33.5 << 15.2;
        QTest::newRow("zero written") << QStringLiteral("S 0° 0  W 0° 0") << 0.0 << 0.0;
        QTest::newRow("60 minutes is the next degree") << QStringLiteral("N 47° 60  E 8° 0")
                                                        << 48.0 << 8.0;
        QTest::newRow("latitude only") << QStringLiteral("N 47° 30") << 47.5 << 0.0;
        QTest::newRow("no blank after degree sign") << QStringLiteral("N 47°30") << 47.0 << 0.0;
        QTest::newRow("blank before degree sign")
            << QStringLiteral("N 47 ° 30") << 47.0 + 30.0 / 3600 << 0.0;
        QTest::newRow("five blanks leave an empty field")
            << QStringLiteral("N 47     30") << 47.0 + 30.0 / 3600 << 0.0;
        QTest::newRow("four blanks become one") << QStringLiteral("N 47    30") << 47.5 << 0.0;
        QTest::newRow("negative degrees add minutes") << QStringLiteral("N -47 30") << -46.5 << 0.0;
        QTest::newRow("east after north") << QStringLiteral("N 47° 30  E 8° 15") << 47.5 << 8.25;
        QTest::newRow("letter after number") << QStringLiteral("47.5 N") << 0.0 << 0.0;
        QTest::newRow("empty") << QString() << 0.0 << 0.0;
        QTest::newRow("junk") << QStringLiteral("hello world") << 0.0 << 0.0;
        QTest::newRow("four fields keep degrees") << QStringLiteral("N 47 1 2 3") << 47.0 << 0.0;
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 1), latitude);
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 2), longitude);
        QCOMPARE(convertMinutesDisplaytoDecimal(text, 3), 0.0);
    }

    void writtenTextReadsBack()
    {
        const double points[][2] = {{47.60621, -122.33207}, {-33.865, 151.2094}, {0.5, -0.25}};
        for (const auto& p : points) {
            const QString text = convertToMinutesDisplay(p[0], p[1]);
            QVERIFY(qAbs(convertMinutesDisplaytoDecimal(text, 1) - p[0]) < 1e-5);  // a thousandth of a minute
            QVERIFY(qAbs(convertMinutesDisplaytoDecimal(text, 2) - p[1]) < 1e-5);  // a thousandth of a minute
        }
    }

    void helpers()
    {
        QCOMPARE(convertToMinutes(8.5), QStringLiteral("8° 30"));
        QCOMPARE(convertToDecimal(47, 30), 47.5);
    }
};

TV_TEST(PositionTextTest)
#include "tst_positiontext.moc"
