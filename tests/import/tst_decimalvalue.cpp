/*
 * Checks that GpxReader::decimalValue gives exactly the bits Text::Val gives. It is fed fixed edge
 * cases, including texts outside plain decimal form, and then 100000 random signed decimals.
 */
#include "common/TestRegistry.h"
#include "import/core/GpxReader.h"
#include "platform/TextPrimitives.h"

#include <QRandomGenerator>
#include <QTest>
#include <cstring>

// The importer's quick reading of plain decimals gives, to the last bit,
// what the general number reading gives, and leaves every other text to it.
class DecimalValueTest : public QObject {
    Q_OBJECT

    static void compareBits(const QString& text)
    {
        const double got = GpxReader::decimalValue(text);
        const double want = Text::Val(text);
        // Compares bytes rather than using ==, so 0 and -0 count as different results.
        QVERIFY2(std::memcmp(&got, &want, sizeof got) == 0,
                 qPrintable(text + QStringLiteral(": ") + QString::number(got, 'g', 17) + QStringLiteral(" / ")
                            + QString::number(want, 'g', 17)));
    }

private slots:
    void sameAsTheGeneralReading_data()
    {
        QTest::addColumn<QString>("text");
        // Besides plain decimals, these include a sign alone, empty text, spaces, a plus sign, a
        // comma, exponents and stray letters, which decimalValue must read the same way Text::Val
        // does.
        for (const char* t : {"47.123456", "-122.4194", "1.5", "5", "0", "-0", "-0.0", "0.1", "0.3", "2.675",
                              "123456789012345", "1234567890123456", "0.000000000000001", "1.", ".5", "-",
                              "", " 1.5", "1.5 ", "+1.5", "1,5", "1e3", "1.5e-2", "12a", "--1", "1.2.3",
                              "99999999999999.9", "4.35", "8.1E+2"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void sameAsTheGeneralReading()
    {
        QFETCH(QString, text);
        compareBits(text);
    }

    // Coordinates and ratings of every length a file writes.
    void sameOnRandomDecimals()
    {
        // A fixed seed makes any failing text repeat on the next run.
        QRandomGenerator rng(1234);
        for (int round = 0; round < 100000; ++round) {
            // whole 0 to 7 gives 1 to 8 integer digits; decimals 0 adds no point, e.g. whole 2 and
            // decimals 3 give "-123.456"-shaped text.
            const int whole = int(rng.bounded(8));
            const int decimals = int(rng.bounded(10));
            QString s = rng.bounded(2) ? QStringLiteral("-") : QString();
            for (int i = 0; i < whole + 1; ++i)
                s += QChar(u'0' + int(rng.bounded(10)));
            if (decimals) {
                s += u'.';
                for (int i = 0; i < decimals; ++i)
                    s += QChar(u'0' + int(rng.bounded(10)));
            }
            compareBits(s);
        }
    }
};

TV_TEST(DecimalValueTest)
#include "tst_decimalvalue.moc"
