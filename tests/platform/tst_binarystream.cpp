/*
 * Checks BinaryStream's fixed-width numbers, binaryStream_ext's counted strings and the line
 * layout of Base64. A string is stored as a signed 16-bit count of its UTF-8 bytes followed by
 * those bytes, and long text is cut so that only whole characters are kept. storedString rebuilds
 * that layout from utf8Prefix, so writeString's output can be compared byte for byte against it.
 * Reads must come back in write order and mark the stream bad on short or damaged input.
 */
#include "common/TestRegistry.h"
#include "platform/Base64.h"
#include "text/binaryStream_ext.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds a string from raw UTF-16 units, so rows can hold lone surrogates and pairs split at a
// chosen place.
QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
}

// What writeString stores: the count, then the bytes utf8Prefix gives.
QByteArray storedString(const QString& text)
{
    // The count goes through writeInt16, so it is laid out like any other 16-bit number.
    const QByteArray bytes = binaryStream_ext::utf8Prefix(text, binaryStream_ext::maxStringBytes);
    QByteArray block;
    BinaryStream out(&block);
    out.writeInt16(qint16(bytes.size()));
    return block + bytes;
}

}  // namespace

class BinaryStreamTest : public QObject {
    Q_OBJECT
private slots:
    void numbersAreBigEndian()
    {
        QByteArray block;
        BinaryStream out(&block);
        out.writeInt16(1);
        out.writeInt32(-2);
        out.writeBoolean(true);
        out.writeDouble(1.5);
        // 0001 is the 1, fffffffe is -2 in two's complement, 01 is true and 3ff8000000000000 is
        // 1.5 as an IEEE 754 double, each with the high byte first.
        QCOMPARE(block.toHex(), QByteArray("0001fffffffe013ff8000000000000"));

        BinaryStream in(&block);
        QCOMPARE(in.readInt16(), qint16(1));
        QCOMPARE(in.readInt32(), -2);
        QCOMPARE(in.readBoolean(), true);
        QCOMPARE(in.readDouble(), 1.5);
        QVERIFY(in.atEnd());
        QVERIFY(!in.bad());
        // Reading one byte past the end must set the bad flag.
        in.readByte();
        QVERIFY(in.bad());
    }

    void stringsAreCountedInBytes()
    {
        QByteArray block;
        BinaryStream out(&block);
        binaryStream_ext::writeString(out, QString());
        binaryStream_ext::writeString(out, QStringLiteral("aüb"));
        binaryStream_ext::writeString(out, QStringLiteral("de"));
        QCOMPARE(block.left(2).toHex(), QByteArray("0000"));
        // The second count is 4, not 3: ü takes two UTF-8 bytes, so the count is in bytes.
        QCOMPARE(block.mid(2, 2).toHex(), QByteArray("0004"));

        BinaryStream in(&block);
        QCOMPARE(binaryStream_ext::readString(in), QString());
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("aüb"));
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("de"));
        QVERIFY(in.atEnd());
    }

    void longTextIsCutAtACharacterBoundary()
    {
        // 16,384 two-byte characters: 32,768 bytes, one too many.
        const QString text(16384, QChar(0x00FC));
        QByteArray block;
        BinaryStream out(&block);
        binaryStream_ext::writeString(out, text);
        binaryStream_ext::writeString(out, QStringLiteral("next"));

        BinaryStream in(&block);
        const QString back = binaryStream_ext::readString(in);
        // 16383 characters are 32766 bytes, so the cut falls before the ü that would cross the
        // limit. The next string still reads, so the count matched what was written.
        QCOMPARE(back.size(), 16383);
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("next"));
    }

    // writeString converts without toUtf8 and only as much as can be kept:
    // the same bytes, wherever the cut falls.
    void writtenStringsAreTheirUtf8Prefix_data()
    {
        QTest::addColumn<QString>("text");
        // With maxStringBytes - 3 letters in front, each row puts a character of a chosen width
        // just before, on or across the limit. For example, a + "bc" leaves one byte, so the
        // two-byte ü must be dropped.
        const QString a(binaryStream_ext::maxStringBytes - 3, 'a');
        QTest::newRow("empty") << QString();
        QTest::newRow("mixed") << QString::fromUtf8("Mühle – 東京 🦆 x");
        QTest::newRow("lone surrogates") << units({'a', 0xD800, 'b', 0xDC00, 0xD83E});
        QTest::newRow("ASCII, the most") << a + "bcd";
        QTest::newRow("ASCII, one over") << a + "bcde";
        QTest::newRow("two bytes across the cut") << a + "bc" + units({0xFC});
        QTest::newRow("three bytes across the cut") << a + "b" + units({0x6771, 'x'});
        QTest::newRow("four bytes across the cut") << a + "b" + units({0xD83E, 0xDD86});
        QTest::newRow("four bytes from the last byte on") << a + "bc" + units({0xD83E, 0xDD86});
        QTest::newRow("pair split where the units are cut") << a + "bcd" + units({0xD83E, 0xDD86});
        QTest::newRow("lone high after the last byte") << a + "bcd" + units({0xD800});
        // 20000 three-byte characters make 60000 bytes, so the cut lands inside a run with no
        // ASCII at all.
        QTest::newRow("all three-byte") << QString(20000, QChar(0x6771));
        QTest::newRow("far too long") << QString(100000, 'z') + units({0xFC});
    }

    void writtenStringsAreTheirUtf8Prefix()
    {
        QFETCH(QString, text);
        QByteArray block;
        BinaryStream out(&block);
        binaryStream_ext::writeString(out, text);
        QCOMPARE(block, storedString(text));
    }

    void randomStringsAreTheirUtf8Prefix()
    {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator rng(seed);
            for (int k = 0; k < 200; ++k) {
                QString text;
                // Every tenth string may reach 40000 units, past the limit. Seven units in ten are
                // ASCII, two in ten are any 16-bit value and one in ten is from the surrogate
                // range.
                const int size = int(rng.bounded(k % 10 == 0 ? 40000 : 200));
                while (text.size() < size) {
                    const int kind = int(rng.bounded(10));
                    text += QChar(char16_t(kind < 7 ? rng.bounded(0x80) : kind < 9 ? rng.bounded(0x10000) : 0xD800 + rng.bounded(0x800)));
                }
                QByteArray block;
                BinaryStream out(&block);
                binaryStream_ext::writeString(out, text);
                QCOMPARE(block, storedString(text));
            }
        }
    }

    void damagedCountsMarkTheStreamBad()
    {
        // ffff read as a signed count is -1, so the read gives an empty string and marks the
        // stream bad.
        QByteArray negative = QByteArray::fromHex("0002") + "ok" + QByteArray::fromHex("ffff") + "xx";
        BinaryStream in(&negative);
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("ok"));
        QCOMPARE(binaryStream_ext::readString(in), QString());
        QVERIFY(in.bad());

        // 0x0100 asks for 256 bytes where only five remain.
        QByteArray overlong = QByteArray::fromHex("0100") + "short";
        BinaryStream in2(&overlong);
        QCOMPARE(binaryStream_ext::readString(in2), QString());
        QVERIFY(in2.bad());
    }

    void base64HasLinesOf76()
    {
        const QByteArray bytes(200, 'x');
        const QString text = Base64::encode(bytes);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // 200 bytes make 268 characters: three full lines of 76 and a last line of 40, split at
        // CRLF.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().size(), 76);
        QCOMPARE(Base64::decode(text), bytes);
        QCOMPARE(Base64::decodeText(Base64::encodeText(QStringLiteral("Grüße"))), QStringLiteral("Grüße"));
    }
};

TV_TEST(BinaryStreamTest)
#include "tst_binarystream.moc"
