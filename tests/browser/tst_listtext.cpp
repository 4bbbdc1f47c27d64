/*
 * Data-driven unit tests for the pure text helpers behind the cache list: distance texts per unit,
 * size words, rating and status texts, the distance cut-off, the picture name chosen from type and
 * found state, and the leading-number parser and number formatter. Each `_data` slot fills a
 * table, and the paired slot fetches its columns by name and compares one call per row. No window
 * or library is involved, so these checks stand apart from the main-list tests.
 */
#include "browser/core/LeadingNumber.h"
#include "browser/core/ListText.h"
#include "common/TestRegistry.h"

#include <QTest>

class ListTextTest : public QObject {
    Q_OBJECT
private slots:
    // Unit 1 yields miles or feet, unit 2 kilometres or metres, and unit 3 no text at all.
    void distanceText_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        // Short distances switch to whole feet: 0.05 mi × 5280 = 264 ft.
        QTest::newRow("feet") << 0.05 << 1 << QStringLiteral("264 ft");
        QTest::newRow("tenth of a mile") << 0.1 << 1 << QStringLiteral("0.1 mi");
        // Miles keep one decimal, so 7.94 rounds to 7.9, while a whole number such as 12.0 drops
        // its decimal.
        QTest::newRow("tenths") << 7.94 << 1 << QStringLiteral("7.9 mi");
        QTest::newRow("whole miles") << 12.0 << 1 << QStringLiteral("12 mi");
        // With unit 2 the distance is read as kilometres: 0.05 km is 50 m.
        QTest::newRow("metres") << 0.05 << 2 << QStringLiteral("50 m");
        QTest::newRow("km") << 0.5 << 2 << QStringLiteral("0.5 km");
        QTest::newRow("no unit") << 3.0 << 3 << QString();
        // A NaN distance formats as zero in the unit, not as a NaN text.
        QTest::newRow("not a number") << qQNaN() << 1 << QStringLiteral("0 mi");
    }
    void distanceText()
    {
        QFETCH(double, distance);
        QFETCH(int, unit);
        QFETCH(QString, text);
        QCOMPARE(ListText::distanceText(distance, unit), text);
    }

    void cellTexts()
    {
        // Size codes outside the named ones, here 0 and 7, show "x"; code 5 is "Other".
        QCOMPARE(ListText::sizeWord(0), QStringLiteral("x"));
        QCOMPARE(ListText::sizeWord(1), QStringLiteral("Micro"));
        QCOMPARE(ListText::sizeWord(5), QStringLiteral("Other"));
        QCOMPARE(ListText::sizeWord(7), QStringLiteral("x"));
        // Ratings print without trailing zeros: 2 stays "2" and 1.5 keeps its half.
        QCOMPARE(ListText::ratingText(2), QStringLiteral("2"));
        QCOMPARE(ListText::ratingText(1.5), QStringLiteral("1.5"));
        QCOMPARE(ListText::ratingText(0), QStringLiteral("0"));
        QCOMPARE(ListText::statusText(0), QStringLiteral("0 Caches"));
        // The count word is not made singular; the two-argument form appends the selected count
        // after a comma.
        QCOMPARE(ListText::statusText(1), QStringLiteral("1 Caches"));
        QCOMPARE(ListText::statusText(120, 3), QStringLiteral("120 Caches, 3 Selected"));
        // True only when the second value strictly exceeds the first, so a distance equal to the
        // limit stays inside.
        QVERIFY(!ListText::beyondDistance(10, 10));
        QVERIFY(!ListText::beyondDistance(10, 9.9));
        QVERIFY(ListText::beyondDistance(10, 10.1));
    }

    void typePictures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("picture");
        // Types are matched without regard to case. The found picture replaces only the
        // traditional one and the empty type; multi and location keep their own. Mystery and
        // puzzle share the unknown picture, and unmatched types fall back to the regular one.
        QTest::newRow("traditional") << "Traditional Cache" << false << "regularcache_sm";
        QTest::newRow("traditional found") << "traditional cache" << true << "cachefound_sm";
        QTest::newRow("multi found keeps picture") << "Multi-Cache" << true << "multicache_sm";
        QTest::newRow("mystery") << "Mystery Cache" << false << "unknowncache_sm";
        QTest::newRow("puzzle") << "PUZZLE CACHE" << false << "unknowncache_sm";
        QTest::newRow("earth") << "Earth Cache" << false << "earthcache_sm";
        QTest::newRow("virtual") << "Virtual Cache" << false << "virtualcache_sm";
        QTest::newRow("location") << "Location Cache" << true << "locationcache_sm";
        QTest::newRow("webcam") << "Webcam Cache" << false << "webcamcache_sm";
        QTest::newRow("empty found") << "" << true << "cachefound_sm";
        QTest::newRow("other") << "Letterbox Hybrid" << false << "regularcache_sm";
    }
    void typePictures()
    {
        QFETCH(QString, type);
        QFETCH(bool, found);
        QFETCH(QString, picture);
        QCOMPARE(ListText::typePictureName(type, found), picture);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Only the number at the start of the text is read and the rest is ignored; text with no
        // digits, a lone sign, or empty text gives 0.
        QTest::newRow("word") << "10 miles" << 10.0;
        QTest::newRow("degree sign") << "47°" << 47.0;
        QTest::newRow("decimals") << "30.125" << 30.125;
        QTest::newRow("minus") << "-8.25" << -8.25;
        QTest::newRow("trailing point") << "12." << 12.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("not a number") << "mile" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(browser::leadingNumber(text), value);
    }

    void numberForm()
    {
        // The formatter drops trailing zeros, prints negative zero as "0" and writes large values
        // in full, not in exponent form.
        QCOMPARE(browser::numberText(30.5), QStringLiteral("30.5"));
        QCOMPARE(browser::numberText(12), QStringLiteral("12"));
        QCOMPARE(browser::numberText(-0.0), QStringLiteral("0"));
        QCOMPARE(browser::numberText(1e7), QStringLiteral("10000000"));
        // A value rounded to one decimal prints as "0.3" without binary noise in the last digits.
        QCOMPARE(browser::numberText(std::round(0.3 * 10) / 10), QStringLiteral("0.3"));
    }
};

TV_TEST(ListTextTest)
#include "tst_listtext.moc"
