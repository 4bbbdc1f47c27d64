/*
 * Checks the text RenderHTML leaves in the field, row by row, for entities, line endings, stray
 * '<', header and title, headings, preformatted blocks and unknown tags. Further slots cover the
 * title callback, an empty fragment, rendering twice, each text pass on its own and the entity
 * name table. rendersText_data pairs input HTML with the expected text. rendersText compares the
 * two through renderText and bars from the test support. The slots that render twice on one
 * testRenderer rely on state the renderer keeps between calls.
 */
#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"
#include "details/core/HtmlTextPasses.h"

#include <QTest>

// The text passes of RenderHTML and the text that reaches the field.
class HtmlPipelineTest : public QObject {
    Q_OBJECT
private slots:
    void rendersText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");  // CR shown as "|"

        // The four basic entities, in any case, decoded in order.
        QTest::newRow("amp") << "Tom &amp; Jerry" << "Tom & Jerry";
        QTest::newRow("AMP capitals") << "Tom &AMP; Jerry" << "Tom & Jerry";
        QTest::newRow("quot any case") << "say &QUOT;hi&Quot;" << "say \"hi\"";
        QTest::newRow("gt") << "a &GT; b" << "a > b";
        // &amp; is decoded before &lt; and &gt;, so "&amp;lt;b&amp;gt;" becomes "<b>". That is
        // then read as a tag and removed, leaving the two blanks.
        QTest::newRow("escaped B tag becomes a tag") << "x &amp;lt;b&amp;gt; y" << "x  y";
        // The decoded '<' and '>' form a tag, and the text between them goes with it.
        QTest::newRow("lt then text swallows to >") << "x &lt;b&gt; y" << "x  y";
        // apos is not among the decoded names.
        QTest::newRow("apos stays") << "it&apos;s" << "it&apos;s";

        // Named and numeric entities.
        QTest::newRow("eacute") << "caf&eacute;" << "café";
        QTest::newRow("Eacute") << "&Eacute;t&eacute;" << "Été";
        // Named entities match case-sensitively, unlike the four basic ones.
        QTest::newRow("EACUTE stays") << "&EACUTE;" << "&EACUTE;";
        QTest::newRow("euro stays") << "5 &euro;" << "5 &euro;";
        // nbsp and yuml are the first and last entries of the name table, U+00A0 and U+00FF.
        QTest::newRow("nbsp and yuml") << "a&nbsp;b&yuml;" << QString("a") + QChar(0xA0) + "b" + QChar(0xFF);
        QTest::newRow("numeric 233 252") << "&#233;&#252;" << "éü";
        QTest::newRow("numeric 0 stays") << "&#0;" << "&#0;";
        QTest::newRow("hex stays") << "&#x41;" << "&#x41;";
        QTest::newRow("numeric beyond unicode stays") << "&#1114112;" << "&#1114112;";
        // More digits than any integer holds must still decode to nothing.
        QTest::newRow("numeric huge stays") << "&#99999999999999999999;" << "&#99999999999999999999;";
        QTest::newRow("numeric surrogate stays") << "&#55357;" << "&#55357;";
        QTest::newRow("numeric astral") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
        // A decimal reference is its digits: what follows them stays.
        QTest::newRow("numeric leading part") << "&#65 and on;" << "A and on;";
        QTest::newRow("plus sign stays") << "&#+66;" << "&#+66;";
        QTest::newRow("numeric with fraction and exponent") << "&#65.5e1;" << "A.5e1;";
        QTest::newRow("numeric exponent below range") << "&#65.0e-999;" << "A.0e-999;";
        QTest::newRow("no semicolon") << "fish & chips &eacute" << "fish & chips &eacute";
        // 128-159 are windows-1252's characters, as HTML reads them.
        QTest::newRow("numeric 146 150 128") << "don&#146;t &#150; &#128;5" << QString::fromUtf8("don’t – €5");
        // 129 has no windows-1252 character, so the expected result is U+0081 itself.
        QTest::newRow("numeric 129 has no character there") << "&#129;" << QString(QChar(0x81));
        // Where no ";" follows, a decimal reference ends with its digits.
        QTest::newRow("numeric without semicolon") << "caf&#233 au lait &#146&#65" << QString::fromUtf8("café au lait ’A");
        QTest::newRow("numeric without semicolon, 0 stays") << "&#0 &#x41 &#" << "&#0 &#x41 &#";
        QTest::newRow("semicolon later in the text")
            << "Br&#252cke is 5 km; then left" << QString::fromUtf8("Brücke is 5 km; then left");
        // Each P tag, opening or closing, gives two CRs. The ';' after F belongs to no reference
        // and stays.
        QTest::newRow("semicolon later, after a paragraph")
            << "<p>C &#233 D</p><p>E&nbsp;F; G</p>" << QString::fromUtf8("||C é D||||E\u00A0F; G||");
        // Letters between the digits and a ';' end the reference at the digits, and the ';' stays.
        QTest::newRow("letters between digits and semicolon") << "&#233abc; &#146s;" << QString::fromUtf8("éabc; ’s;");
        // Only the ';' directly after the digits is taken; the second one stays.
        QTest::newRow("semicolon right after taken once") << "&#233;;x" << QString::fromUtf8("é;x");
        QTest::newRow("hex without semicolon stays") << "&#xE9 then; x" << "&#xE9 then; x";
        // "&#38;" gives '&', and decoding goes on after it, so "eacute;" is not read again.
        QTest::newRow("replacement not read again") << "&#38;eacute;" << "&eacute;";
        // The name is everything up to the first ';', here "eacute x", which matches nothing.
        QTest::newRow("name up to first semicolon") << "&eacute x;" << "&eacute x;";

        // Line endings: each one blank.
        QTest::newRow("CRLF") << "a\r\nb" << "a b";
        QTest::newRow("LF") << "a\nb" << "a b";
        QTest::newRow("CR") << "a\rb" << "a b";
        // CRLF counts as one ending. LF followed by CR, in the next row, counts as two.
        QTest::newRow("two line endings") << "a\r\n\r\nb" << "a  b";
        QTest::newRow("LF CR") << "a\n\rb" << "a  b";

        // Less-than as text.
        QTest::newRow("comparison") << "x < y and z > 1" << "x  1";
        // With no '>' after it, a '<' takes the rest of the text.
        QTest::newRow("lt without gt") << "abc < def" << "abc ";
        QTest::newRow("tag without gt") << "abc<b" << "abc";

        // Header and title.
        QTest::newRow("title only in header")
            << "<html><head><title>My Cache</title></head><body>Hello</body></html>" << "Hello";
        QTest::newRow("title without body stays") << "<title>T</title>Hello" << "THello";
        QTest::newRow("style shows") << "<html><head><style>p {x}</style></head><body>Hi" << "p {x}Hi";
        // When the TITLE tag has no proper end, everything up to BODY goes.
        QTest::newRow("title without gt") << "<html><title My<body>x" << "x";
        QTest::newRow("title without end") << "<title>T<body>x" << "x";
        QTest::newRow("title cut before its gt") << "<html><title<b>x</b><body>y" << "xy";

        // Headings.
        QTest::newRow("h2") << "<h2>Title</h2>Text" << "|Title|Text";
        QTest::newRow("H1 capitals") << "<H1>Big</H1>" << "|Big|";
        // Without an end tag, the content stops one character before the end of the text, so
        // "more" loses its e.
        QTest::newRow("heading without end tag") << "<h2>Title and more" << "|Title and mor|";
        QTest::newRow("end tag without gt") << "<h2>Title</h2" << "|Title|";
        // A heading tag with no '>' has empty content, leaving just its two breaks.
        QTest::newRow("heading tag without gt") << "ab<h2 x" << "ab||";
        QTest::newRow("nested headings") << "<h1>a<h2>b</h2>c</h1>d" << "|a|b|c|d";
        QTest::newRow("h8 unchanged") << "<h8>x</h8>" << "x";
        // "<hr>" is not a heading. It gives a break, 61 underscores and another break.
        QTest::newRow("hr passes headings") << "a<hr>b" << "a|" + QString(61, '_') + "|b";

        // Preformatted blocks.
        QTest::newRow("pre") << "<pre>a\nb</pre>" << "a|b";
        QTest::newRow("pre CRLF") << "x<PRE>a\r\n\r\nb</PRE>y" << "xa||by";
        // Without a '>', "<pre" is left for the tag stage, where the open '<' swallows the rest.
        QTest::newRow("pre without gt") << "a<pre b\nc" << "a";
        QTest::newRow("pre without end") << "<pre>a\nb" << "a|b";
        QTest::newRow("pre end without gt") << "<pre>a</pre b" << "a";
        QTest::newRow("nested pre") << "<pre>a<pre>b\nc</pre>d</pre>e" << "ab|cde";
        // "<pre" is matched as a prefix, so "<prefix>" opens a block that "</pre>" closes.
        QTest::newRow("prefix match") << "<prefix>a\nb</pre>c" << "a|bc";

        // Text between tags reaches the field, blanks never merged.
        QTest::newRow("unknown tags") << "<div>a</div> <span>b</span>" << "a b";
        QTest::newRow("comment") << "a<!-- note -->b" << "ab";
        QTest::newRow("script text shows") << "<script>var x=1;</script>" << "var x=1;";
        // The two characters U+221A U+00BA after "gr" are expected to read as one ü.
        QTest::newRow("mis-decoded umlaut repaired") << QString("gr") + QChar(0x221A) + QChar(0x00BA) + "n"
                                                     << "grün";
    }

    void rendersText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(bars(renderText(html)), text);
    }

    void headerRaisesHaveTitle()
    {
        auto r = testRenderer();
        QString gotTitle, gotHeader;
        int raised = 0;
        r->onHaveTitle = [&](const QString& t, const QString& h) {
            gotTitle = t;
            gotHeader = h;
            ++raised;
        };
        // onHaveTitle must fire once, with the title and with the header minus its TITLE element.
        r->RenderHTML("<html><head><title>My Cache</title></head><body>Hello</body></html>");
        QCOMPARE(raised, 1);
        QCOMPARE(gotTitle, QString("My Cache"));
        QCOMPARE(gotHeader, QString("<html><head></head>"));
        QCOMPARE(r->thetitle, QString("My Cache"));

        // A fragment without BODY keeps the earlier title.
        r->RenderHTML("<title>T</title>Hello");
        // Rendering without BODY raises no callback and leaves thetitle from the render before.
        QCOMPARE(raised, 1);
        QCOMPARE(r->thetitle, QString("My Cache"));
    }

    void emptyFragmentOnlyEmptiesText()
    {
        auto r = testRenderer();
        int finished = 0;
        r->onFinishedRendering = [&](const QString&) { ++finished; };
        r->RenderHTML("<title>x</title><body>Hi");
        QCOMPARE(finished, 1);
        const int runCount = int(r->runs.size());
        // An empty fragment empties Text and nothing more. There is no finished callback, and
        // mystate, thetitle and runs stay as the first render left them.
        r->RenderHTML(QString());
        QCOMPARE(r->Text, QString());
        QCOMPARE(finished, 1);
        QCOMPARE(r->mystate, QString("OK"));
        QCOMPARE(r->thetitle, QString("x"));
        QCOMPARE(int(r->runs.size()), runCount);
    }

    void renderReplacesEarlierText()
    {
        auto r = testRenderer();
        QString state;
        r->onFinishedRendering = [&](const QString& s) { state = s; };
        r->RenderHTML("<b>first</b>");
        // The second render's text replaces the first's, the finished callback reports "OK" and
        // the rendering flag is cleared.
        r->RenderHTML("second");
        QCOMPARE(r->Text, QString("second"));
        QCOMPARE(state, QString("OK"));
        QVERIFY(!r->rendering);
    }

    void passesMatchTheirDefinitions_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("input");
        // Each row names the pass it tests. Any name other than headings, pre or entities runs
        // unifyLineEndings.
        QTest::addColumn<QString>("output");
        QTest::newRow("heading") << "headings" << "<h2>Title</h2>Text"
                                 << "<br><b><font size=6>Title</font></b><br>Text";
        QTest::newRow("heading level 7") << "headings" << "<h7>x</h7>" << "<br><b><font size=1>x</font></b><br>";
        QTest::newRow("other h tags") << "headings" << "<hr><head><html><h8>x</h8><h0>"
                                      << "<hr><head><html><h8>x</h8><h0>";
        QTest::newRow("h at the very end") << "headings" << "a<h" << "a<h";
        QTest::newRow("pre") << "pre" << "<pre>a\rb</pre>" << "<font size=2 face=Monaco>a<br>b</font>";
        QTest::newRow("pre attributes") << "pre" << "1<pre width=80>a</pre>2"
                                        << "1<font size=2 face=Monaco>a</font>2";
        // ConvertSpecialChars leaves "&amp;" alone, but it decodes frac12 and the decimal
        // reference.
        QTest::newRow("entities") << "entities" << "&amp;&frac12;&#65;" << "&amp;\u00BDA";
        // CRLF and LF become CR and lone CRs stay, so "\r\r\n" ends as two CRs.
        QTest::newRow("line endings") << "lines" << "a\r\nb\nc\rd\r\r\n" << "a\rb\rc\rd\r\r";
    }

    void passesMatchTheirDefinitions()
    {
        QFETCH(QString, pass);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QString got;
        if (pass == "headings")
            got = HtmlTextPasses::ConvertHeadings(input);
        else if (pass == "pre")
            got = HtmlTextPasses::ConvertPRE(input);
        else if (pass == "entities")
            got = HtmlTextPasses::ConvertSpecialChars(input);
        else
            got = HtmlTextPasses::unifyLineEndings(input);
        QCOMPARE(got, output);
    }

    void entityNamesAreTheLatin1Set()
    {
        const QStringList names = HtmlRenderer::specialchars().split(';');
        // 96 names cover U+00A0 to U+00FF, and eacute sits at index 0xE9 - 0xA0 = 73. Each name
        // written as "&name;" must decode to its own code point.
        QCOMPARE(names.size(), 96);
        QCOMPARE(names.first(), QString("nbsp"));
        QCOMPARE(names.at(0xE9 - 0xA0), QString("eacute"));
        QCOMPARE(names.last(), QString("yuml"));
        for (int k = 0; k < names.size(); ++k) {
            const QString html = "&" + names.at(k) + ";";
            QCOMPARE(HtmlTextPasses::ConvertSpecialChars(html), QString(QChar(0xA0 + k)));
        }
    }
};

TV_TEST(HtmlPipelineTest)
#include "tst_htmlpipeline.moc"
