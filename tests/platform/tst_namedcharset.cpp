#include "common/TestRegistry.h"
#include "platform/NamedCharset.h"

#include <QStringDecoder>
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

// Whether the machine has the converter (or, for -1, either) for the name;
// why not, when it has not.
bool machineHas(int converter, const QByteArray& name, QString& why)
{
    const bool qt = NamedCharset::detail::knows(Converter::Qt, name);
    const bool iconv = NamedCharset::detail::knows(Converter::Iconv, name);
    const QString set = QString::fromLatin1(name.trimmed());
    if (converter < 0 && !qt && !iconv)
        why = QStringLiteral("Neither Qt nor iconv has a converter for %1 on this machine").arg(set);
    else if (converter == int(Converter::Qt) && !qt)
        why = QStringLiteral("Qt has no converter for %1 here (built without ICU, or ICU lacks it)").arg(set);
    else if (converter == int(Converter::Iconv) && !iconv)
        why = QStringLiteral("iconv has no converter for %1 here (the C library has none, or glibc's gconv "
                             "module for it is not installed)").arg(set);
    return why.isEmpty();
}

}  // namespace

class NamedCharsetTest : public QObject {
    Q_OBJECT

    // Rows for the pair and for each converter, so that both are held to the
    // same texts. A converter the machine lacks skips its rows and says so;
    // one it has must convert.
    static void addRows(const char* name, const QByteArray& bytes, const QString& text)
    {
        for (int converter : {-1, int(Converter::Qt), int(Converter::Iconv)})
            QTest::addRow("%s/%s", name, converterName(converter)) << converter << QByteArray(name) << bytes << text;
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
        // Sets written in ASCII bytes alone, shifted by escapes.
        addRows("ISO-2022-JP", "<a>\x1B$BIY;N;3$NJuH\"\x1B(B</a>", QString::fromUtf8("<a>富士山の宝箱</a>"));
        addRows("UTF-7", "<a>+Z3FOrA-</a>", QString::fromUtf8("<a>東京</a>"));
        addRows("HZ-GB-2312", "<a>~{6+>)~}</a>", QString::fromUtf8("<a>东京</a>"));
        // A byte the set leaves free has no character: U+FFFD, in single-
        // and multi-byte sets alike.
        addRows("ISO-8859-6", "A\xA1" "B", QString::fromUtf8("A\uFFFD" "B"));
        addRows("Shift_JIS", "A\xFF" "B", QString::fromUtf8("A\uFFFD" "B"));
        addRows("EUC-JP", "A\xFF" "B", QString::fromUtf8("A\uFFFD" "B"));
    }
    void letters()
    {
        QFETCH(int, converter);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QString why;
        if (!machineHas(converter, name, why))
            QSKIP(qPrintable(why));
        const std::optional<QByteArray> utf8 = convert(converter, name, bytes);
        QVERIFY2(utf8, "the converter has the set but refused it");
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

    // A text of megabytes comes out whole, with no character split and no
    // escape's state lost where the conversion takes it in parts: in lines,
    // and as one line without a blank.
    void longText_data()
    {
        QTest::addColumn<int>("converter");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("separator");
        for (const char* name : {"Shift_JIS", "ISO-2022-JP"})
            for (int converter : {int(Converter::Qt), int(Converter::Iconv)}) {
                QTest::addRow("%s/lines/%s", name, converterName(converter))
                    << converter << QByteArray(name) << QByteArray("\n");
                QTest::addRow("%s/one line/%s", name, converterName(converter))
                    << converter << QByteArray(name) << QByteArray();
            }
    }
    void longText()
    {
        QFETCH(int, converter);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, separator);
        QString why;
        if (!machineHas(converter, name, why))
            QSKIP(qPrintable(why));
        const bool jis = name == "ISO-2022-JP";
        QByteArray bytes;
        QString text;
        // An odd count of letters before each pair puts the pairs at both
        // kinds of byte offset. In ISO-2022-JP the text stays in its
        // two-byte state for runs of hundreds of kilobytes as well.
        if (jis)
            bytes += "\x1B$B";
        for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i) {
            const bool letters = !jis || i % 40000 == 39999;
            const QByteArray x(letters ? i % 7 : 0, 'x');
            if (jis)
                bytes += (x.isEmpty() ? QByteArray() : "\x1B(B" + x + "\x1B$B") + "El5~";
            else
                bytes += x + "\x93\x8C\x8B\x9E";
            const QByteArray end = i % 50 == 0 ? separator : QByteArray();
            if (jis && !end.isEmpty())
                bytes += "\x1B(B" + end + "\x1B$B";
            else
                bytes += end;
            text += QString::fromLatin1(x) + QString::fromUtf8("東京") + QString::fromLatin1(end);
        }
        if (jis)
            bytes += "\x1B(B";
        const std::optional<QByteArray> utf8 = convert(converter, name, bytes);
        QVERIFY(utf8);
        const QString got = QString::fromUtf8(*utf8);
        if (got != text) {
            qsizetype at = 0;
            while (at < got.size() && at < text.size() && got[at] == text[at])
                ++at;
            QFAIL(qPrintable(QStringLiteral("differs at %1 of %2: %3").arg(at).arg(text.size())
                                 .arg(got.mid(std::max<qsizetype>(0, at - 8), 16))));
        }
    }

    // Which sets read a text of ASCII bytes otherwise than as written.
    void readsAsciiAsWritten_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("asWritten");
        for (const char* name : {"ISO-2022-JP", "UTF-7", "HZ-GB-2312"})
            QTest::newRow(name) << QByteArray(name) << false;
        for (const char* name : {"ISO-8859-2", "windows-1251", "KOI8-R", "no-such-set", "UTF-16"})
            QTest::newRow(name) << QByteArray(name) << true;
    }
    void readsAsciiAsWritten()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, asWritten);
        QString why;
        if (!asWritten && !machineHas(-1, name, why))
            QSKIP(qPrintable(why));
        QCOMPARE(NamedCharset::readsAsciiAsWritten(name), asWritten);
    }

    // Names compared as the converters compare them: where Qt opens a name,
    // it opens its comparable form as the same set.
    void comparableName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("comparable");
        const std::pair<const char*, const char*> rows[] = {
            {"ISO-8859-1", "iso88591"},      {"ISO8859_1", "iso88591"},        {"ISO_8859_1", "iso88591"},
            {"iso8859-1", "iso88591"},       {" ISO 8859-1 ", "iso88591"},     {"ISO-8859-01", "iso88591"},
            {"ISO-8859-10", "iso885910"},    {"ISO_8859-1:1987", "iso885911987"}, {"latin-1", "latin1"},
            {"L1", "l1"},                    {"IBM-0819", "ibm819"},           {"ANSI_X3.4-1968", "ansix341968"},
            {"US-ASCII", "usascii"},         {"ms-ansi", "msansi"},            {"Windows-1252", "windows1252"},
            {"UTF_8", "utf8"},               {"cp100", "cp100"},               {"646", "646"},
            {"x0", "x0"},                    {"", ""}};
        for (const auto& [name, comparable] : rows)
            QTest::newRow(name) << QByteArray(name) << QByteArray(comparable);
    }
    void comparableName()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, comparable);
        QCOMPARE(NamedCharset::comparableName(name), comparable);
        const QStringDecoder byName(name.trimmed().constData());
        if (byName.isValid()) {
            const QStringDecoder byComparable(comparable.constData());
            QVERIFY(byComparable.isValid());
            QCOMPARE(QByteArray(byComparable.name()), QByteArray(byName.name()));
        }
    }
};

TV_TEST(NamedCharsetTest)
#include "tst_namedcharset.moc"
