#include "common/TestRegistry.h"
#include "platform/Base64.h"
#include "platform/Base64Lines.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

// Random UTF-16 with runs of ASCII, every UTF-8 length and lone surrogates.
QString randomText(QRandomGenerator& rng, int size)
{
    QString text;
    while (text.size() < size) {
        const int kind = int(rng.bounded(20));
        if (kind < 12)
            text += QChar(char16_t(rng.bounded(0x80)));
        else if (kind < 14)
            text += QChar(char16_t(0x80 + rng.bounded(0x800 - 0x80)));
        else if (kind < 17)
            text += QChar(char16_t(0x800 + rng.bounded(0xD800 - 0x800)));
        else if (kind < 18)
            text += QChar(char16_t(0xE000 + rng.bounded(0x10000 - 0xE000)));
        else if (kind < 19)
            text += QString::fromUcs4(std::vector<char32_t>{char32_t(0x10000 + rng.bounded(0x100000))}.data(), 1);
        else
            text += QChar(char16_t(0xD800 + rng.bounded(0x800)));
    }
    return text;
}

// Every encoder this processor has against the table, the bytes in a block
// of their own size, so that a memory checker sees any read past their end.
void compareWithTable(QByteArrayView bytes)
{
    const std::vector<char> own(bytes.begin(), bytes.end());
    const QByteArrayView view(own.data(), qsizetype(own.size()));
    const QByteArray table = Base64Lines::encodeBytesWith(Base64Lines::Kernel::Table, view);
    for (const Base64Lines::Kernel kernel : Base64Lines::kernels()) {
        QCOMPARE(Base64Lines::encodeBytesWith(kernel, view), table);
        QCOMPARE(Base64Lines::encodeWith(kernel, view), QString::fromLatin1(table));
    }
    QCOMPARE(Base64Lines::encodeBytes(view), table);
}

}  // namespace

// The one-pass encoder writes what Base64::encode writes, line breaks and
// padding included, and Base64::decode reads it back.
class Base64LinesTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheGeneralEncoder()
    {
        QRandomGenerator rng(7);
        for (int size = 0; size <= 400; ++size) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char& b : bytes)
                b = char(rng.bounded(256));
            const QString quick = Base64Lines::encode(bytes);
            QCOMPARE(quick, Base64::encode(bytes));
            QCOMPARE(QString::fromLatin1(Base64Lines::encodeBytes(bytes)), quick);
            QCOMPARE(Base64::decode(quick), bytes);
        }
        const QString text = QString::fromUtf8("Mühle & <Brücke> 🦆").repeated(40);
        QCOMPARE(Base64Lines::encodeText(text), Base64::encodeText(text));
        QCOMPARE(QString::fromLatin1(Base64Lines::encodeTextBytes(text)), Base64::encodeText(text));
    }

    // The table encoder is the general Base64 encoder's equal.
    void tableEncoderIsTheGeneralOne()
    {
        for (int size = 0; size <= 200; ++size) {
            const QByteArray bytes = randomBytes(11, size);
            QCOMPARE(Base64Lines::encodeWith(Base64Lines::Kernel::Table, bytes), Base64::encode(bytes));
        }
    }

    // Every length from empty to past three lines, so every place a line or a
    // sixteen-byte load can end, and every start within a load.
    void vectorEncoderMatchesTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray every(600, Qt::Uninitialized);
        for (int i = 0; i < every.size(); ++i)
            every[i] = char(i);
        QTest::newRow("every byte value") << every;
        QTest::newRow("random, seed 1") << randomBytes(1, 600);
        QTest::newRow("random, seed 2") << randomBytes(2, 600);
        QTest::newRow("all bits set") << QByteArray(600, '\xFF');
        QTest::newRow("zeros") << QByteArray(600, '\0');
        QTest::newRow("text") << QString::fromUtf8("Mühle & <Brücke> 🦆 東京 ").repeated(30).toUtf8();
    }

    void vectorEncoderMatchesTheTable()
    {
        QFETCH(QByteArray, bytes);
        for (int from = 0; from < 16; ++from)
            for (int size = 0; size <= 200; ++size) {
                compareWithTable(QByteArrayView(bytes).sliced(from, size));
                if (QTest::currentTestFailed()) {
                    qWarning() << "from" << from << "size" << size;
                    return;
                }
            }
    }

    void longRandomBytesMatchTheTable()
    {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator rng(seed);
            for (int k = 0; k < 40; ++k)
                compareWithTable(randomBytes(rng.generate(), int(rng.bounded(20000))));
        }
    }

    // The UTF-8 of a text as QString::toUtf8 gives it, lone surrogates as '?'.
    void textBytesAsTheGeneralEncoder()
    {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator rng(seed);
            for (int k = 0; k < 200; ++k) {
                const QString text = randomText(rng, int(rng.bounded(300)));
                QCOMPARE(QString::fromLatin1(Base64Lines::encodeTextBytes(text)), Base64::encodeText(text));
            }
        }
        QCOMPARE(Base64Lines::encodeTextBytes(QString()), QByteArray());
    }
};

TV_TEST(Base64LinesTest)
#include "tst_base64lines.moc"
