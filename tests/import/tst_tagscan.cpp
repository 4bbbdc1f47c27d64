/*
 * Checks TagScan, the importers' byte search, against the QString-based XML_Methods helpers and
 * plain QByteArray searches. compareTag and compareEntire run both versions from the same start
 * and compare the text found and the position each leaves. Fixed rows and seeded random texts
 * cover name prefixes, letter case, missing ends, attributes and near misses. find is checked
 * against a lower-cased indexOf shifted to its 1-based result, where 0 means not found.
 * nextOpening is checked against a byte loop, and FirstTags against the single searches. Every
 * test runs once per row of BlockPaths::addRows, and init selects that row's block path.
 */
#include "common/BlockPaths.h"
#include "common/TestRegistry.h"
#include "import/core/TagScan.h"
#include "text/XML_Methods.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

// The byte search of the importers gives what the text helpers give, for
// every position they hand back, in each kind of blocks.
class TagScanTest : public QObject {
    Q_OBJECT

    static void compareTag(const QString& source, int startPos, const char* tag, const char* attribute)
    {
        const QByteArray bytes = source.toUtf8();  // ASCII in these cases: positions agree
        int expectedPos = startPos;
        // GetTag moves its position argument, so a copy is used to keep startPos for the TagScan
        // call.
        const QString expected = XML_Methods::GetTag(expectedPos, source, QString::fromLatin1(tag), QString::fromLatin1(attribute));
        qsizetype pos = startPos;
        // TagScan returns a byte view that toString turns into a QString. Its qsizetype position
        // is compared with the helper's int after widening.
        const QString got = TagScan::getTag(pos, TagScan::Bytes(bytes), tag, attribute).toString();
        QCOMPARE(got, expected);
        QCOMPARE(pos, qsizetype(expectedPos));
    }

    // The same comparison for the whole element, start tag through end tag, that getEntireTag
    // returns.
    static void compareEntire(const QString& source, int startPos, const char* tag)
    {
        const QByteArray bytes = source.toUtf8();
        int expectedPos = startPos;
        const QString expected = XML_Methods::GetEntireTag(expectedPos, source, QString::fromLatin1(tag));
        qsizetype pos = startPos;
        const QString got = TagScan::getEntireTag(pos, TagScan::Bytes(bytes), tag).toString();
        QCOMPARE(got, expected);
        QCOMPARE(pos, qsizetype(expectedPos));
    }

private slots:
    // Qt runs every test function once per global data row; init switches to that row's block path
    // before each.
    void initTestCase_data() { BlockPaths::addRows(); }
    void init() { BlockPaths::use(); }

    void getTagAgreesWithTextHelpers_data()
    {
        // Columns: source text, 1-based start position, tag, and attribute (empty for the
        // element's text).
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("element") << "<name>GC12</name>" << 1 << "name" << "";
        // Starting inside the element's text, both searches must agree on what lies after it.
        QTest::newRow("after the element") << "<name>GC12</name>" << 10 << "name" << "";
        // "url" must not be matched by the longer "urlname" before it.
        QTest::newRow("prefix match") << "<urlname>A</urlname><url>B</url>" << 1 << "url" << "";
        QTest::newRow("case") << "<name>x</name>" << 1 << "NAME" << "";
        QTest::newRow("empty element") << "<a></a><a>y</a>" << 1 << "a" << "";
        QTest::newRow("no end tag") << "<name>x" << 1 << "name" << "";
        QTest::newRow("no start tag end") << "<name" << 1 << "name" << "";
        QTest::newRow("attribute") << "<coord lat=\"47.5\" lon=\"8.1\"/>" << 1 << "coord" << "lat";
        QTest::newRow("single quotes") << "<coord lat='47.5' lon='8.1'/>" << 1 << "coord" << "lat";
        // The asked attribute belongs to a later element than the one named.
        QTest::newRow("attribute of a later element") << "<wpt lat=\"1\"><x time=\"t\"/></wpt>" << 1 << "wpt" << "time";
        // "ownerid" ends in "id", so a search for "id" must not stop there.
        QTest::newRow("longer name ends in it") << "<owner ownerid=\"5\" id=\"6\">" << 1 << "owner" << "id";
        // The asked tag is longer than the one written, so no start tag matches; both searches
        // must still agree on the attribute.
        QTest::newRow("without start tag") << "\n  <groundspeak:travelbug id=\"9001\" ref=\"TB1\">" << 1
                                           << "groundspeak:travelbugs" << "id";
        // The start lies after the attribute.
        QTest::newRow("attribute before pos") << "xxxxxxxxxx a=\"1\" yyyyyyyyyyyyyyyyyy" << 20 << "t" << "a";
        QTest::newRow("line break after name") << "<coord\nlat=\"1\"/>" << 1 << "coord" << "lat";
        QTest::newRow("unterminated value") << "<c a=\"1" << 1 << "c" << "a";
        QTest::newRow("missing") << "<a>b</a>" << 1 << "zz" << "";
    }
    // Tag and attribute go to TagScan as Latin-1 C strings.
    void getTagAgreesWithTextHelpers()
    {
        QFETCH(QString, source);
        QFETCH(int, pos);
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        compareTag(source, pos, tag.toLatin1().constData(), attribute.toLatin1().constData());
    }

    void entireTagWalksElements()
    {
        // Starts: before the first element, at the end of the first, and at the end of the second
        // where none remain, then an element with no end tag.
        const QString s = QStringLiteral("<gpx><wpt>a</wpt><wpt>b</wpt></gpx>");
        compareEntire(s, 1, "wpt");
        compareEntire(s, 17, "wpt");
        compareEntire(s, 29, "wpt");
        compareEntire(QStringLiteral("<wpt>a"), 1, "wpt");
    }

    // Random texts of tags, attributes and words, searched from every position.
    void agreesOnNoise()
    {
        // Partial tags, mixed-case names and attribute openers, joined at random under a fixed
        // seed. Searches start at every third position.
        const char* pieces[] = {"<a", "<ab", "</a>", "</ab>", ">", " ", "x=\"", "\"", "<a ", "<A ", "y", "X=\"",
                                "</A>", "\n", "<b>", "</b>"};
        const char* tags[] = {"a", "ab", "b"};
        const char* attributes[] = {"", "x"};
        QRandomGenerator rng(99);
        for (int round = 0; round < 400; ++round) {
            QString s;
            const int n = 1 + int(rng.bounded(30));
            for (int i = 0; i < n; ++i)
                s += QLatin1String(pieces[rng.bounded(int(std::size(pieces)))]);
            for (const char* tag : tags) {
                for (int pos = 1; pos <= s.size(); pos += 3) {
                    for (const char* attribute : attributes)
                        compareTag(s, pos, tag, attribute);
                    compareEntire(s, pos, tag);
                }
            }
        }
    }

    // The search, from every position of long random texts, gives the first
    // place where the needle stands without regard to case.
    void findOnLongNoise()
    {
        // The bytes '@', '`', '[' and '{' differ from each other only in the bit that separates
        // upper-case from lower-case letters. So needles "@[" and "`{" must not match each other
        // under case folding.
        const char* pieces[] = {"<", "</", "</w", "</W", "</wpt>", "</wpT>", "<wpt", "wp", "t>", "id=\"", "ID=\"",
                                "plain text of some length ", "\xC3\xBC", ">", "@", "`", "[", "{"};
        const char* needles[] = {"</wpt>", "<wpt", "id=\"", ">", "</", "t>", "@[", "`{"};
        QRandomGenerator rng(5);
        for (int round = 0; round < 300; ++round) {
            QByteArray s;
            const int n = int(rng.bounded(60));
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(std::size(pieces)))];
            const QByteArray lower = s.toLower();
            for (const char* needle : needles) {
                const qsizetype size = qsizetype(strlen(needle));
                // `from` runs from 1 past the end. The expected value is indexOf from from-1 plus
                // one: 0 for no hit, otherwise the 1-based place.
                for (qsizetype from = 1; from <= s.size() + 1; ++from) {
                    const qsizetype at = lower.indexOf(QByteArray(needle).toLower(), from - 1);
                    QCOMPARE(TagScan::find(TagScan::Bytes(s), from, needle, size), at + 1);
                }
            }
        }
    }

    // Places tried one by one, then blocks of sixteen and thirty-two: the
    // needle after a run of near misses of every length around those widths,
    // in texts that end mid-block, among bytes above ASCII, control and
    // invalid bytes, compared from every position with a plain search.
    void findAgreesWithPlainSearch_data()
    {
        // Each text is near misses separated by fillers, a gap of filler, then the needle. It
        // appears as is, with its last byte cut so the needle is absent, and upper-cased.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("needle");
        struct Kind {
            const char* name;
            const char* needle;
            const char* nearMiss;  // shares the needle's first byte
            const char* filler;
        };
        // The fillers include multi-byte, control and invalid bytes, so block-wise scanning meets
        // bytes above ASCII.
        const Kind kinds[] = {
            {"end tag", "</groundspeak:log>", "<groundspeak:logs>", "x"},
            {"end tag among its prefixes", "</log>", "</logs>", " "},
            {"upper-case end tag", "</URL>", "</urlname>", "\xC3\xBC"},
            {"attribute", "id=\"", "ID ", "\xE6\x9D\xB1"},
            {"upper-case attribute", "AVAILABLE=\"", "availabl", "\xF0\x9F\x98\x80"},
            {"quote", "\"", "\"", "\x01"},
            {"mark", ">", ">", "\xFF"},
            {"two bytes", "</", "<a", "\x80"},
        };
        for (const Kind& k : kinds) {
            for (const int misses : {0, 1, 3, 4, 5, 9}) {
                // Gaps around 16, 32 and 64 put the needle just before, on and after block
                // boundaries.
                for (const int gap : {0, 1, 7, 14, 15, 16, 17, 23, 24, 25, 31, 32, 33, 63, 64, 65}) {
                    QByteArray text;
                    for (int m = 0; m < misses; ++m)
                        text += k.nearMiss + QByteArray(k.filler).repeated(1 + m % 3);
                    text += QByteArray(k.filler).repeated(gap);
                    const QByteArray found = text + k.needle;
                    QTest::addRow("%s, %d near misses, gap %d", k.name, misses, gap) << found << QByteArray(k.needle);
                    QTest::addRow("%s, %d near misses, gap %d, cut", k.name, misses, gap)
                        << found.left(found.size() - 1) << QByteArray(k.needle);
                    QTest::addRow("%s, %d near misses, gap %d, upper", k.name, misses, gap)
                        << found.toUpper() << QByteArray(k.needle);
                }
            }
        }
        // Edge cases: nothing to search, a needle longer than the text, and a needle that ends
        // exactly at the text's end.
        QTest::newRow("empty text") << QByteArray() << QByteArray("</a>");
        QTest::newRow("needle longer than text") << QByteArray("</a") << QByteArray("</a>");
        QTest::newRow("letter needle at the end") << QByteArray("xxxxxxxxxxxxxxxxxxxxxxxxxxxxid=\"") << QByteArray("id=\"");
    }
    void findAgreesWithPlainSearch()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, needle);
        const QByteArray lowerText = text.toLower();
        const QByteArray lowerNeedle = needle.toLower();
        for (qsizetype from = 0; from <= text.size() + 1; ++from) {
            // max(from-1, 0) makes starts 0 and 1 both search from the beginning.
            const qsizetype want = lowerText.indexOf(lowerNeedle, std::max<qsizetype>(from - 1, 0)) + 1;
            QCOMPARE(TagScan::find(TagScan::Bytes(text), from, needle.constData(), needle.size()), want);
        }
    }

    // Elements whose names begin others, upper-case tags, missing and
    // self-closing ones, short and long texts: the texts and positions the
    // text helpers give, from every position.
    void elementsAgreeWithTextHelpers_data()
    {
        // Every row is searched from every position for the element's text, its "id" attribute and
        // the whole element.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tag");
        const QString longText = QStringLiteral("plain words ").repeated(9);
        QTest::newRow("url before urlname") << "<url>u</url><urlname>n</urlname>" << "url";
        QTest::newRow("urlname before url") << "<urlname>n</urlname><url>u</url>" << "url";
        QTest::newRow("logs holding logs") << "<logs><log id=\"1\">a</log><log>b</log></logs>" << "log";
        QTest::newRow("logs") << "<logs><log id=\"1\">a</log><log>b</log></logs>" << "logs";
        QTest::newRow("upper-case start tag") << "<URL>u</url>" << "url";
        QTest::newRow("upper-case end tag") << "<url>u</URL>" << "url";
        QTest::newRow("upper-case name asked") << "<url>u</url>" << "URL";
        QTest::newRow("missing end tag") << "<url>u<url>v" << "url";
        // The start tag is cut short by what looks like an end tag.
        QTest::newRow("end tag in the start tag") << "<log</log>x</log>" << "log";
        QTest::newRow("empty") << "<url></url>" << "url";
        QTest::newRow("nothing") << "" << "url";
        QTest::newRow("attributes") << "<log id=\"1\" a=\">\">t</log>" << "log";
        QTest::newRow("long text") << "<t>" + longText + "</t><t>" + longText + "</t>" << "t";
        // "</tt>", "</T " and "</t " resemble the end tag without being it.
        QTest::newRow("long text, near misses") << "<t>" + longText + "</tt></T </t " + longText + "</t>" << "t";
    }
    void elementsAgreeWithTextHelpers()
    {
        QFETCH(QString, source);
        QFETCH(QString, tag);
        const QByteArray name = tag.toLatin1();
        // Positions run to one past the end so searches that start past the text are compared too.
        for (int pos = 1; pos <= source.size() + 1; ++pos) {
            compareTag(source, pos, name.constData(), "");
            compareTag(source, pos, name.constData(), "id");
            compareEntire(source, pos, name.constData());
        }
    }

    // Self-closing elements are empty here, which the text helpers do not
    // know: the text and the whole element stop at the start tag.
    void selfClosingElementsAreEmpty_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("entire");
        // For "<t />" the expected text is empty and the whole element is the start tag alone.
        QTest::newRow("alone") << QByteArray("<t />") << QByteArray("") << QByteArray("<t />");
        QTest::newRow("before an element") << QByteArray("<t/><t>x</t>") << QByteArray("") << QByteArray("<t/>");
        QTest::newRow("upper case") << QByteArray("<T />x</t>") << QByteArray("") << QByteArray("<T />");
        QTest::newRow("prefix first") << QByteArray("<tt/><t>x</t>") << QByteArray("") << QByteArray("<tt/>");
    }
    void selfClosingElementsAreEmpty()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, entire);
        const TagScan::Bytes bytes(source);
        qsizetype pos = 1;
        const TagScan::Bytes got = TagScan::getTag(pos, bytes, "t");
        QCOMPARE(QByteArray(got.data, got.size), text);
        // pos must land on the start tag's '>' in 1-based counting: indexOf gives the 0-based
        // place, and adding one converts it.
        QCOMPARE(pos, qsizetype(source.indexOf('>') + 1));
        pos = 1;
        const TagScan::Bytes whole = TagScan::getEntireTag(pos, bytes, "t");
        QCOMPARE(QByteArray(whole.data, whole.size), entire);
        // Starting from 1, getEntireTag leaves pos on the element's last byte, which equals its
        // length.
        QCOMPARE(pos, qsizetype(entire.size()));
    }

    // Random waypoint-like texts of tags whose names begin others, with
    // texts long and short: every element search agrees with the helpers.
    void agreesOnTagPieces()
    {
        // Tags that begin other tags, mixed case and long texts, searched from positions that step
        // forward by 1 to 5 at random.
        const char* pieces[] = {"<url>", "</url>", "<urlname>", "</urlname>", "<URL>", "</URL>", "<log id=\"7\">",
                                "<log>", "</log>", "<logs>", "</logs>", "<LOG ", "</lo", "g>", ">", "id=\"", "\"",
                                "a", "words of a text ", "words of a longer text that runs over a block or two ", "\n"};
        const char* tags[] = {"url", "urlname", "log", "logs"};
        QRandomGenerator rng(2024);
        for (int round = 0; round < 300; ++round) {
            QString s;
            const int n = int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                s += QLatin1String(pieces[rng.bounded(int(std::size(pieces)))]);
            for (const char* tag : tags) {
                for (int pos = 1; pos <= s.size() + 1; pos += 1 + int(rng.bounded(5))) {
                    compareTag(s, pos, tag, "");
                    compareTag(s, pos, tag, "id");
                    compareEntire(s, pos, tag);
                }
            }
        }
    }

    // The next "<" that does not begin an end tag, from every position.
    void nextOpeningOnNoise()
    {
        // Texts of '<' and '/' pieces. The expected place is the first '<' not followed by '/',
        // and a '<' as the last byte counts.
        const char* pieces[] = {"<", "</", "/", "<a>", "</a>", "text of some length", "<<", "//", "\xC3\xBC"};
        QRandomGenerator rng(11);
        for (int round = 0; round < 500; ++round) {
            QByteArray s;
            const int n = int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(std::size(pieces)))];
            const char* end = s.constData() + s.size();
            for (qsizetype from = 0; from <= s.size(); ++from) {
                // Positions here are 0-based pointer offsets. A null result stands for none and is
                // mapped to the text's size.
                qsizetype want = from;
                while (want < s.size() && !(s[want] == '<' && (want + 1 == s.size() || s[want + 1] != '/')))
                    ++want;
                const char* got = TagScan::nextOpening(s.constData() + from, end);
                QCOMPARE(got ? got - s.constData() : s.size(), want);
            }
        }
    }

    // The one-pass index gives what a search from the start gives.
    void firstTagsAgreeWithSearch()
    {
        // "name" and "n" begin one another, so the one-pass index must tell them apart. text(i)
        // and attribute(i, "id") must equal separate TagScan::text and TagScan::attribute calls.
        const char* pieces[] = {"<n", "<na", "<name", "<name ", "<NAME ", "</name>", "</n>", ">", " id=\"",
                                "\"", "ü", "<d ", "</d>", "w"};
        const std::array<const char*, 3> tags = {"name", "n", "d"};
        QRandomGenerator rng(7);
        for (int round = 0; round < 1000; ++round) {
            QByteArray s;
            const int n = int(rng.bounded(25));
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(std::size(pieces)))];
            const TagScan::Bytes bytes(s);
            const TagScan::FirstTags<3> first(bytes, tags);
            for (std::size_t i = 0; i < tags.size(); ++i) {
                QCOMPARE(first.text(i), TagScan::text(bytes, tags[i]));
                QCOMPARE(first.attribute(i, "id"), TagScan::attribute(bytes, tags[i], "id"));
            }
        }
    }

    // With more names than are left to be searched one by one: the pass
    // stops early, the rest are searched from where it stopped, in whatever
    // order they are asked for, each once.
    void firstTagsOfALogAgreeWithSearch()
    {
        const char* pieces[] = {"<g:log ", "<g:logs>", "<g:log>", "</g:log>", "<g:date>", "<G:DATE>", "</g:date>",
                                "<g:type>", "</g:type>", "<g:finder id=\"", "<g:finderx ", "</g:finder>",
                                "<g:text>", "</g:text>", "<g:tex", ">", "\"", " id=\"", "w", "\xC3\xBC"};
        const std::array<const char*, 5> tags = {"g:log", "g:date", "g:type", "g:finder", "g:text"};
        QRandomGenerator rng(13);
        for (int round = 0; round < 2000; ++round) {
            QByteArray s;
            const int n = int(rng.bounded(30));
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(std::size(pieces)))];
            const TagScan::Bytes bytes(s);
            // The third constructor argument is tried as 0, the class's own kLeftToSearch and 4.
            for (const int left : {0, TagScan::FirstTags<5>::kLeftToSearch, 4}) {
                const TagScan::FirstTags<5> first(bytes, tags, left);
                std::array<std::size_t, 5> order = {0, 1, 2, 3, 4};
                // QRandomGenerator serves as std::shuffle's bit generator, so with the fixed seed
                // the order repeats between runs.
                std::shuffle(order.begin(), order.end(), rng);
                for (const std::size_t i : order) {
                    QCOMPARE(first.attribute(i, "id"), TagScan::attribute(bytes, tags[i], "id"));
                    QCOMPARE(first.text(i), TagScan::text(bytes, tags[i]));
                    const QByteArray openAndBlank = QByteArray("<") + tags[i] + ' ';
                    // hasStartTag must agree with whether "<" plus the name plus a blank occurs
                    // anywhere in the text.
                    QCOMPARE(first.hasStartTag(i),
                             TagScan::find(bytes, 1, openAndBlank.constData(), openAndBlank.size()) != 0);
                }
            }
        }
    }
};

TV_TEST(TagScanTest)
#include "tst_tagscan.moc"
