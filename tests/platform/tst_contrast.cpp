/*
 * Checks Contrast::ratio against known colour pairs. It also checks that Contrast::softened moves
 * text toward its background only as far as a minimum ratio allows, and returns the text unchanged
 * when the pair already falls short of that minimum.
 */
#include "common/TestRegistry.h"
#include "platform/Contrast.h"

#include <QTest>

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void ratio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
        // Expected values are given to two places, and ratio compares them as hundredths, so 4.48
        // stands for anything that rounds to 448.
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#777 on #EFEFEF") << QColor(0x77, 0x77, 0x77) << QColor(0xEF, 0xEF, 0xEF) << 3.89;
    }
    void ratio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QCOMPARE(qRound(Contrast::ratio(a, b) * 100), qRound(expected * 100));
    }

    void softenedReachesTheMinimum_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<double>("minimum");
        QTest::newRow("grey sheet") << QColor(Qt::black) << QColor(0xEF, 0xEF, 0xEF) << 4.5;
        QTest::newRow("dark theme") << QColor(Qt::white) << QColor(0x35, 0x35, 0x35) << 4.5;
        // Black on white is 21, well above 7, which leaves the most room to soften.
        QTest::newRow("stricter") << QColor(Qt::black) << QColor(Qt::white) << 7.0;
        // 0x80 on 0x90 is already below 4.5, so no softer colour can reach the minimum.
        QTest::newRow("unreachable") << QColor(0x80, 0x80, 0x80) << QColor(0x90, 0x90, 0x90) << 4.5;
    }
    void softenedReachesTheMinimum()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, back);
        QFETCH(double, minimum);
        const QColor soft = Contrast::softened(text, back, minimum);
        if (Contrast::ratio(text, back) < minimum) {
            QCOMPARE(soft, text);  // nothing softer would do
            return;
        }
        QVERIFY(Contrast::ratio(soft, back) >= minimum);
        QVERIFY(soft != text);                                      // softer than the text...
        // For a minimum of 4.5, the softened ratio must land in [4.5, 5.5).
        QVERIFY(Contrast::ratio(soft, back) < minimum + 1.0);       // ...yet not far from the minimum
    }
};

TV_TEST(ContrastTest)
#include "tst_contrast.moc"
