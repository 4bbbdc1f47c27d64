/*
 * Tests the string helpers in XML_Methods that read GPX-like text. GetTag and GetEntireTag find
 * elements and attributes from a 1-based start position that they move on, and ParseDate2 reads
 * dates into an existing QDateTime. The escape helpers encode and decode entity text and repair
 * mis-encoded characters. Most tests are data tables whose row names state the rule each case
 * pins. The others chain calls through the shared pos, compare against a reference implementation
 * or scan a large input.
 */
#include "common/TestRegistry.h"
#include "records/WallClock.h"
#include "text/XML_Methods.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>

using namespace XML_Methods;

namespace {
// Builds a QString from hex-spelled UTF-8, so the tables can hold exact byte sequences,
// mis-encoded ones included, as readable ASCII.
QString utf8(const char* hex) { return QString::fromUtf8(QByteArray::fromHex(hex)); }
}  // namespace

class XmlMethodsTest : public QObject {
    Q_OBJECT
private slots:
    // pos goes in as a 1-based start and comes back as the 0-based index of the end tag, or of the
    // closing quote for an attribute; 0 means not found. In <name>GC12</name> the end tag starts
    // at index 10.
    void getTag_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedPos");

        const QString name = QStringLiteral("<name>GC12</name>");
        QTest::newRow("element text") << name << 1 << "name" << "" << "GC12" << 10;
        // Starting at 10 lies past the only <name, so the search fails and pos drops to 0.
        QTest::newRow("again from its end") << name << 10 << "name" << "" << "" << 0;
        // The start tag is matched as a prefix, so <urlname> counts as <url. The value then runs
        // to the first exact </url>, which starts at index 26.
        QTest::newRow("prefix match of start tag")
            << "<urlname>A</urlname><url>B</url>" << 1 << "url" << "" << "A</urlname><url>B" << 26;
        QTest::newRow("case ignored") << "<name>x</name>" << 1 << "NAME" << "" << "x" << 7;
        QTest::newRow("end tag case ignored") << "<Name>x</NAME>" << 1 << "name" << "" << "x" << 7;
        // An empty value still leaves pos on the end tag, index 3, so callers can tell it from not
        // found.
        QTest::newRow("empty element moves pos") << "<a></a>" << 1 << "a" << "" << "" << 3;
        // The value stops at the first end tag with no nesting count, and that first </a> stands
        // at index 7.
        QTest::newRow("nested same name") << "<a><a>x</a></a>" << 1 << "a" << "" << "<a>x" << 7;
        // The start tag closes at the first >, even inside quotes, so the value begins with the
        // quote at index 7.
        QTest::newRow("> in attribute ends start tag")
            << "<a t=\">\">x</a>" << 1 << "a" << "" << "\">x" << 10;
        QTest::newRow("missing element") << name << 1 << "desc" << "" << "" << 0;
        QTest::newRow("no end tag") << "<name>GC12" << 1 << "name" << "" << "" << 0;
        QTest::newRow("no > after start") << "<name" << 1 << "name" << "" << "" << 0;
        // Searching from 1-based 5 leaves the first <n behind, and </n does not match <n, so the
        // second element is found with its end tag at 12.
        QTest::newRow("second element from pos")
            << "<n>1</n><n>2</n>" << 5 << "n" << "" << "2" << 12;
        QTest::newRow("child elements included")
            << "<w><n>1</n></w>" << 1 << "w" << "" << "<n>1</n>" << 11;
        // GetTag repairs the element text, but pos still counts in the unrepaired source.
        QTest::newRow("text repaired") << "<n>" + utf8("e2889ac2ba") + "</n>" << 1 << "n" << ""
                                       << QString(QChar(0xFC)) << 5;

        const QString coord = QStringLiteral("<coord lat=\"47.5\" lon=\"8.1\"/>");
        // For an attribute, pos ends on the closing quote: lat's value fills indexes 12 to 15, and
        // the quote is at 16.
        QTest::newRow("attribute lat") << coord << 1 << "coord" << "lat" << "47.5" << 16;
        QTest::newRow("attribute lon") << coord << 1 << "coord" << "lon" << "8.1" << 26;
        QTest::newRow("attribute name case")
            << "<COORD LAT=\"1\"/>" << 1 << "coord" << "lat" << "1" << 13;
        // Only double-quoted values are read.
        QTest::newRow("single quotes not found")
            << "<coord lat='47.5' lon='8.1'/>" << 1 << "coord" << "lat" << "" << 0;
        // The attribute is found as the tail of the longer name ownerid, so id=" matches inside
        // it.
        QTest::newRow("longer name ending in attribute")
            << "<x ownerid=\"5\">" << 1 << "x" << "id" << "5" << 13;
        QTest::newRow("empty value moves pos") << "<t x=\"\">" << 1 << "t" << "x" << "" << 6;
        QTest::newRow("no closing quote") << "<t x=\"abc" << 1 << "t" << "x" << "" << 0;
        // A line break after the name does not count as the start tag. The first element is
        // skipped, and the attribute comes from the second, with its closing quote at 16.
        QTest::newRow("line break after name does not open")
            << "<t\nx=\"1\"><t x=\"2\">" << 1 << "t" << "x" << "2" << 16;
        // The attribute search is not held to the first start tag: <time> is no attribute, and
        // time=" is found in the second wpt, with its quote at 46.
        QTest::newRow("attribute from a later element")
            << "<wpt lat=\"1\"><time>t</time></wpt><wpt time=\"T2\">" << 1 << "wpt" << "time"
            << "T2" << 46;
        QTest::newRow("attribute nowhere")
            << "<wpt lat=\"1\"><time>t</time></wpt>" << 1 << "wpt" << "time" << "" << 0;
        // With no start tag for zz, the attribute is searched from the tag length plus 2, 1-based
        // 4, where id=" begins; its quote is at 8.
        QTest::newRow("no start tag: searched from tag length + 2")
            << "<t id=\"1\">xxxxxxxx" << 1 << "zz" << "id" << "1" << 8;
        // Starting at 15 puts id=" behind the search, so nothing is found.
        QTest::newRow("no start tag, value before pos")
            << "<t id=\"1\">xxxxxxxx" << 15 << "zz" << "id" << "" << 0;
        // A tag length of 8 puts the start at 10, past the only id=", so nothing is found.
        QTest::newRow("no start tag, nothing before n + 2")
            << "id=\"1\" rest" << 1 << "abcdefgh" << "id" << "" << 0;
    }
    void getTag()
    {
        QFETCH(QString, source);
        QFETCH(int, pos);
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QFETCH(int, expectedPos);
        QCOMPARE(GetTag(pos, source, tag, attribute), expected);
        // pos is passed by reference, so after the call it holds the moved position checked here.
        QCOMPARE(pos, expectedPos);
    }

    void travelBugOfAWaypoint()
    {
        // The reader hands in the inner text of the travel bugs element with
        // that element's name: no "<groundspeak:travelbugs " inside it, so the
        // attribute is searched from character 24 and found in the first bug.
        const QString inner = QStringLiteral(
            "<groundspeak:travelbug id=\"3141\" ref=\"TB1A2B\">"
            "<groundspeak:name>Rusty Bug</groundspeak:name></groundspeak:travelbug>"
            "<groundspeak:travelbug id=\"99\" ref=\"TB9\">"
            "<groundspeak:name>Other</groundspeak:name></groundspeak:travelbug>");
        // Each call starts where the previous one left pos. The id ends at 31, so ref is read from
        // the same bug and the name after it, not from the second bug.
        int pos = 1;
        QCOMPARE(GetTag(pos, inner, u"groundspeak:travelbugs", u"id"), QStringLiteral("3141"));
        QCOMPARE(pos, 31);
        QCOMPARE(GetTag(pos, inner, u"groundspeak:travelbugs", u"ref"), QStringLiteral("TB1A2B"));
        QCOMPARE(GetTag(pos, inner, u"groundspeak:name", u""), QStringLiteral("Rusty Bug"));
        QVERIFY(pos > 0);
    }

    // The three-argument form starts from 1 each time, so every call below searches the whole text
    // independently.
    void threeArgumentFormStartsAtOne()
    {
        const QString wpt = QStringLiteral("<wpt lat=\"47.1\" lon=\"8.2\"><name>GC1</name></wpt>");
        QCOMPARE(GetTag(wpt, u"wpt", u"lat"), QStringLiteral("47.1"));
        QCOMPARE(GetTag(wpt, u"wpt", u"lon"), QStringLiteral("8.2"));
        QCOMPARE(GetTag(wpt, u"name", u""), QStringLiteral("GC1"));
        // Without an attribute, an element's inner text comes back with its child elements.
        QCOMPARE(GetTag(wpt, u"wpt", u""), QStringLiteral("<name>GC1</name>"));
        QCOMPARE(GetTag(wpt, u"desc", u""), QString());
        // This form repairs mis-encoded characters as well.
        QCOMPARE(GetTag(QStringLiteral("<n>%1</n>").arg(utf8("e2889ae28882")), u"n", u""),
                 QStringLiteral("ö"));
    }

    // GetEntireTag returns the element with its tags and moves pos just past the end tag. The
    // first </wpt> fills 11 to 16, so pos is 17; the second ends at 28, giving pos 29; a third
    // search fails and sets pos to 0.
    void getEntireTagWalksTheElements()
    {
        const QString gpx = QStringLiteral("<gpx><wpt>a</wpt><wpt>b</wpt></gpx>");
        int pos = 1;
        QCOMPARE(GetEntireTag(pos, gpx, u"wpt"), QStringLiteral("<wpt>a</wpt>"));
        QCOMPARE(pos, 17);
        QCOMPARE(GetEntireTag(pos, gpx, u"wpt"), QStringLiteral("<wpt>b</wpt>"));
        QCOMPARE(pos, 29);
        QCOMPARE(GetEntireTag(pos, gpx, u"wpt"), QString());
        QCOMPARE(pos, 0);
    }

    void getEntireTag_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedPos");
        // Both tags are matched without case and returned as written, and pos lands on the text's
        // length, 20.
        QTest::newRow("case ignored")
            << "<WPT lat=\"1\">x</Wpt>" << "wpt" << "<WPT lat=\"1\">x</Wpt>" << 20;
        QTest::newRow("no end tag") << "<wpt>a" << "wpt" << "" << 0;
        QTest::newRow("no element") << "<gpx></gpx>" << "wpt" << "" << 0;
        // Unlike GetTag, this returns the element unrepaired, and pos stops just past its end tag,
        // at 9.
        QTest::newRow("not repaired") << "<n>" + utf8("e2889ac2ba") + "</n>" << "n"
                                      << "<n>" + utf8("e2889ac2ba") + "</n>" << 9;
    }
    void getEntireTag()
    {
        QFETCH(QString, source);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QFETCH(int, expectedPos);
        int pos = 1;
        QCOMPARE(GetEntireTag(pos, source, tag), expected);
        QCOMPARE(pos, expectedPos);
    }

    // Walks 20000 elements of about 150 characters each through pos, checking that each is found
    // once and in order.
    void scanningALargeFile()
    {
        QString gpx = QStringLiteral("<gpx>");
        for (int i = 0; i < 20000; ++i) {
            // Both %1 markers take i, so lat and name share the number; %2 takes the 100-character
            // description.
            gpx += QStringLiteral("<wpt lat=\"%1\" lon=\"8\"><name>GC%1</name><desc>%2</desc></wpt>\n")
                       .arg(i)
                       .arg(QString(100, u'x'));
        }
        gpx += QStringLiteral("</gpx>");
        int pos = 1;
        int count = 0;
        for (;;) {
            const QString wpt = GetEntireTag(pos, gpx, u"wpt");
            // The loop stops on pos 0, which GetEntireTag sets when no further element follows.
            if (pos == 0)
                break;
            QCOMPARE(GetTag(wpt, u"name", u""), QStringLiteral("GC%1").arg(count));
            ++count;
        }
        QCOMPARE(count, 20000);
    }

    // ParseDate2 keeps hours and minutes only: seconds, fractions, Z and numeric offsets are
    // dropped without shifting the time. Fields out of range roll over. 2008 is a leap year, so
    // February 30 becomes March 1, and hour 25 becomes 01:10 the next day.
    void parseDate2_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const auto local = [](int y, int mo, int d, int h, int mi) {
            return WallClock::at(QDate(y, mo, d), QTime(h, mi));
        };
        QTest::newRow("zulu with seconds") << "2008-03-15T08:30:45Z" << local(2008, 3, 15, 8, 30);
        QTest::newRow("date only") << "2008-03-15" << local(2008, 3, 15, 0, 0);
        QTest::newRow("fraction and offset")
            << "2008-03-15T08:30:45.123+02:00" << local(2008, 3, 15, 8, 30);
        QTest::newRow("midnight hour") << "2004-08-20T00:00:00" << local(2004, 8, 20, 0, 0);
        QTest::newRow("lower-case t") << "2008-03-15t23:59:59" << local(2008, 3, 15, 23, 59);
        QTest::newRow("short fields by fallback") << "2008-3-5T7:5" << local(2008, 3, 5, 7, 5);
        QTest::newRow("month 13 rolls over") << "2008-13-01" << local(2009, 1, 1, 0, 0);
        QTest::newRow("day 30 of February") << "2008-02-30" << local(2008, 3, 1, 0, 0);
        QTest::newRow("hour 25 rolls over") << "2008-03-15T25:10" << local(2008, 3, 16, 1, 10);
        QTest::newRow("hour only") << "2008-03-15T08" << local(2008, 3, 15, 8, 0);
        QTest::newRow("second T ends time") << "2008-03-15T08:30T09:45" << local(2008, 3, 15, 8, 30);
        // Month 0 becomes December of the year before.
        QTest::newRow("month 0 rolls back") << "2008-0-15" << local(2007, 12, 15, 0, 0);
        // The largest month a field gives rolls over the whole way, at once.
        QTest::newRow("month far ahead") << "2008-2147483647-01" << local(178958978, 7, 1, 0, 0);
        // Going back from January of year 1 lands on December of year -1, since QDate has no year
        // 0.
        QTest::newRow("month back across year 0") << "1-0-01" << local(-1, 12, 1, 0, 0);
    }
    void parseDate2()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // d starts as the current time, so rows with a date alone show that the time is reset to
        // 00:00 rather than kept.
        QDateTime d = WallClock::now();
        ParseDate2(text, d);
        QCOMPARE(d, expected);
    }

    void parseDate2KeepsTheTimeSpecAndSurvivesJunk()
    {
        // A UTC value with 59 seconds checks that the time spec is kept and the seconds are
        // cleared.
        QDateTime utc(QDate(2000, 1, 1), QTime(12, 0, 59), Qt::UTC);
        ParseDate2(u"2008-03-15T08:30:45Z", utc);
        QCOMPARE(utc, QDateTime(QDate(2008, 3, 15), QTime(8, 30), Qt::UTC));
        QCOMPARE(utc.timeSpec(), Qt::UTC);

        // Empty, junk and out-of-range inputs must leave d a valid date with zero seconds; its
        // other fields are not pinned.
        for (const char* junk : {"", "junk", "T", "--", "99999999999-99-99T-5:-7", "T08:30"}) {
            QDateTime d = WallClock::now();
            ParseDate2(QString::fromLatin1(junk), d);
            QVERIFY2(d.isValid(), junk);
            QCOMPARE(d.time().second(), 0);
        }
        QDateTime d = WallClock::now();
        // A time with no date still sets the time.
        ParseDate2(u"T08:30", d);
        QCOMPARE(d.time(), QTime(8, 30));
    }

    // Values that are empty or all white space write nothing. Any other value is written
    // untrimmed, with the five XML characters escaped and a line break after it.
    void writeTag_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "  " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("white space only") << "\r\n\t " << "";
        QTest::newRow("escaped") << "a<b" << "<tag>a&lt;b</tag>\n";
        QTest::newRow("not trimmed") << " x " << "<tag> x </tag>\n";
        QTest::newRow("all five") << "&<>\"'" << "<tag>&amp;&lt;&gt;&quot;&apos;</tag>\n";
    }
    void writeTag()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QString written;
        QTextStream out(&written);
        XML_Methods::writeTag(out, u"tag", value);
        out.flush();
        QCOMPARE(written, expected);
        // tagLine gives the same text without the line break; chopped(1) is not allowed on an
        // empty string, hence 0 there.
        QCOMPARE(tagLine(u"tag", value), expected.chopped(expected.isEmpty() ? 0 : 1));
    }

    // Entities are decoded without case, in one pass that gives what replacing &amp;, &lt;, &gt;,
    // &quot; and &apos; in that order gives. So &amp;lt; becomes &lt; and then <, while &amp;amp;
    // becomes &amp; only once, since &amp; is not looked at again. Numeric and other named
    // references stay.
    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amp then lt") << "&amp;lt;" << "<";
        QTest::newRow("upper case") << "&AMP;" << "&";
        QTest::newRow("mixed case") << "&Quot;x&LT;" << "\"x<";
        QTest::newRow("all five") << "&amp;&lt;&gt;&quot;&apos;" << "&<>\"'";
        QTest::newRow("numeric left") << "&#39;" << "&#39;";
        QTest::newRow("amp amp once") << "&amp;amp;" << "&amp;";
        QTest::newRow("amp then entity") << "&amp;&lt;" << "&<";
        QTest::newRow("amp apos") << "&amp;apos;" << "'";
        QTest::newRow("amp numeric") << "&amp;#39;" << "&#39;";
        QTest::newRow("bare ampersand") << "Tom & Jerry" << "Tom & Jerry";
        QTest::newRow("no semicolon") << "&amp &lt" << "&amp &lt";
        QTest::newRow("trailing ampersand") << "x&" << "x&";
        QTest::newRow("other entity") << "&nbsp;" << "&nbsp;";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("escaped markup")
            << "&lt;p&gt;Caf&amp;eacute; &quot;A&quot;&lt;/p&gt;" << "<p>Caf&eacute; \"A\"</p>";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(XML_Methods::cleanText(text), expected);
        QByteArray bytes;
        // Every row here is ASCII, so the UTF-8 form must answer, and with the same bytes.
        QVERIFY(XML_Methods::cleanTextUtf8(text.toUtf8(), bytes));
        QCOMPARE(bytes, expected.toUtf8());
    }

    void cleanTextMatchesReplacingInTurn()
    {
        // The one-pass decoder must give what five whole-text replacements
        // in turn give, on texts dense with entity fragments.
        const auto inTurn = [](QString s) {
            // &amp; goes first; moving it later would change results such as &amp;lt;.
            s.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
            s.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
            s.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
            s.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
            s.replace(QStringLiteral("&apos;"), QStringLiteral("'"), Qt::CaseInsensitive);
            return s;
        };
        // Fragments combine into entities across their joins, such as & followed by amp;, so
        // entities that span fragments are tested too.
        const QStringList fragments{"&", "amp;", "AMP;", "lt;", "gt;", "quot;", "apos;", "a", ";", "x",
                                 "&amp;", "&lt;", "Q"};
        // The fixed seed makes every run draw the same 20000 strings.
        QRandomGenerator rng(42);
        for (int i = 0; i < 20000; ++i) {
            QString s;
            const int n = rng.bounded(1, 10);
            for (int k = 0; k < n; ++k)
                s += fragments.at(rng.bounded(int(fragments.size())));
            QCOMPARE(XML_Methods::cleanText(s), inTurn(s));
        }
    }

    // Over UTF-8 bytes: the bytes of the text's result, or false where a
    // letter outside ASCII stands in a name ("ſ" folds to "s" in the text's
    // comparison); ASCII is always answered.
    void cleanTextUtf8MatchesTheText()
    {
        const QStringList fragments{"&", "amp;", "AMP;", "lt;", "apos;", "apo", "\u017f;", "\u00e9", "\u6771",
                                    "\U0001F600", "a", ";", "&amp;", "&lt;"};
        QRandomGenerator rng(7);
        // open counts the inputs that the byte form declined; at least one must occur, so the
        // false branch is exercised.
        int open = 0;
        for (int i = 0; i < 20000; ++i) {
            QString s;
            const int n = rng.bounded(1, 10);
            for (int k = 0; k < n; ++k)
                s += fragments.at(rng.bounded(int(fragments.size())));
            QByteArray bytes;
            const bool answered = XML_Methods::cleanTextUtf8(s.toUtf8(), bytes);
            if (answered)
                QCOMPARE(bytes, XML_Methods::cleanText(s).toUtf8());
            else
                ++open;
            bool ascii = true;
            for (QChar c : std::as_const(s))
                ascii = ascii && c.unicode() < 0x80;
            // An input of ASCII alone must get an answer.
            QVERIFY(answered || !ascii);
        }
        QVERIFY(open > 0);
        QByteArray bytes;
        // The named case: ſ in place of s makes &apos; for the text form, so the byte form
        // declines.
        QVERIFY(!XML_Methods::cleanTextUtf8(QByteArray("&apo\xc5\xbf;"), bytes));
        QCOMPARE(XML_Methods::cleanText(QStringLiteral("&apo\u017f;")), QStringLiteral("'"));
    }

    void unwrapCData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodeAround");
        QTest::addColumn<QString>("expected");
        // CDATA content is kept as it stands, and the decoder, when given, decodes only the text
        // outside sections. A section ends at the first ]]>, so single and double brackets inside
        // it stay. A section that is never closed is left as plain text, opener included, and
        // decoded with the rest.
        QTest::newRow("whole text") << "<![CDATA[Old Mill]]>" << false << "Old Mill";
        QTest::newRow("content as it stands") << "<![CDATA[a &amp; <b>]]>" << true << "a &amp; <b>";
        QTest::newRow("text around decoded") << "x &amp; <![CDATA[&amp;]]> y &lt;" << true << "x & &amp; y <";
        QTest::newRow("text around kept") << "x &amp; <![CDATA[&amp;]]>" << false << "x &amp; &amp;";
        QTest::newRow("two sections") << "<![CDATA[a]]>-<![CDATA[b]]>" << false << "a-b";
        QTest::newRow("empty section") << "<![CDATA[]]>" << false << "";
        QTest::newRow("brackets inside") << "<![CDATA[a]b]]c]]>" << false << "a]b]]c";
        QTest::newRow("never closed") << "<![CDATA[open &amp;" << true << "<![CDATA[open &";
        QTest::newRow("no section") << "plain &amp;" << true << "plain &";
    }
    void unwrapCData()
    {
        QFETCH(QString, text);
        QFETCH(bool, decodeAround);
        QFETCH(QString, expected);
        // A nullptr decoder leaves the text around sections as written.
        QCOMPARE(XML_Methods::unwrapCData(text, decodeAround ? XML_Methods::cleanText : nullptr), expected);
    }

    void uncleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // uncleanText escapes the five characters even in text that already holds entities, and
        // keeps tab, CR and LF. It drops other control characters, NUL, U+FFFE, U+FFFF and lone
        // surrogates, while a valid surrogate pair stays.
        QTest::newRow("three") << "<&>" << "&lt;&amp;&gt;";
        QTest::newRow("quotes") << "\"'" << "&quot;&apos;";
        QTest::newRow("entity text escaped again") << "&amp;" << "&amp;amp;";
        QTest::newRow("plain") << "Grüße" << "Grüße";
        QTest::newRow("tab and line breaks kept") << "a\tb\r\nc" << "a\tb\r\nc";
        QTest::newRow("control dropped") << QString("a") + QChar(1) + "b" + QChar(0x1F) << "ab";
        QTest::newRow("nul dropped") << QString("a") + QChar(0) + "b" << "ab";
        QTest::newRow("non-characters dropped")
            << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) << "a";
        QTest::newRow("pair kept") << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("lone high dropped") << QString("a") + QChar(0xD83D) + "b" << "ab";
        QTest::newRow("lone low dropped") << QString("a") + QChar(0xDE00) << "a";
        QTest::newRow("empty") << "" << "";
    }
    void uncleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(XML_Methods::uncleanText(text), expected);
    }

    void escapingRoundTrips()
    {
        const QString text = QStringLiteral("A & B <c> \"d\" 'e' & ; amp;");
        // Text with no entity-shaped parts comes back to itself after escaping and decoding.
        QCOMPARE(XML_Methods::cleanText(XML_Methods::uncleanText(text)), text);
        // Entity text is no plain text: decoding "&amp;" first makes "&lt;"
        // of an escaped "&lt;", which then becomes "<".
        QCOMPARE(XML_Methods::cleanText(XML_Methods::uncleanText(u"&lt;")), QStringLiteral("<"));
    }

    void fixSpecialCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each listed mis-encoded sequence becomes the character the row names. Correct
        // characters, a lone or trailing start of a sequence, an incomplete sequence and other
        // sequences are kept.
        QTest::newRow("low quote") << utf8("e2809ac384c3bb") << "\"";
        QTest::newRow("u umlaut") << utf8("e2889ac2ba") << "ü";
        QTest::newRow("o umlaut") << utf8("e2889ae28882") << "ö";
        QTest::newRow("a umlaut") << utf8("e2889ac2a7") << "ä";
        QTest::newRow("correct umlaut kept") << utf8("c3bc") << "ü";
        QTest::newRow("in a word") << "Gr" + utf8("e2889ac2ba") + "n" << "Grün";
        QTest::newRow("twice") << utf8("e2889ac2bae2889ac2ba") << "üü";
        QTest::newRow("quoted name")
            << utf8("e2809ac384c3bb") + "Bob" + utf8("e2809ac384c3bb") << "\"Bob\"";
        QTest::newRow("root sign alone") << utf8("e2889a") + "x" << utf8("e2889a") + "x";
        QTest::newRow("root at end") << "x" + utf8("e2889a") << "x" + utf8("e2889a");
        QTest::newRow("incomplete low quote") << utf8("e2809ac384") << utf8("e2809ac384");
        QTest::newRow("other sequence") << utf8("e2889ac2b6") << utf8("e2889ac2b6");
        QTest::newRow("empty") << "" << "";
    }
    void fixSpecialCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(XML_Methods::fixSpecialCharacters(text), expected);
    }

    // Where each repair stood and how much it removed, for the renderer's
    // link offsets.
    void fixSpecialCharactersCuts()
    {
        QVector<QPair<int, int>> cuts;
        const QString text = "a" + utf8("e2889ac2ba") + "b" + utf8("e2809ac384c3bb") + utf8("e2889ae28882");
        QCOMPARE(XML_Methods::fixSpecialCharacters(text, &cuts), QStringLiteral("aüb\"ö"));
        // Each pair is the source index where a repaired sequence starts and how many characters
        // it lost: one at 1, two at 4, one at 7. The second pair sits at 4 because the first
        // sequence, two characters long, and b fill 1 to 3.
        QCOMPARE(cuts, (QVector<QPair<int, int>>{{1, 1}, {4, 2}, {7, 1}}));
        cuts.clear();
        QCOMPARE(XML_Methods::fixSpecialCharacters(QStringLiteral("plain"), &cuts), QStringLiteral("plain"));
        // A text with nothing to repair leaves the list empty.
        QVERIFY(cuts.isEmpty());
    }
};

TV_TEST(XmlMethodsTest)
#include "tst_xmlmethods.moc"
