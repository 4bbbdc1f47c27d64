/*
 * Checks the style side of RenderHTML: colour parsing by hextocolor, the bold, italic and
 * underline codes, the style runs and their scrap layout, the FONT, SMALL and BIG stacks, BODY
 * colours and font name lookup. Most slots render a fragment through testRenderer and then read
 * the renderer's fields. style holds the current state, runs and textRuns hold recorded runs, and
 * fontstate, fontsizestate and fontcolorstate are the stacks. Run colour parts are the 8-bit
 * values times 256. A run's style is getstylenum's value times 256: bold 256, italic 512,
 * underline 1024.
 */
#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"

#include <QTest>
#include <QtEndian>

// The style state, the style runs and the colour texts.
class HtmlStyleTest : public QObject {
    Q_OBJECT
private slots:
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor red(255, 0, 0);
        QTest::newRow("#FF0000") << "#FF0000" << red;
        QTest::newRow("ff0000") << "ff0000" << red;
        QTest::newRow("red") << "red" << red;
        QTest::newRow("RED") << "RED" << red;
        QTest::newRow("quoted hex") << "\"#FF0000\"" << red;
        QTest::newRow("quoted name") << "\"red\"" << red;
        // A result equal to the link colour has each part raised by one, so "#0A0AFA" gives (11,
        // 11, 251).
        QTest::newRow("link colour moves") << "#0A0AFA" << QColor(11, 11, 251);
        // The expected values read hex digits in pairs from the left, with missing parts zero:
        // "FFF" gives FF, F and nothing, so (255, 15, 0).
        QTest::newRow("three digits") << "FFF" << QColor(255, 15, 0);
        // "orange" splits into "or", "an" and "ge", expected as 0, 10 and 0. "grey" likewise gives
        // 0 and 14.
        QTest::newRow("not a name") << "orange" << QColor(0, 10, 0);
        QTest::newRow("grey is not gray") << "grey" << QColor(0, 14, 0);
        QTest::newRow("gray") << "Gray" << QColor(128, 128, 128);
        QTest::newRow("empty") << "" << QColor(0, 0, 0);
        // The infinity sign before the text is dropped before the colour is read.
        QTest::newRow("infinity sign dropped") << QString(QChar(0x221E)) + "#00ff00" << QColor(0, 255, 0);
        QTest::newRow("one digit") << "F" << QColor(15, 0, 0);
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // The second argument is the link colour, which the result must not equal.
        const QColor got = hextocolor(text, QColor(10, 10, 250));
        QCOMPARE(got.rgb(), colour.rgb());
    }

    void linkColourIsNeverReturned()
    {
        // A part of 255 cannot go up: the result still differs.
        const QColor white = hextocolor("#FFFFFF", QColor(255, 255, 255));
        // A part at 255 cannot rise, yet the result must still differ from white.
        QVERIFY(!sameRgb(white, QColor(255, 255, 255)));

        // After BODY LINK=#800000 a FONT COLOR of maroon moves by one.
        auto r = testRenderer();
        // maroon is (128, 0, 0), the same as LINK here, so each part moves up by one to 129, 1 and
        // 1, stored times 256.
        r->RenderHTML("<body link=#800000><font color=maroon>x</font>");
        QCOMPARE(r->runs.size(), 1);
        QCOMPARE(r->runs[0].red, 129 * 256);
        QCOMPARE(r->runs[0].green, 1 * 256);
        QCOMPARE(r->runs[0].blue, 1 * 256);
    }

    void styleCodes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("style");
        QTest::newRow("none") << "<br>x<br>" << 0;
        QTest::newRow("bold") << "<b>x<br>" << 256;
        QTest::newRow("strong") << "<STRONG>x<br>" << 256;
        QTest::newRow("italic") << "<em>x<br>" << 512;
        QTest::newRow("bold italic") << "<b><i>x<br>" << 768;
        QTest::newRow("all three") << "<b><i><u>x<br>" << 1792;
        // A tab after "b" keeps the tag from being read as B.
        QTest::newRow("tab makes no tag") << "<b\tx>x<br>" << 0;
    }

    void styleCodes()
    {
        QFETCH(QString, html);
        QFETCH(int, style);
        auto r = testRenderer();
        r->RenderHTML(html);
        QCOMPARE(r->runs.last().style, style);
        // getstylenum packs the three flags into 0 to 7, with italic as 2.
        QCOMPARE(getstylenum(false, false, false), 0);
        QCOMPARE(getstylenum(true, true, true), 7);
        QCOMPARE(getstylenum(false, true, false), 2);
    }

    void plainTextHasOneRunAtZero()
    {
        auto r = testRenderer();
        // With the default field there is one black, plain run from 0: size 11, line height 14,
        // ascent 11. fontstate holds only its base -1 entry.
        r->RenderHTML("plain text");
        QCOMPARE(r->runs.size(), 1);
        const HtmlStyleRun& run = r->runs[0];
        QCOMPARE(run.start, 0);
        QCOMPARE(run.size, 11);
        QCOMPARE(run.style, 0);
        QCOMPARE(run.red, 0);
        QCOMPARE(run.green, 0);
        QCOMPARE(run.blue, 0);
        QCOMPARE(run.fontNumber, 0);  // "Geneva" is not in the list
        QCOMPARE(run.lineHeight, 14);
        QCOMPARE(run.ascent, 11);
        QCOMPARE(r->fontstate, QVector<int>({-1}));

        // The scrap layout: count, then 20-byte records, big-endian.
        const QByteArray scrap = htmlStyleScrap(r->runs);
        // After the count come 4 bytes of start 0, then 2 bytes each: 14 (000e), 11 (000b), two
        // zero fields, size 11 (000b) and three zero colour parts.
        QCOMPARE(scrap.toHex(), QByteArray("0001" "00000000" "000e" "000b" "0000" "0000" "000b"
                                           "0000" "0000" "0000"));
    }

    void bodyRuns()
    {
        auto r = testRenderer();
        // With the closing BODY, one run is recorded from 0.
        r->RenderHTML("<body>Hello</body>");
        QCOMPARE(r->runs.size(), 1);
        QCOMPARE(r->runs[0].start, 0);
        // Without the closing BODY the text is the last run: no record.
        r->RenderHTML("<body>Hello");
        QCOMPARE(r->runs.size(), 0);
    }

    void linkRunHasLinkColourAndUnderline()
    {
        auto r = testRenderer();
        // Three runs: plain "a" at 0, the link at 1 in (10, 10, 250) with underline 1024, and "b"
        // at 2 back to plain black.
        r->RenderHTML("a<a href=x>l</a>b<br>");
        QCOMPARE(r->runs.size(), 3);
        QCOMPARE(r->runs[1].start, 1);
        QCOMPARE(r->runs[1].red, 10 * 256);
        QCOMPARE(r->runs[1].green, 10 * 256);
        QCOMPARE(r->runs[1].blue, 250 * 256);
        QCOMPARE(r->runs[1].style, 1024);
        QCOMPARE(r->runs[2].start, 2);
        QCOMPARE(r->runs[2].style, 0);
        QCOMPARE(r->runs[2].blue, 0);
    }

    void underlineInsideLinks()
    {
        auto r = testRenderer();
        // The last run starts before "t" with underline only. After </u> the style drops
        // underline, but no run starts at "z".
        r->RenderHTML("<u><a href=x>l</a>t</u>z");
        QCOMPARE(r->runs.last().start, 1);  // before "t"
        QCOMPARE(r->runs.last().style, 1024);
        QVERIFY(!r->style.underline);

        // Inside a link a closing U keeps the underline and asks for no run.
        r->RenderHTML("<a href=x><u>l</u>t");
        QCOMPARE(r->runs.last().start, 0);
        QCOMPARE(r->runs.last().style, 1024);
        QVERIFY(r->style.underline);
        // biui[2] is back to 0 after </u>, though the link keeps the underline on.
        QCOMPARE(r->biui[2], 0);
    }

    void ruleAndImageRuns()
    {
        auto r = testRenderer();
        // The rule gets its own run at 1, with font number 3, size 10 and plain style.
        r->RenderHTML("a<hr>b");
        QCOMPARE(r->runs.size(), 2);
        QCOMPARE(r->runs[1].start, 1);
        QCOMPARE(r->runs[1].fontNumber, 3);  // "System"
        QCOMPARE(r->runs[1].size, 10);
        QCOMPARE(r->runs[1].style, 0);

        // The image's run at 1 keeps bold and adds underline and link blue, 256 + 1024.
        r->RenderHTML("<b>a<img alt=x>b");
        QCOMPARE(r->runs.last().start, 1);
        QCOMPARE(r->runs.last().style, 256 + 1024);
        QCOMPARE(r->runs.last().blue, 250 * 256);
        // After the image the colour and underline are back.
        QVERIFY(!r->style.underline);
        QVERIFY(r->style.bold);
        QCOMPARE(r->style.color.rgb(), QColor(0, 0, 0).rgb());
    }

    void unbalancedDepths()
    {
        auto r = testRenderer();
        // After two unmatched </b> and one <b>, biui[0] is -1 but bold is on. A later </b> turns
        // it off.
        r->RenderHTML("</b></b><b>x");
        QCOMPARE(r->biui[0], -1);
        QVERIFY(r->style.bold);
        r->RenderHTML("</b></b><b>x</b>");
        QVERIFY(!r->style.bold);
        // Two <i> and one </i> leave italic on.
        r->RenderHTML("<i><i></i>x");
        QVERIFY(r->style.italic);
    }

    void fontSizes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("points");
        // On a 12-point base, +1 and -1 give 14 and 10. 9 and the huge exponent give 20. 0, a
        // non-number and the tiny exponent give 8. "4.9" reads as 4. BIG ignores its SIZE, and +1
        // inside SMALL gives 12.
        QTest::newRow("+1") << "<font size=+1>" << 14;
        QTest::newRow("-1") << "<font size=-1>" << 10;
        QTest::newRow("9") << "<font size=9>" << 20;
        QTest::newRow("0") << "<font size=0>" << 8;
        QTest::newRow("quoted 4") << "<font size=\"4\">" << 14;
        QTest::newRow("not a number") << "<font size=big>" << 8;
        QTest::newRow("fraction") << "<font size=\"4.9\">" << 14;
        QTest::newRow("exponent beyond range") << "<font size=\"5.0e999\">" << 20;
        QTest::newRow("exponent below range") << "<font size=5.0e-999>" << 8;
        QTest::newRow("small") << "<small>" << 10;
        QTest::newRow("big") << "<BIG>" << 18;
        QTest::newRow("big with its own size") << "<big size=1>" << 18;
        QTest::newRow("font inside small") << "<small><font size=+1>" << 12;
        QTest::newRow("closed") << "<font size=7></font>" << 12;
    }

    void fontSizes()
    {
        QFETCH(QString, html);
        QFETCH(int, points);
        // A 12-point field. The "x<br>" after each tag makes a run whose size must match both the
        // style and the top of the size stack.
        auto r = testRenderer(12);
        r->RenderHTML(html + "x<br>");
        QCOMPARE(r->style.size, points);
        QCOMPARE(r->fontsizestate.last(), points);
        QCOMPARE(r->runs.last().size, points);
    }

    void fontFaces()
    {
        auto r = testRenderer();
        // From a face list the first family is taken: Helvetica, font number 0.
        r->RenderHTML("<font face=\"Helvetica, Arial\">x<br>");
        QCOMPARE(r->style.font, QString("Helvetica"));
        QCOMPARE(r->fontstate.last(), 0);
        QCOMPARE(r->runs.last().fontNumber, 0);

        // Attribute names match in any case, the face keeps its written case, and unknown
        // attributes are skipped.
        r->RenderHTML("<font Face=\"courier new\" color=\"#123456\" x=\"y\">x<br>");
        QCOMPARE(r->style.font, QString("courier new"));
        QCOMPARE(r->runs.last().fontNumber, 4);
        QCOMPARE(r->style.color.rgb(), QColor(0x12, 0x34, 0x56).rgb());

        // A family that is not installed changes nothing; SIZE and COLOR apply.
        r->RenderHTML("<font face=Nope size=5 color=red>x<br>");
        QCOMPARE(r->style.font, QString("Geneva"));
        QCOMPARE(r->fontstate, QVector<int>({-1, -1}));
        QCOMPARE(r->style.size, 16);
        QCOMPARE(r->style.color.rgb(), QColor(255, 0, 0).rgb());

        // COLOR of two characters is ignored.
        r->RenderHTML("<font color=ff>x<br>");
        QCOMPARE(r->style.color.rgb(), QColor(0, 0, 0).rgb());
    }

    void closingFontRestores()
    {
        auto r = testRenderer();
        // Closing the inner FONT restores the outer one's face, size and colour, and leaves two
        // fontstate entries.
        r->RenderHTML("<font face=Times size=7 color=red><font face=Monaco size=1 color=blue>x</font>y");
        QCOMPARE(r->style.font, QString("Times"));
        QCOMPARE(r->style.size, 20);
        QCOMPARE(r->style.color.rgb(), QColor(255, 0, 0).rgb());
        QCOMPARE(r->fontstate.size(), 2);

        // Back to the base entry: the field's own font, not installed.
        r->RenderHTML("<font face=Times size=1>a</font>b");
        QCOMPARE(r->style.font, QString("Geneva"));
        QCOMPARE(r->style.size, 11);
    }

    void closingFontWithoutOpenKeepsFont()
    {
        auto r = testRenderer();
        // A closing FONT with nothing open pops nothing, so both stacks keep their single base
        // entry.
        r->RenderHTML("<b>a</font></font>b<br>");
        QCOMPARE(r->fontstate, QVector<int>({-1}));
        QCOMPARE(r->fontsizestate, QVector<int>({11}));
        QCOMPARE(r->style.font, QString("Geneva"));
        QCOMPARE(r->style.size, 11);
        // The closing FONT still asked for a new run before "b".
        QCOMPARE(r->runs.size(), 3);
        QCOMPARE(r->runs.last().start, 1);
        QCOMPARE(r->runs.last().style, 256);
    }

    void bodyColours()
    {
        auto r = testRenderer();
        // BGCOLOR in hex sets BackColor. Unquoted "lime" leaves the default white, unlike the
        // quoted form below.
        r->RenderHTML("<body bgcolor=#00FF00>x");
        QCOMPARE(r->BackColor.rgb(), QColor(0, 255, 0).rgb());
        r->RenderHTML("<body bgcolor=lime>x");
        QCOMPARE(r->BackColor.rgb(), QColor(255, 255, 255).rgb());
        r->RenderHTML("<body bgcolor=\"lime\">x");  // 6 characters with the quotes
        QCOMPARE(r->BackColor.rgb(), QColor(0, 255, 0).rgb());

        // TEXT sets the base colour entry fontcolorstate[0], so plain runs come out red.
        r->RenderHTML("<body text=red>x<br>y");
        QCOMPARE(r->fontcolorstate[0].rgb(), QColor(255, 0, 0).rgb());
        QCOMPARE(r->runs.last().red, 255 * 256);

        // LINK, ALINK and VLINK are each parsed, and the link's run uses LINK.
        r->RenderHTML("<body link=#00FF00 alink=#010203 vlink=#040506><a href=x>l</a><br>");
        QCOMPARE(r->linkcolor.rgb(), QColor(0, 255, 0).rgb());
        QCOMPARE(r->alinkcolor.rgb(), QColor(1, 2, 3).rgb());
        QCOMPARE(r->vlinkcolor.rgb(), QColor(4, 5, 6).rgb());
        QCOMPARE(r->runs.last().green, 255 * 256);

        // Each render starts from the defaults.
        r->RenderHTML("x");
        QCOMPARE(r->linkcolor.rgb(), QColor(10, 10, 250).rgb());
        QCOMPARE(r->BackColor.rgb(), QColor(255, 255, 255).rgb());
    }

    void fontNumbers()
    {
        auto r = testRenderer();
        // FontNum gives -1 for an unknown family and fontnametonum gives 0. Lookups ignore case:
        // monaco is 1 and TIMES is 2. fontnumtoname(-1) is empty.
        QCOMPARE(r->FontNum("Nope"), -1);
        QCOMPARE(r->fontnametonum("Nope"), 0);
        QVERIFY(!r->FontAvailable("Nope"));
        QCOMPARE(r->FontNum("monaco"), 1);
        QCOMPARE(r->fontnametonum("TIMES"), 2);
        QVERIFY(r->FontAvailable("SYSTEM"));
        QCOMPARE(r->fontnumtoname(4), QString("Courier New"));
        QCOMPARE(r->fontnumtoname(-1), QString());
    }

    void runStorageGrowsWithTheText()
    {
        // Far more style changes than one run for every five characters.
        QString html;
        for (int i = 0; i < 5000; ++i)
            html += "<b>a</b>b";
        auto r = testRenderer();
        r->RenderHTML(html);
        QCOMPARE(r->Text.size(), 10000);
        // 5000 copies of "<b>a</b>b" are 45000 characters and render to 10000. (4 × 45000 - 2) /
        // 20 is 8999, so the run count must exceed that.
        QVERIFY(r->runs.size() >= 9999);
        QVERIFY(r->runs.size() > (4 * html.size() - 2) / 20);
        int previous = 0;
        for (const HtmlStyleRun& run : r->runs) {
            // Starts must never decrease and never pass the text's end.
            QVERIFY(run.start >= previous);
            QVERIFY(run.start <= r->Text.size());
            previous = run.start;
        }
        const QByteArray scrap = htmlStyleScrap(r->runs);
        // The scrap is 2 bytes of count plus 20 per run, with the count read back big-endian.
        QCOMPARE(scrap.size(), 2 + 20 * r->runs.size());
        QCOMPARE(qFromBigEndian<quint16>(scrap.constData()), quint16(r->runs.size()));
    }

    void runStartsFollowRepairedText()
    {
        // A repaired sequence before a run moves the run's start with it.
        auto r = testRenderer();
        r->RenderHTML(QString("gr") + QChar(0x221A) + QChar(0x00BA) + "n <b>bold</b><br>");
        QCOMPARE(r->Text, QString("grün bold\r"));
        // runs count source characters: "gr", the two characters and "n " put "bold" at 6.
        // textRuns follow the repaired text, where the pair is one ü and "bold" starts at 5.
        QCOMPARE(r->runs.last().start, 6);
        QCOMPARE(r->textRuns.last().start, 5);
        QCOMPARE(r->Text.mid(r->textRuns.last().start, 4), QString("bold"));
    }
};

TV_TEST(HtmlStyleTest)
#include "tst_htmlstyle.moc"
