#include "common/TestRegistry.h"
#include "platform/NamedCharset.h"

#include <QTest>

namespace {

using Converter = NamedCharset::detail::Converter;

// A converter column: one of the two, or -1 for the pair as the program
// uses them.
std::optional<QByteArray> convert(int converter, const QByteArray& name, const QByteArray& bytes)
{
    if (converter < 0)
        return NamedCharset::toUtf8(name, bytes);
    return NamedCharset::detail::toUtf8(Converter(converter), name, bytes);
}

const char* converterName(int converter)
{
    return converter < 0 ? "either" : converter == int(Converter::Qt) ? "qt" : "iconv";
}

}  // namespace

class NamedCharsetTest : public QObject {
    Q_OBJECT

    // Rows for the pair and for each converter that knows the name, so that
    // both are held to the same texts.
    static void addRows(const char* name, const QByteArray& bytes, const QString& text)
    {
        for (int converter : {-1, int(Converter::Qt), int(Converter::Iconv)}) {
            if (converter >= 0 && !NamedCharset::detail::toUtf8(Converter(converter), name, "a"))
                continue;
            QTest::addRow("%s/%s", name, converterName(converter)) << converter << QByteArray(name) << bytes << text;
        }
    }

private slots:
    void letters_data()
    {
        QTest::addColumn<int>("converter");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        addRows("windows-1250", "\xA3\xF3" "d\x9F", QString::fromUtf8("Łódź"));
        addRows("cp1250", "\xA3\xF3" "d\x9F", QString::fromUtf8("Łódź"));
        addRows("ISO-8859-2", "\xA3\xF3" "d\xBC", QString::fromUtf8("Łódź"));
        addRows("latin2", "\xA3\xF3" "d\xBC", QString::fromUtf8("Łódź"));
        addRows("windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QString::fromUtf8("Привет"));
        addRows("KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", QString::fromUtf8("Привет"));
        addRows("ISO-8859-7", "\xC1\xE8\xDE\xED\xE1", QString::fromUtf8("Αθήνα"));
        addRows("ISO-8859-15", "\xA4 5", QString::fromUtf8("€ 5"));
        addRows("ISO-8859-16", "Bra\xBAov", QString::fromUtf8("Brașov"));
        addRows(" Shift_JIS ", "<a>\x93\x8C\x8B\x9E</a>", QString::fromUtf8("<a>東京</a>"));
        // A byte the set leaves free has no character.
        addRows("ISO-8859-6", "A\xA1" "B", QString::fromUtf8("A\uFFFD" "B"));
    }
    void letters()
    {
        QFETCH(int, converter);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const std::optional<QByteArray> utf8 = convert(converter, name, bytes);
        QVERIFY(utf8);
        QCOMPARE(QString::fromUtf8(*utf8), text);
    }

    // Names no converter may take for a file whose own text is ASCII.
    void refused_data()
    {
        QTest::addColumn<int>("converter");
        QTest::addColumn<QByteArray>("name");
        for (const char* name : {"UTF-16", "UTF-16LE", "UTF-32", "IBM037", "System", "locale", "", "no-such-set",
                                 "UTF-8//TRANSLIT"})
            for (int converter : {-1, int(Converter::Qt), int(Converter::Iconv)})
                QTest::addRow("%s/%s", name, converterName(converter)) << converter << QByteArray(name);
    }
    void refused()
    {
        QFETCH(int, converter);
        QFETCH(QByteArray, name);
        QVERIFY(!convert(converter, name, "<?xml version=\"1.0\"?>"));
    }

    // A text of megabytes in a multi-byte set comes out whole, with no
    // character split where the conversion takes it in parts: in lines, and
    // as one line without a blank.
    void longText_data()
    {
        QTest::addColumn<int>("converter");
        QTest::addColumn<QByteArray>("separator");
        for (int converter : {int(Converter::Qt), int(Converter::Iconv)}) {
            QTest::addRow("lines/%s", converterName(converter)) << converter << QByteArray("\n");
            QTest::addRow("one line/%s", converterName(converter)) << converter << QByteArray();
        }
    }
    void longText()
    {
        QFETCH(int, converter);
        QFETCH(QByteArray, separator);
        QByteArray bytes;
        QString text;
        // An odd count of letters before each pair puts the pairs at both
        // kinds of byte offset.
        for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i) {
            const QByteArray letters(i % 7, 'x');
            bytes += letters + "\x93\x8C\x8B\x9E" + (i % 50 == 0 ? separator : QByteArray());
            text += QString::fromLatin1(letters) + QString::fromUtf8("東京")
                    + (i % 50 == 0 ? QString::fromLatin1(separator) : QString());
        }
        const std::optional<QByteArray> utf8 = convert(converter, "Shift_JIS", bytes);
        QVERIFY(utf8);
        QVERIFY(QString::fromUtf8(*utf8) == text);
    }
};

TV_TEST(NamedCharsetTest)
#include "tst_namedcharset.moc"
