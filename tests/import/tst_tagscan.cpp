#include "common/TestRegistry.h"
#include "import/core/TagScan.h"
#include "text/XML_Methods.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

// The byte search of the importers gives what the text helpers give, for
// every position they hand back.
class TagScanTest : public QObject {
    Q_OBJECT

    static void compareTag(const QString& source, int startPos, const char* tag, const char* attribute)
    {
        const QByteArray bytes = source.toUtf8();  // ASCII in these cases: positions agree
        int expectedPos = startPos;
        const QString expected = XML_Methods::GetTag(expectedPos, source, QString::fromLatin1(tag), QString::fromLatin1(attribute));
        qsizetype pos = startPos;
        const QString got = TagScan::getTag(pos, TagScan::Bytes(bytes), tag, attribute).toString();
        QCOMPARE(got, expected);
        QCOMPARE(pos, qsizetype(expectedPos));
    }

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
    void getTagAgreesWithTextHelpers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("element") << "<name>GC12</name>" << 1 << "name" << "";
        QTest::newRow("after the element") << "<name>GC12</name>" << 10 << "name" << "";
        QTest::newRow("prefix match") << "<urlname>A</urlname><url>B</url>" << 1 << "url" << "";
        QTest::newRow("case") << "<name>x</name>" << 1 << "NAME" << "";
        QTest::newRow("empty element") << "<a></a><a>y</a>" << 1 << "a" << "";
        QTest::newRow("no end tag") << "<name>x" << 1 << "name" << "";
        QTest::newRow("no start tag end") << "<name" << 1 << "name" << "";
        QTest::newRow("attribute") << "<coord lat=\"47.5\" lon=\"8.1\"/>" << 1 << "coord" << "lat";
        QTest::newRow("single quotes") << "<coord lat='47.5' lon='8.1'/>" << 1 << "coord" << "lat";
        QTest::newRow("attribute of a later element") << "<wpt lat=\"1\"><x time=\"t\"/></wpt>" << 1 << "wpt" << "time";
        QTest::newRow("longer name ends in it") << "<owner ownerid=\"5\" id=\"6\">" << 1 << "owner" << "id";
        QTest::newRow("without start tag") << "\n  <groundspeak:travelbug id=\"9001\" ref=\"TB1\">" << 1
                                           << "groundspeak:travelbugs" << "id";
        QTest::newRow("attribute before pos") << "xxxxxxxxxx a=\"1\" yyyyyyyyyyyyyyyyyy" << 20 << "t" << "a";
        QTest::newRow("line break after name") << "<coord\nlat=\"1\"/>" << 1 << "coord" << "lat";
        QTest::newRow("unterminated value") << "<c a=\"1" << 1 << "c" << "a";
        QTest::newRow("missing") << "<a>b</a>" << 1 << "zz" << "";
    }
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
        const QString s = QStringLiteral("<gpx><wpt>a</wpt><wpt>b</wpt></gpx>");
        compareEntire(s, 1, "wpt");
        compareEntire(s, 17, "wpt");
        compareEntire(s, 29, "wpt");
        compareEntire(QStringLiteral("<wpt>a"), 1, "wpt");
    }

    // Random texts of tags, attributes and words, searched from every position.
    void agreesOnNoise()
    {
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
                for (qsizetype from = 1; from <= s.size() + 1; ++from) {
                    const qsizetype at = lower.indexOf(QByteArray(needle).toLower(), from - 1);
                    QCOMPARE(TagScan::find(TagScan::Bytes(s), from, needle, size), at + 1);
                }
            }
        }
    }

    // The next "<" that does not begin an end tag, from every position.
    void nextOpeningOnNoise()
    {
        const char* pieces[] = {"<", "</", "/", "<a>", "</a>", "text of some length", "<<", "//", "\xC3\xBC"};
        QRandomGenerator rng(11);
        for (int round = 0; round < 500; ++round) {
            QByteArray s;
            const int n = int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(std::size(pieces)))];
            const char* end = s.constData() + s.size();
            for (qsizetype from = 0; from <= s.size(); ++from) {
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
            for (const int left : {0, TagScan::FirstTags<5>::kLeftToSearch, 4}) {
                const TagScan::FirstTags<5> first(bytes, tags, left);
                std::array<std::size_t, 5> order = {0, 1, 2, 3, 4};
                std::shuffle(order.begin(), order.end(), rng);
                for (const std::size_t i : order) {
                    QCOMPARE(first.attribute(i, "id"), TagScan::attribute(bytes, tags[i], "id"));
                    QCOMPARE(first.text(i), TagScan::text(bytes, tags[i]));
                    const QByteArray openAndBlank = QByteArray("<") + tags[i] + ' ';
                    QCOMPARE(first.hasStartTag(i),
                             TagScan::find(bytes, 1, openAndBlank.constData(), openAndBlank.size()) != 0);
                }
            }
        }
    }
};

TV_TEST(TagScanTest)
#include "tst_tagscan.moc"
