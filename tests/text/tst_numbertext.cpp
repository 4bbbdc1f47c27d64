/*
 * Checks Global_variables::numberToString, which writes a double with a fixed count of decimals.
 * The table pins the edges: rows with no decimals keep the point, a negative count acts as zero,
 * negative zero loses its sign, and tiny fractions get no exponent. Digits past the count are cut,
 * as with 0.123456789, yet 47.99999999 and its negative carry to 48. A loop checks that
 * six-decimal texts read back unchanged, and NaN and infinity still give digits.
 */
#include "common/TestRegistry.h"
#include "records/Global_variables.h"

#include <QTest>

class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    void numberToString_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");

        QTest::newRow("half") << 47.5 << 6 << "47.500000";
        QTest::newRow("whole") << 3.0 << 6 << "3.000000";
        QTest::newRow("two digits") << 12.3 << 2 << "12.30";
        QTest::newRow("negative") << -122.25 << 6 << "-122.250000";
        QTest::newRow("negative below one") << -0.5 << 6 << "-0.500000";
        QTest::newRow("cut not rounded") << 0.123456789 << 6 << "0.123456";
        QTest::newRow("no digits keeps point") << 47.5 << 0 << "47.";
        QTest::newRow("six decimals back") << 47.606209 << 6 << "47.606209";
        QTest::newRow("negative six decimals") << -122.332071 << 6 << "-122.332071";
        QTest::newRow("longitude 8.1") << 8.1 << 6 << "8.100000";
        QTest::newRow("carry into whole") << 47.99999999 << 6 << "48.000000";
        QTest::newRow("negative carry") << -47.99999999 << 6 << "-48.000000";
        QTest::newRow("tiny fraction no exponent") << 0.00002 << 6 << "0.000020";
        QTest::newRow("one millionth") << 47.000001 << 6 << "47.000001";
        QTest::newRow("zero") << 0.0 << 6 << "0.000000";
        QTest::newRow("negative zero") << -0.0 << 6 << "0.000000";
        QTest::newRow("below last digit") << 0.0000001 << 6 << "0.000000";
        QTest::newRow("large whole part") << 3000000000.25 << 2 << "3000000000.25";
        QTest::newRow("negative digits as none") << 1.5 << -3 << "1.";
        QTest::newRow("nine nines stay") << 0.999999 << 6 << "0.999999";
        QTest::newRow("many digits") << 0.5 << 10 << "0.5000000000";
    }
    void numberToString()
    {
        QFETCH(double, x);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(Global_variables::numberToString(x, digits), expected);
    }

    void sixDecimalCoordinatesRoundTrip()
    {
        // Every coordinate written with six decimals reads back the same.
        for (int i = 0; i < 200000; ++i) {
            // Stepping by 900001 modulo 180000000 spreads values over -90000000 to 89999999
            // millionths, that is -90.000000 to 89.999999. For example, i = 1 gives -89099999,
            // text -89.099999. qint64 holds i times 900001 before the modulo.
            const qint64 micro = qint64(i) * 900001 % 180000000 - 90000000;
            const QString text = QString::number(micro / 1000000.0, 'f', 6);
            // Parsing the text gives the double nearest to it, which numberToString must write
            // back digit for digit.
            const double x = text.toDouble();
            QCOMPARE(Global_variables::numberToString(x, 6), text);
        }
    }

    void notFiniteStillANumber()
    {
        // NaN and negative infinity are expected to print as zero in the requested format, with
        // the infinity keeping its minus sign.
        QCOMPARE(Global_variables::numberToString(qQNaN(), 2), QStringLiteral("0.00"));
        QCOMPARE(Global_variables::numberToString(-qInf(), 1), QStringLiteral("-0.0"));
    }
};

TV_TEST(NumberTextTest)
#include "tst_numbertext.moc"
