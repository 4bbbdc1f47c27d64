#include "common/TestRegistry.h"
#include "platform/Base64.h"
#include "text/binaryStream_ext.h"

#include <QTest>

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
        QCOMPARE(block.toHex(), QByteArray("0001fffffffe013ff8000000000000"));

        BinaryStream in(&block);
        QCOMPARE(in.readInt16(), qint16(1));
        QCOMPARE(in.readInt32(), -2);
        QCOMPARE(in.readBoolean(), true);
        QCOMPARE(in.readDouble(), 1.5);
        QVERIFY(in.atEnd());
        QVERIFY(!in.bad());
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
        QCOMPARE(back.size(), 16383);
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("next"));
    }

    void damagedCountsMarkTheStreamBad()
    {
        QByteArray negative = QByteArray::fromHex("0002") + "ok" + QByteArray::fromHex("ffff") + "xx";
        BinaryStream in(&negative);
        QCOMPARE(binaryStream_ext::readString(in), QStringLiteral("ok"));
        QCOMPARE(binaryStream_ext::readString(in), QString());
        QVERIFY(in.bad());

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
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().size(), 76);
        QCOMPARE(Base64::decode(text), bytes);
        QCOMPARE(Base64::decodeText(Base64::encodeText(QStringLiteral("Grüße"))), QStringLiteral("Grüße"));
    }
};

TV_TEST(BinaryStreamTest)
#include "tst_binarystream.moc"
