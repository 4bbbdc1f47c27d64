/*
 * Checks, row by row, what text each HTML tag adds when rendered, then reads the renderer's link
 * table, list numbers and nesting fields directly after RenderHTML calls. The data rows go through
 * renderText and bars so that a whole rendering compares as one string. The later tests use
 * testRenderer to read showalt, Text, linkURL, linkPOS, linkENDS, linktemp, baseURL, OLflag and
 * biui. Each render starts a new link table, while baseURL carries over between renders on one
 * renderer.
 */
#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"

#include <QTest>

// What each tag appends to the rendered text, and the link table.
class HtmlTagsTest : public QObject {
    Q_OBJECT
private slots:
    void tagText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");  // CR shown as "|"

        // A rule is a break, 61 underscores and another break, so "a<hr>b" renders as "a", then 63
        // characters, then "b".
        const QString rule = "|" + QString(61, '_') + "|";
        const QString bullet = QString(" ") + QChar(0x2022) + " ";
        const QString indent(5, ' ');

        // Reading the tag text.
        QTest::newRow("br/ is not BR") << "a<br/>b" << "ab";
        // The tag name runs to the first blank, so "br/" is not BR while "br /" is.
        QTest::newRow("br / breaks") << "a<br />b" << "a|b";
        QTest::newRow("BR any case") << "a<Br>b" << "a|b";
        // Only a blank ends the name; with a tab the name is the whole text and matches no tag.
        QTest::newRow("tab does not separate") << "a<br\tclear=all>b" << "ab";
        QTest::newRow("name empty after blank") << "a< br>b" << "ab";
        // Upper-casing the whole name maps the dotless i to I, which gives IMG.
        QTest::newRow("name upper-cased in full") << QString::fromUtf8("<\u0131mg>") << "[image]";

        // Closing tags that act like opening ones.
        QTest::newRow("P") << "a<p>b" << "a||b";
        // Closing P, BR, IMG and HR write what their opening tags write, and ADDRESS writes what P
        // writes.
        QTest::newRow("closing P") << "a</p>b" << "a||b";
        QTest::newRow("closing BR") << "a</br>b" << "a|b";
        QTest::newRow("ADDRESS is P") << "a<address>b" << "a||b";
        QTest::newRow("closing IMG") << "<img></img>" << "[image][image]";
        QTest::newRow("closing HR") << "a</hr>b" << "a" + rule + "b";

        // Quotations, definition lists and levels.
        QTest::newRow("blockquote") << "<blockquote>a<br>b</blockquote>c" << "|a|b|c";
        // At level 2 each new line starts with five blanks.
        QTest::newRow("level 2 indents")
            << "<blockquote><blockquote>a<br>b" << "||" + indent + "a|" + indent + "b";
        QTest::newRow("DD at level 1") << "<dl><dt>t<dd>d</dl>" << "|t|" + indent + "d";
        // Closing BLOCKQUOTE breaks even at level 0, and closing UL or DL with no list open leaves
        // the level alone, so two quotations still reach level 2.
        QTest::newRow("closing blockquote at 0 still breaks") << "</blockquote>x" << "|x";
        QTest::newRow("closing UL without list") << "</ul><blockquote><blockquote>x" << "||" + indent + "x";
        QTest::newRow("closing DL at 0") << "</dl><blockquote><blockquote>x" << "||" + indent + "x";
        // UL raises the level to 1, closing BLOCKQUOTE lowers it to 0 with one break, and closing
        // UL takes it to -1. The two quotations break twice but bring it only to 1, so x gets no
        // indent.
        QTest::newRow("list closed below 0 writes no indent")
            << "<ul></blockquote></ul><blockquote><blockquote>x" << "|||x";

        // Lists.
        QTest::newRow("unordered") << "<ul><li>a<li>b</li></ul>" << "|" + bullet + "a|" + bullet + "b";
        QTest::newRow("LI outside a list") << "<li>x" << "|" + bullet + "x";
        QTest::newRow("ordered") << "<ol><li>a<li>b</ol>" << "|1. a|2. b";
        QTest::newRow("START=3") << "<ol start=3><li>a<li>b</ol>" << "|3. a|4. b";
        QTest::newRow("START=1") << "<ol start=1><li>a</ol>" << "|1. a";
        // A START below 1 counts from 1, as with no START at all.
        QTest::newRow("START=0") << "<ol START=0><li>a</ol>" << "|1. a";
        QTest::newRow("START quoted") << "<ol start=\"5\"><li>a</ol>" << "|5. a";
        // The inner list indents its items by five blanks, and after it closes the outer numbering
        // resumes at 2.
        QTest::newRow("ordered holding unordered")
            << "<ol><li>a<ul><li>x<li>y</ul><li>b</ol>"
            << "|1. a|" + indent + bullet + "x|" + indent + bullet + "y|2. b";

        // Tables and divisions.
        QTest::newRow("table rows break, cells run on")
            << "<table><tr><td>a</td><td>b</td></tr></table>" << "|||ab|||";
        QTest::newRow("no effect") << "<center><div>a</div><span>b</span><th>c</th></center>" << "abc";

        // Images.
        QTest::newRow("IMG without ALT") << "<img src=a.gif>" << "[image]";
        QTest::newRow("IMG empty ALT") << "<img alt=\"\" src=x>" << "[image]";
        QTest::newRow("IMG ALT") << "<IMG ALT=Map>" << "[Map]";
        // With a single quoted value the blank inside it ends the value, leaving Trail.
        QTest::newRow("one quoted value splits") << "<img alt=\"Trail map\">" << "[Trail]";
        QTest::newRow("two quoted values protect")
            << "<img alt=\"Trail map\" src=\"t.gif\">" << "[Trail map]";
        QTest::newRow("image in a link") << "<a href=x><img alt=i></a>" << "[i]";

        // Rules and links.
        QTest::newRow("rule") << "a<hr>b" << "a" + rule + "b";
        // While a link is open HR writes nothing; once the link is closed, HR writes its rule
        // again.
        QTest::newRow("no rule in a link") << "<a href=x>link<hr></a>" << "link";
        QTest::newRow("rule after the link") << "<a href=x>l</a><hr>" << "l" + rule;
        // A second A inside an open link adds no text, and the text runs on.
        QTest::newRow("second link ignored") << "<a href=1>a<a href=2>b</a>c" << "abc";
        QTest::newRow("FONT COLOR in a link allows a rule")
            << "<a href=x><font color=red><hr></font></a>" << rule;
        // FONT without COLOR leaves the first HR out, but its closing tag lets the second one
        // through.
        QTest::newRow("closing FONT in a link allows a rule")
            << "<a href=x><font><hr></font><hr></a>" << rule;
    }

    void tagText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(bars(renderText(html)), text);
    }

    void showaltOffGivesImage()
    {
        auto r = testRenderer();
        // With showalt off the ALT text is not used, so the placeholder shows.
        r->showalt = false;
        r->RenderHTML("<img alt=Map>");
        QCOMPARE(r->Text, QString("[image]"));
    }

    void linkTable()
    {
        auto r = testRenderer();
        // Entry 0 is an empty entry at 0. "go" starts at 2 and ends at 4, the image's SRC entry
        // spans "[i]" from 5 to 8, and "open" starts at 8.
        r->RenderHTML("ab<a href=\"http://x.org/a\">go</a> <img alt=i src=\"p.png\"><a href=u>open");
        QCOMPARE(r->Text, QString("abgo [i]open"));
        QCOMPARE(r->linkURL, QStringList({"", "http://x.org/a", "p.png", "u"}));
        QCOMPARE(r->linkPOS, QVector<int>({0, 2, 5, 8}));
        // A link never closed keeps 0 as its end.
        QCOMPARE(r->linkENDS, QVector<int>({0, 4, 8, 0}));
        // linktemp is still set after a render that ends inside an open link; after the later
        // render of plain text it is clear.
        QVERIFY(r->linktemp);

        // The next render starts a fresh table; BASE stays.
        r->RenderHTML("<base href=\"http://base/\">x");
        // Only the empty first entry remains; BASE adds no entry of its own.
        QCOMPARE(r->linkURL, QStringList({""}));
        QCOMPARE(r->baseURL, QString("http://base/"));
        r->RenderHTML("y");
        QCOMPARE(r->baseURL, QString("http://base/"));
        QVERIFY(!r->linktemp);
    }

    void listNumbersAndLevels()
    {
        auto r = testRenderer();
        r->RenderHTML("<ol start=7><li>a<ul><li>b");
        // The base entry stays 0. START=7 followed by one item leaves 8 as the next number, and
        // the unordered list holds -1.
        QCOMPARE(r->OLflag, QVector<int>({0, 8, -1}));
        // biui[3] reads 2 with two lists open.
        QCOMPARE(r->biui[3], 2);
        // Closing tags never remove the base entry; BLOCKQUOTE stops at 0.
        r->RenderHTML("</ol></ul></ol><blockquote></blockquote></blockquote>");
        // Extra closing tags leave the base entry in place, and the closing BLOCKQUOTEs do not
        // take biui[3] below 0.
        QCOMPARE(r->OLflag, QVector<int>({0}));
        QCOMPARE(r->biui[3], 0);
    }
};

TV_TEST(HtmlTagsTest)
#include "tst_htmltags.moc"
