#include "common/TestRegistry.h"
#include "platform/Utf8Encode.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// The text's bytes as QString::toUtf8 gives them, in a buffer of exactly the
// room write() asks for, so that a memory checker sees a store past it.
void compareWithToUtf8(const QString& text)
{
    std::vector<char> out(size_t(Utf8Encode::maxBytes(text.size())));
    const qsizetype n = Utf8Encode::write(text, out.data());
    QCOMPARE(QByteArray(out.data(), n), text.toUtf8());
}

QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
}

}  // namespace

class Utf8EncodeTest : public QObject {
    Q_OBJECT
private slots:
    // Each piece at every place of ASCII texts up to past two sixteen-unit
    // steps, so before, across and after a step's end, and at the very end.
    void sameBytesAsToUtf8_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("ASCII") << QStringLiteral("a");
        QTest::newRow("control") << units({0x00, 0x01, 0x1F, 0x7F});
        QTest::newRow("two bytes") << units({0x80, 0xFC, 0xFF, 0x100, 0x7FF});
        QTest::newRow("three bytes") << units({0x800, 0x6771, 0x7FFF});
        QTest::newRow("three bytes, sign bit set") << units({0x8000, 0xE000, 0xFDD0, 0xFFFD, 0xFFFE, 0xFFFF});
        QTest::newRow("four bytes") << units({0xD83E, 0xDD86, 0xD800, 0xDC00, 0xDBFF, 0xDFFF});
        QTest::newRow("lone high") << units({0xD800});
        QTest::newRow("lone low") << units({0xDC00});
        QTest::newRow("high before high and low") << units({0xD800, 0xD801, 0xDC01});
        QTest::newRow("low before high") << units({0xDFFF, 0xDBFF});
        QTest::newRow("high before ASCII") << units({0xDBFF, 'x'});
    }

    void sameBytesAsToUtf8()
    {
        QFETCH(QString, piece);
        for (int before = 0; before <= 40; ++before)
            for (int after = 0; after <= 20; ++after) {
                compareWithToUtf8(QString(before, 'x') + piece + QString(after, 'y'));
                if (QTest::currentTestFailed()) {
                    qWarning() << "before" << before << "after" << after;
                    return;
                }
            }
        compareWithToUtf8(piece.repeated(37));
    }

    void emptyTexts()
    {
        compareWithToUtf8(QString());
        compareWithToUtf8(QStringLiteral(""));
    }

    void randomTextsSameAsToUtf8()
    {
        for (quint32 seed = 1; seed <= 3; ++seed) {
            QRandomGenerator rng(seed);
            for (int k = 0; k < 300; ++k) {
                // Mostly ASCII, as descriptions are, with every other kind of unit between.
                QString text;
                const int size = int(rng.bounded(400));
                while (text.size() < size) {
                    const int kind = int(rng.bounded(20));
                    if (kind < 14)
                        text += QChar(char16_t(rng.bounded(0x80)));
                    else if (kind < 19)
                        text += QChar(char16_t(0x80 + rng.bounded(0x10000 - 0x80)));
                    else
                        text += QChar(char16_t(0xD800 + rng.bounded(0x800)));
                }
                compareWithToUtf8(text);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

TV_TEST(Utf8EncodeTest)
#include "tst_utf8encode.moc"
