/*
 * Checks ImportText's whole-file preparation, its UTF-8 decoding paths and Utf8Check's whole-file
 * check, each against a slower reference whose result is plain to read. For preparation,
 * numericReferences, outsideSections and stepByStep build the expected string, and prepared runs
 * the real ImportText::prepare on the same text. For decoding, the one-pass decodeWellFormed,
 * decode and decodeGeneral must agree with each other and with QString::fromUtf8. scanUtf8's
 * counts are checked against a reader that takes one character at a time. The random tests use
 * fixed seeds, so any failure repeats on every run.
 */
#include "common/BlockPaths.h"
#include "common/TestRegistry.h"
#include "import/core/ImportBuffer.h"
#include "import/core/ImportText.h"
#include "import/core/Utf8Check.h"
#include "text/Windows1252.h"
#include "text/XML_Methods.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Pieces of UTF-8 for the one-pass conversion and the whole-file check, and
// faulty pieces, each a kind of sequence.
const QByteArray kClean[] = {"a", "plain words ", "sixteen bytes...", "\t", "\r\n", "\x7F", "\xC2\x80",
                             "\xC3\xBC", "\xDF\xBF", "\xE0\xA0\x80", "\xE6\x9D\xB1", "\xED\x9F\xBF",
                             "\xEF\xBB\xBF", "\xEF\xBF\xBF", "\xE2\x80\x9B", "\xF0\x90\x80\x80",
                             "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
// Faulty pieces include bad bytes, controls and the repair marks: any of these makes a text
// refused by the one-pass conversion, though only bad bytes make Utf8Check refuse it.
const QByteArray kFaulty[] = {"\xE2\x80\x9A", "\xE2\x88\x9A\xC2\xBA", "\xC0\xAF", "\xE0\x80\xAF",
                              "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xE6\x9D",
                              "\xF0\x9F\x98", "\x80", "\x85", "\x93", "\xFF", QByteArray("\x00", 1), "\x01",
                              "\xF5\x80\x80\x80", "\xC1\xBF", "\xF8\x88\x80\x80\x80"};

}  // namespace

// The whole-file preparation, compared with its definition: the five entity
// replacements one after the other, the numeric references, then the six
// blank replacements; CDATA sections untouched.
class ImportTextTest : public QObject {
    Q_OBJECT

    // Decimal and hexadecimal references that name a character.
    static QString numericReferences(const QString& s)
    {
        // The semicolon is required, so "&#65" with no semicolon stays as written; a bare "&#;" or
        // "&#x;" never matches.
        static const QRegularExpression ref(QStringLiteral("&#([xX][0-9A-Fa-f]+|[0-9]+);"));
        QString out;
        qsizetype from = 0;
        for (auto it = ref.globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString digits = m.captured(1);
            bool ok = false;
            const bool hex = digits.startsWith(u'x', Qt::CaseInsensitive);
            // toULongLong sets ok to false when the digits overflow 64 bits, so
            // "&#99999999999999999999;" stays as written instead of wrapping to some character.
            const qulonglong v = hex ? digits.mid(1).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10);
            out += s.mid(from, m.capturedStart() - from);
            // Zero, values above U+10FFFF and surrogates name no character; for example "&#xD800;"
            // and "&#1114112;" are copied unchanged.
            if (ok && v != 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                // 128-159: windows-1252's characters, as browsers read them.
                const char32_t c = v >= 0x80 && v <= 0x9F ? Windows1252::character(uchar(v)) : char32_t(v);
                // fromUcs4 gives a surrogate pair for values above U+FFFF, so "&#x1F600;" becomes
                // two QChars.
                out += QString::fromUcs4(&c, 1);
            } else {
                out += m.captured(0);
            }
            // The next match and the final tail start after this reference, so text between
            // references is copied exactly once.
            from = m.capturedEnd();
        }
        return out + s.mid(from);
    }

    // Entities first, then numeric references: the numeric pass's output is not fed back, so
    // "&#38;lt;" ends as "&lt;" and not as "<".
    static QString outsideSections(QString s)
    {
        s = numericReferences(XML_Methods::cleanText(s));
        // QString::replace does not rescan what it has just written, so two passes collapse runs
        // only partly: 3 or 4 blanks become 1, but 5 become 3 after the first pass and 2 after the
        // second. The real preparation must match exactly this.
        s.replace(QLatin1String("  "), QLatin1String(" "));
        s.replace(QLatin1String("  "), QLatin1String(" "));
        // Each of these removes one blank. The blanks have already been collapsed, so "<  i  >"
        // first becomes "< i >" and then "<i>".
        s.replace(QLatin1String("< "), QLatin1String("<"));
        s.replace(QLatin1String(" >"), QLatin1String(">"));
        // Order matters for "z = \"3\"": this line gives "z =\"3\"", and the next gives "z=\"3\"".
        s.replace(QLatin1String("= \""), QLatin1String("=\""));
        s.replace(QLatin1String(" =\""), QLatin1String("=\""));
        return s;
    }

    // The match is lazy, so a section ends at its first "]]>". An unclosed "<![CDATA[" never
    // matches, and everything after it is prepared as ordinary text.
    static QString stepByStep(const QString& s)
    {
        // A section starts with "<" and ends with ">", so no replacement can
        // reach across its edges: the text around the sections is prepared
        // piece by piece.
        static const QRegularExpression section(QStringLiteral("<!\\[CDATA\\[.*?\\]\\]>"),
                                                QRegularExpression::DotMatchesEverythingOption);
        QString out;
        qsizetype from = 0;
        for (auto it = section.globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Text before each section is prepared alone, and the section itself is copied byte
            // for byte.
            out += outsideSections(s.mid(from, m.capturedStart() - from)) + m.captured(0);
            from = m.capturedEnd();
        }
        return out + outsideSections(s.mid(from));
    }

    // ImportText::prepare works in place on UTF-8 bytes, so the text is converted to bytes and
    // back around it.
    static QString prepared(const QString& s)
    {
        QByteArray bytes = s.toUtf8();
        ImportText::prepare(bytes);
        return QString::fromUtf8(bytes);
    }

private slots:
    // Global data: every test function runs once for each row BlockPaths::addRows adds, and init
    // calls BlockPaths::use before each run.
    void initTestCase_data() { BlockPaths::addRows(); }
    void init() { BlockPaths::use(); }

    void prepareMatchesDefinition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("entities") << "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;";
        // Checks that text an entity replacement produces is not taken as a new entity unless the
        // definition's order makes it one.
        QTest::newRow("amp then lt") << "&amp;lt;b&amp;gt; &amp;amp;lt; &&lt; &amp;&amp;lt;";
        QTest::newRow("case") << "&AMP; &Lt; &GT; &QuOt; &APOS; &AMP;LT;";
        QTest::newRow("numeric refs") << QString::fromUtf8("Gesch&#252;tzter f&#xFC;r &#x1F600; &#X41; &#0065; &amp;#233;");
        // Every reference here is left as written, either because it names no character, because
        // its digits overflow, or because it lacks its semicolon or has a bad digit.
        QTest::newRow("numeric refs that name no character")
            << "&#0; &#x0; &#xD800; &#56320; &#x110000; &#1114112; &#99999999999999999999; &#; &#x; &#65 &#x4G;";
        // 128-159 go through Windows1252::character, while "&#159" and "&#146" without a semicolon
        // stay as written.
        QTest::newRow("numeric refs to 128-159") << "Rock&#146;n &#x80;5 &amp;#150; &#129; &#X9f; &#159 &#146";
        QTest::newRow("numeric markup and blanks") << "a&#32;&#32; b &#60; p &#62; x &#61; &#34;1&#34;";
        QTest::newRow("named entities then numeric") << "&#38;lt; &amp;#38;lt; &#38;#38; &nbsp; & ;amp;";
        // The last section runs from "<![CDATA[x" to the final "]]>", so the "&gt;" and the double
        // blank inside it are kept.
        QTest::newRow("CDATA as written")
            << "<n><![CDATA[a &amp; b  &#252; < i >]]></n> &amp; <![CDATA[]]>  <![CDATA[x]]&gt;  ]]>";
        QTest::newRow("CDATA never closed") << "<![CDATA[a &amp;  b";
        QTest::newRow("runs of blanks") << "1 2  3   4    5     6      7       8        9         x";
        QTest::newRow("around markup") << "< b > x = \"1\" y =\"2\" z = \"3\" <  i  >";
        QTest::newRow("escaped markup") << "&lt; p &gt; a =  &quot;q&quot; &lt;/ p &gt;";
        QTest::newRow("non-ascii") << QString::fromUtf8("Zürich  –  東京 &amp; ü");
        // "&amp" has no semicolon and must survive at the very end of the text.
        QTest::newRow("ends") << "&amp";
        QTest::newRow("lone ampersand") << "&";
        QTest::newRow("trailing") << "x &amp;";
        QTest::newRow("empty") << "";
    }
    void prepareMatchesDefinition()
    {
        QFETCH(QString, text);
        // The real preparation must equal the definition character for character.
        QCOMPARE(prepared(text), stepByStep(text));
    }

    // Random texts made of the characters that matter.
    void prepareMatchesDefinitionOnNoise()
    {
        // Short pieces, so that entities, references, blank runs and CDATA marks are also formed
        // across the joins of pieces, such as "&" followed by "amp;".
        const char* pieces[] = {" ", "  ", "   ", "&", "amp;", "lt;", "gt;", "quot;", "apos;", "AMP;", "<", ">",
                                "=", "\"", "a", "ü", "\n", "&amp;", "&lt;", "&gt;", "&quot;", "&amp;quot;",
                                "= \"", " =\"", "=  \"", "< =", "&amp;gt;", "&#", "#", "x", "3", "2;", "&#32;",
                                "&#x1F600;", "&#0;", "&#xD800;", "&#60;", "&#61;", "&#x22;", "&amp;#62;", "&#146;", "&#x9D;",
                                "<![CDATA[", "]]>"};
        QRandomGenerator rng(4711);
        for (int round = 0; round < 20000; ++round) {
            QString s;
            // Between 0 and 39 pieces, so the empty text is also covered.
            const int n = int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                s += QString::fromUtf8(pieces[rng.bounded(int(std::size(pieces)))]);
            QCOMPARE(prepared(s), stepByStep(s));
        }
    }

    // Long texts: ordinary words of every length between entities and
    // blanks, so that the output trails the input by many bytes.
    void prepareMatchesDefinitionOnLongNoise()
    {
        const char* pieces[] = {" ", "  ", "     ", "&amp;", "&lt;", "&gt;", "&quot;", "&amp;lt;", "<", ">", "=",
                                "\"", "= \"", " =\"", "x", "word", "ordinary", "sixteen-letters!",
                                "a-longer-word-of-thirty-letters", "Zürich", "東京", "\n", "&#32;", "&#252;",
                                "<![CDATA[", "]]>"};
        QRandomGenerator rng(815);
        for (int round = 0; round < 2000; ++round) {
            QString s;
            // Up to 399 pieces, mixing words of many lengths with entities and blanks.
            const int n = int(rng.bounded(400));
            for (int i = 0; i < n; ++i)
                s += QString::fromUtf8(pieces[rng.bounded(int(std::size(pieces)))]);
            QCOMPARE(prepared(s), stepByStep(s));
        }
    }

    // The buffer a file is read into is prepared the same way.
    void bufferPreparation()
    {
        // Double blank, blanks around "=" and escaped markup: every kind of replacement, behind a
        // byte order mark.
        const QString gpx = QStringLiteral("<wpt  lat = \"1\">&lt; b &gt;</wpt>");
        ImportBuffer buffer;
        buffer.assign("\xEF\xBB\xBF" + gpx.toUtf8());
        ImportText::prepare(buffer);
        // The expected text is gpx without the mark, so prepare must drop a leading UTF-8 byte
        // order mark from the buffer.
        QCOMPARE(QString::fromUtf8(buffer.data(), buffer.size()), stepByStep(gpx));

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("big.gpx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray big;
        // The repeated record is appended until the file holds at least 6 MiB.
        while (big.size() < 6 * 1024 * 1024)
            big += "<wpt lat=\"1\"><name>GC1</name><desc>a  &amp;lt;b&amp;gt;</desc></wpt>\n";
        file.write(big);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(buffer.readFile(file));
        // readFile must give exactly the file's bytes; preparation happens only afterwards.
        QCOMPARE(buffer.size(), big.size());
        QVERIFY(memcmp(buffer.data(), big.constData(), size_t(big.size())) == 0);
        ImportText::prepare(buffer);
        // The big buffer must come out as the definition gives the whole text.
        QCOMPARE(QString::fromUtf8(buffer.data(), buffer.size()), stepByStep(QString::fromUtf8(big)));
    }

    void byteOrderMarks()
    {
        const QString gpx = QStringLiteral("<wpt lat=\"1\"><name>GCÄ</name></wpt>");
        QByteArray utf8 = "\xEF\xBB\xBF" + gpx.toUtf8();
        // A UTF-8 byte order mark is removed and the rest is left as it was.
        ImportText::prepare(utf8);
        QCOMPARE(QString::fromUtf8(utf8), gpx);

        // Builds the same text as UTF-16 with each mark. gpx holds only characters below U+10000,
        // so each QChar is one code unit of two bytes.
        for (bool little : {true, false}) {
            QByteArray utf16 = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
            for (const QChar c : gpx) {
                const char lo = char(c.unicode() & 0xFF);
                const char hi = char(c.unicode() >> 8);
                utf16 += little ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
            }
            ImportText::prepare(utf16);
            // Reading the result as UTF-8 must give gpx back, so prepare must convert UTF-16 after
            // either mark to UTF-8 and drop the mark.
            QCOMPARE(QString::fromUtf8(utf16), gpx);
        }
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("Z\xC3\xBCrich") << QString::fromUtf8("Zürich");
        // A piece is read as UTF-8 whatever its bytes: the file's preparation
        // has decided its character set for every piece of it.
        QTest::newRow("latin-1") << QByteArray("Z\xFCrich \xE9t\xE9") << QString::fromUtf8("Z\uFFFDrich \uFFFDt\uFFFD");
        // A lead byte at the end of the piece with no continuation becomes one replacement
        // character.
        QTest::newRow("cut sequence") << QByteArray("ab\xC3") << QString::fromUtf8("ab\uFFFD");
        QTest::newRow("utf-8 with a stray byte") << QByteArray("Z\xC3\xBCrich \xFF")
                                                 << QString::fromUtf8("Zürich \xEF\xBF\xBD");
        QTest::newRow("windows-1252") << QByteArray("\x93" "caf\xE9\x94 \x80" "5")
                                      << QString::fromUtf8("\uFFFD" "caf\uFFFD\uFFFD \uFFFD" "5");
        // Each of the three bytes becomes its own replacement character.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\uFFFD\uFFFD\uFFFD");
        // The length of 8 keeps the NUL. Controls other than tab, CR and LF are dropped.
        QTest::newRow("control characters") << QByteArray("a\x01\x00" "b\tc\r\n", 8) << QStringLiteral("ab\tc\r\n");
        // This two-character sequence must decode to a single ü.
        QTest::newRow("mac roman repair") << QByteArray("\xE2\x88\x9A\xC2\xBA") << QString::fromUtf8("ü");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ImportText::decode(bytes.constData(), bytes.size()), text);
    }

    // The one-pass conversion against the general path and, where it takes
    // the piece, against QString::fromUtf8: every kind of sequence after
    // ASCII runs that end before, at and after each block edge.
    void decodeOnePass_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        const struct {
            const char* name;
            QByteArray bytes;
            // wellFormed is what decodeWellFormed must answer for the piece.
            bool wellFormed;
        } sequences[] = {
            {"none", "", true},
            {"ascii", "a", true},
            {"tab and line ends", "\t\r\n", true},
            {"DEL", "\x7F", true},
            {"U+0080", "\xC2\x80", true},
            {"u umlaut", "\xC3\xBC", true},
            {"U+07FF", "\xDF\xBF", true},
            {"U+0800", "\xE0\xA0\x80", true},
            {"CJK", "\xE6\x9D\xB1", true},
            {"U+D7FF", "\xED\x9F\xBF", true},
            {"U+E000", "\xEE\x80\x80", true},
            {"byte order mark", "\xEF\xBB\xBF", true},
            {"U+FFFE", "\xEF\xBF\xBE", true},
            {"U+FFFF", "\xEF\xBF\xBF", true},
            {"U+201B", "\xE2\x80\x9B", true},
            {"U+2219", "\xE2\x88\x99", true},
            {"U+10000", "\xF0\x90\x80\x80", true},
            {"emoji", "\xF0\x9F\x98\x80", true},
            {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
            {"repair mark U+201A", "\xE2\x80\x9A", false},
            {"repair mark U+221A", "\xE2\x88\x9A", false},
            {"mac roman repair", "\xE2\x88\x9A\xC2\xBA", false},
            {"overlong 2", "\xC0\xAF", false},
            {"overlong 2 high", "\xC1\xBF", false},
            {"overlong 3", "\xE0\x80\xAF", false},
            {"overlong 3 high", "\xE0\x9F\xBF", false},
            {"overlong 4", "\xF0\x80\x80\xAF", false},
            {"overlong 4 high", "\xF0\x8F\xBF\xBF", false},
            {"surrogate high", "\xED\xA0\x80", false},
            {"surrogate low", "\xED\xBF\xBF", false},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
            {"lead F5", "\xF5\x80\x80\x80", false},
            {"cut 2", "\xC3", false},
            {"cut 3", "\xE6\x9D", false},
            {"cut 4", "\xF0\x9F\x98", false},
            {"continuation", "\x80", false},
            {"C1 byte", "\x85", false},
            {"windows-1252 quote", "\x93", false},
            {"FE", "\xFE", false},
            {"FF", "\xFF", false},
            {"2 then ascii", "\xC3(", false},
            {"NUL", QByteArray("\x00", 1), false},
            {"control 01", "\x01", false},
            {"control 1F", "\x1F", false},
        };
        // Each sequence gets 15 ASCII runs before it and 3 after it, making 45 rows. The runs
        // cluster around multiples of 8 and 16.
        for (const auto& sq : sequences)
            for (int before : {0, 1, 7, 8, 9, 13, 14, 15, 16, 17, 23, 24, 31, 32, 33})
                for (int after : {0, 1, 16}) {
                    const QByteArray bytes = QByteArray(before, 'x') + sq.bytes + QByteArray(after, 'y');
                    // A leading byte order mark is refused by the one pass: "byte order mark/0/0"
                    // expects false, but "byte order mark/1/0" expects true.
                    QTest::addRow("%s/%d/%d", sq.name, before, after)
                        << bytes << (sq.wellFormed && !bytes.startsWith("\xEF\xBB\xBF"));
                }
    }
    void decodeOnePass()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        // A piece lies inside the whole text: what follows it in memory
        // (here bytes that would complete a cut sequence) is not read.
        const QByteArray inText = bytes + "\x80\x80\x80" + QByteArray(16, 'z');
        // The bytes past the piece would complete a cut sequence. Because only bytes.size() is
        // passed, reading them would change the answer.
        QString fast;
        // fast receives the one-pass output; it is compared only when the piece is well-formed.
        QCOMPARE(ImportText::detail::decodeWellFormed(inText.constData(), bytes.size(), fast), wellFormed);
        const QString decoded = ImportText::decode(inText.constData(), bytes.size());
        // decode must equal the general path on every piece, whether or not the one pass takes it.
        QCOMPARE(decoded, ImportText::detail::decodeGeneral(bytes.constData(), bytes.size()));
        // The whole-file check against the scan: the same sequences at every
        // place of its blocks.
        QCOMPARE(Utf8Check::wellFormed(inText.constData(), bytes.size()),
                 ImportText::scanUtf8(bytes.constData(), bytes.size()).badBytes == 0);
        // For a piece the one pass takes, its output, decode's output and QString::fromUtf8 must
        // all agree.
        if (wellFormed) {
            QCOMPARE(fast, QString::fromUtf8(bytes));
            QCOMPARE(decoded, fast);
        }
    }

    // Random mixes of the same sequences, of every length up to 300 bytes:
    // the pieces the one pass takes are those the scan finds well-formed,
    // and decode gives what the general path gives.
    void decodeOnePassOnNoise()
    {
        QRandomGenerator rng(1252);
        for (int round = 0; round < 5000; ++round) {
            // Half the rounds well-formed, the others with a few faults in.
            const bool withFaults = round % 2;
            const int length = int(rng.bounded(301));
            QByteArray b;
            while (b.size() < length) {
                // On average one piece in eight is faulty in those rounds.
                if (withFaults && rng.bounded(8) == 0)
                    b += kFaulty[rng.bounded(int(std::size(kFaulty)))];
                else
                    b += kClean[rng.bounded(int(std::size(kClean)))];
            }
            b.truncate(length);  // may cut a sequence at the end
            const ImportText::Utf8Scan scan = ImportText::scanUtf8(b.constData(), b.size());
            // Mirrors the one pass's rule: no bad bytes, no controls, no repair marks and no
            // leading byte order mark.
            const bool wellFormed = scan.badBytes == 0 && scan.controls == 0 && scan.repairMarks == 0
                                    && !b.startsWith("\xEF\xBB\xBF");
            QString fast;
            QCOMPARE(ImportText::detail::decodeWellFormed(b.constData(), b.size(), fast), wellFormed);
            if (wellFormed)
                QCOMPARE(fast, QString::fromUtf8(b));
            // Utf8Check looks only at bad bytes, so controls and repair marks still pass it.
            QCOMPARE(Utf8Check::wellFormed(b.constData(), b.size()), scan.badBytes == 0);
            QCOMPARE(ImportText::decode(b.constData(), b.size()), ImportText::detail::decodeGeneral(b.constData(), b.size()));
        }
    }

    // The whole-file check against the scan: each sequence at every place of
    // three blocks of either width, in ASCII and among other sequences, so
    // that it stands inside a block, across two blocks, and in the bytes
    // left after the last whole block.
    void wellFormedAtEveryPlace()
    {
        // Every clean and faulty piece is placed at each offset.
        std::vector<QByteArray> pieces(std::begin(kClean), std::end(kClean));
        pieces.insert(pieces.end(), std::begin(kFaulty), std::end(kFaulty));
        // Fillers of one, two and three bytes. Cutting the repeated filler with left leaves cut
        // sequences before and after the piece.
        for (const QByteArray& filler : {QByteArray("x"), QByteArray("\xC3\xBC"), QByteArray("\xE6\x9D\xB1")})
            for (const QByteArray& piece : pieces)
                for (int before = 0; before <= 100; ++before)
                    for (int after : {0, 1, 2, 3, 31, 40}) {
                        // The filler repeated and cut: its cut sequences are more to check.
                        const QByteArray text = filler.repeated(before).left(before) + piece
                                                + filler.repeated(after).left(after);
                        // The scan's bad-byte count is the reference answer for the whole-file
                        // check.
                        const bool expected = ImportText::scanUtf8(text.constData(), text.size()).badBytes == 0;
                        // On a mismatch the text is shown as spaced hex, so the failing bytes can
                        // be read from the message.
                        if (Utf8Check::wellFormed(text.constData(), text.size()) != expected)
                            QFAIL(qPrintable(QStringLiteral("%1 is %2").arg(QString::fromLatin1(text.toHex(' ')),
                                                                            expected ? "well-formed" : "faulty")));
                    }
    }

    void utf8Validation()
    {
        QVERIFY(Utf8Check::wellFormed("plain ascii text that is long enough", 36));
        QVERIFY(Utf8Check::wellFormed("\xF0\x9F\x98\x80", 4));
        QVERIFY(!Utf8Check::wellFormed("\xC0\xAF", 2));  // overlong
        QVERIFY(!Utf8Check::wellFormed("\xF4\x90\x80\x80", 4));  // beyond U+10FFFF
        // A bad byte after eight ASCII bytes must still be found.
        QVERIFY(!Utf8Check::wellFormed("abcdefgh\xFF", 9));
    }

    // The scan's counts over random texts long enough for its block steps,
    // against a reading of one character at a time.
    void utf8ScanOnNoise()
    {
        // Reference scan: one character at a time, counting sequences, bad bytes, controls and
        // repair marks as scanUtf8 must.
        const auto reference = [](const QByteArray& b) {
            ImportText::Utf8Scan r;
            for (qsizetype i = 0; i < b.size();) {
                const uchar c = uchar(b[i]);
                if (c < 0x80) {
                    // Only controls below 0x20 other than tab, LF and CR count; DEL (0x7F) does
                    // not.
                    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                        ++r.controls;
                    ++i;
                    continue;
                }
                // Continuation bytes, C0, C1 and F5 to FF give extra 0, which makes them bad
                // bytes. Starting the two-byte range at C2 already excludes overlong two-byte
                // forms.
                const int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
                quint32 cp = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
                // i + extra must be a valid index, so a sequence cut by the end of the text is
                // bad.
                bool good = extra > 0 && i + extra < b.size();
                for (int k = 1; good && k <= extra; ++k) {
                    good = (uchar(b[i + k]) & 0xC0) == 0x80;
                    cp = (cp << 6) | (uchar(b[i + k]) & 0x3F);
                }
                // Overlong three- and four-byte forms, values above U+10FFFF and surrogates are
                // refused. For "\xED\xA0\x80", cp goes 0xD, 0x360, 0xD800, which is a surrogate
                // and so bad.
                good = good && !(extra == 2 && cp < 0x800) && !(extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
                       && !(cp >= 0xD800 && cp <= 0xDFFF);
                if (good) {
                    ++r.sequences;
                    // Repair marks are still counted as good sequences as well.
                    r.repairMarks += cp == 0x201A || cp == 0x221A;
                    i += extra + 1;
                } else {
                    // Only the lead byte is counted, and the scan resumes at the next byte. So
                    // "\xE2\x80" gives two bad bytes: E2 fails, then 0x80 has extra 0.
                    ++r.badBytes;
                    ++i;
                }
            }
            return r;
        };
        const QByteArray pieces[] = {"plain words ", "x", "\n", "\r\n", "\t", QByteArray("\x00", 1), "\x01",
                                     "\x1F", "\x7F", "~", "\xC3\xBC", "\xE2\x80\x9A", "\xE2\x88\x9A",
                                     "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\xED\xA0\x80", "\xE0\x80\xAF",
                                     "sixteen bytes...", "\x80\x80", "\xE6\x9D\xB1", "\xE2\x80", "\xC3\x28",
                                     "\xEF\xBF\xBF", "\xED\x9F\xBF", "\xE2\x80\x9B", "\xE2\x88", "\xDF\xBF"};
        QRandomGenerator rng(21);
        for (int round = 0; round < 2000; ++round) {
            QByteArray b;
            const int n = int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                b += pieces[rng.bounded(int(std::size(pieces)))];
            const ImportText::Utf8Scan want = reference(b);
            const ImportText::Utf8Scan got = ImportText::scanUtf8(b.constData(), b.size());
            // All four counts must match, not just whether the text is well-formed.
            QCOMPARE(got.sequences, want.sequences);
            QCOMPARE(got.badBytes, want.badBytes);
            QCOMPARE(got.controls, want.controls);
            QCOMPARE(got.repairMarks, want.repairMarks);
        }
    }
};

TV_TEST(ImportTextTest)
#include "tst_importtext.moc"
