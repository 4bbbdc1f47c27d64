#include "common/TestRegistry.h"
#include "platform/Base64.h"
#include "platform/Base64Lines.h"

#include <QRandomGenerator>
#include <QTest>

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
};

TV_TEST(Base64LinesTest)
#include "tst_base64lines.moc"
