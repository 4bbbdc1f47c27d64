/*
 * Checks the three HtmlTextPasses passes against slow reference versions, and checks that
 * RenderHTML copes with random and deeply nested input. randomFragment builds inputs from fixed
 * piece tables using a seeded QRandomGenerator, so a failing input comes back on every run. The
 * reference functions in the anonymous namespace rebuild the whole string after each replacement
 * and then search again. That makes them quadratic but easy to follow. The first slot gives each
 * input to both versions of each pass separately. The other two slots look only at the renderer's
 * text, its flag and its runs.
 */
#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"
#include "details/core/HtmlTextPasses.h"
#include "text/Windows1252.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The passes written the plain way: each block rebuilds the whole text.
// Slow, but easy to check against their definitions; the real passes must
// give the same text.

int findCI(const QString& s, const QString& needle, int from)
{
    // Case-insensitive search cast to int. It returns -1 when the needle is absent, and every
    // caller tests for that before using the index.
    return int(s.indexOf(needle, from, Qt::CaseInsensitive));
}

// Finds each "<h" and reads a one-digit level. For levels 1 to 7 it replaces everything from the
// tag to the end tag's '>' with a bold font block of size 8 - level between two breaks. Example
// "<h2>Title</h2>Text": a=0, n=2, b=3, c=9, d=13, giving "<br><b><font
// size=6>Title</font></b><br>Text".
QString referenceHeadings(QString s)
{
    int start = 0;
    for (;;) {
        // start moves only past "<h" that are not headings. After a replacement the search starts
        // again at the same place, so a later turn converts headings inside the new content.
        const int a = findCI(s, "<h", start);
        if (a < 0)
            break;
        int n = 0;
        // Only one digit is read, so "<h" at the very end or before a letter has level 0 and is
        // skipped.
        if (a + 2 < s.size() && s.at(a + 2).unicode() >= '0' && s.at(a + 2).unicode() <= '9')
            n = s.at(a + 2).unicode() - '0';
        const int last = int(s.size()) - 1;
        // A missing '>' falls back to the last index. Then c cannot lie past b, the content is
        // empty, and "ab<h2 x" becomes "ab" plus two breaks.
        int b = int(s.indexOf('>', a + 1));
        if (b < 0)
            b = last;
        int c = findCI(s, "</h" + QString::number(n), b + 1);
        if (c < 0) {
            // The content stops before the last character, a surrogate
            // pair being one character.
            c = last;
            if (c > 0 && s.at(c).isLowSurrogate() && s.at(c - 1).isHighSurrogate())
                --c;
        }
        int d = int(s.indexOf('>', c + 1));
        if (d < 0)
            d = last;
        // h0, h8 and h9 are left as they stand, and the search moves on past them.
        if (n >= 1 && n <= 7) {
            // When c is not beyond b + 1, for example when both sit at the last index, the heading
            // has no content.
            const QString content = c - b - 1 > 0 ? s.mid(b + 1, c - b - 1) : QString();
            s = s.left(a) + "<br><b><font size=" + QString::number(8 - n) + ">" + content
                + "</font></b><br>" + s.mid(d + 1);
        } else {
            start = a + 2;
        }
    }
    return s;
}

// Each "<pre", up to the '>' of its end tag, becomes a Monaco size-2 font block, with CRs inside
// turned into "<br>". The search restarts at 0 each turn. The replacement holds no "<pre", so
// nested blocks are reached on the next turn.
QString referencePre(QString s)
{
    for (;;) {
        const int a = findCI(s, "<pre", 0);
        if (a < 0)
            break;
        const int b = int(s.indexOf('>', a + 1));
        // No '>' after this "<pre" means none after any later one either, so stopping here leaves
        // nothing that could still be converted.
        if (b < 0)
            break;
        int c = findCI(s, "</pre", b);
        int d;
        // Without an end tag the block takes the rest of the text, and s.mid(size + 1) adds
        // nothing after it.
        if (c < 0) {
            c = int(s.size());
            d = int(s.size());
        } else {
            d = int(s.indexOf('>', c + 1));
            if (d < 0)
                d = int(s.size());
        }
        QString content = s.mid(b + 1, c - b - 1);
        content.replace("\r", "<br>");
        s = s.left(a) + "<font size=2 face=Monaco>" + content + "</font>" + s.mid(d + 1);
    }
    return s;
}

// Decodes "&#" decimal references and "&name;" for the names in specialchars, whose k-th entry
// stands for U+00A0 + k. Anything else stays as written.
QString referenceEntities(QString s)
{
    const QStringList names = HtmlRenderer::specialchars().split(';');
    int pos = 0;
    for (;;) {
        const int a = int(s.indexOf('&', pos));
        if (a < 0)
            break;
        // pos moves past this '&' before any check, so a failed match or the continue for a
        // missing ';' cannot loop on the same '&'.
        pos = a + 1;
        QString replacement;
        int end = 0;  // just after the replaced text
        if (s.mid(a + 1, 1) == "#") {
            // "#" and decimal digits, and a ";" only right after them.
            int i = a + 2;
            qint64 n = 0;
            while (i < s.size() && s.at(i) >= '0' && s.at(i) <= '9') {
                // Once n reaches 0x200000 it stops growing, and that is already above 0x10FFFF.
                // Long digit runs are therefore still consumed but rejected, without overflow.
                if (n < 0x200000)
                    n = n * 10 + (s.at(i).unicode() - '0');
                ++i;
            }
            // Zero, values past 0x10FFFF such as 1114112, and surrogate code points all leave the
            // reference untouched.
            if (n > 0 && n <= 0x10FFFF && (n < 0xD800 || n > 0xDFFF)) {
                // 128-159: windows-1252's characters, as in HTML.
                const char32_t code = n >= 0x80 && n <= 0x9F ? Windows1252::character(uchar(n)) : char32_t(n);
                replacement = QString::fromUcs4(&code, 1);
                end = i < s.size() && s.at(i) == ';' ? i + 1 : i;
            }
        } else {
            const int e = int(s.indexOf(';', a + 1));
            if (e < 0)
                continue;
            // Exact, case-sensitive match of the whole text between '&' and the first ';'. So
            // "&eacute x;" matches nothing.
            const int k = int(names.indexOf(s.mid(a + 1, e - a - 1)));
            if (k >= 0) {
                replacement = QChar(0xA0 + k);
                end = e + 1;
            }
        }
        if (!replacement.isEmpty()) {
            s = s.left(a) + replacement + s.mid(end);
            // Scanning resumes after the inserted text, so a decoded '&' is never read as the
            // start of another reference.
            pos = a + int(replacement.size());
        }
    }
    return s;
}

// Whole and broken tags, valid and invalid entities, line endings and multi-byte UTF-8 pieces.
// Random joins of these produce partial tags and references split across pieces.
const char* const kPieces[] = {
    "<pre>", "</pre>", "<PRE", "</Pre", "<pre x=1>", "<h1>", "</h1>", "<H2>", "</h2>", "<h3",
    "</h3", "<h", "<hr>", "<head>", "<h9>", ">", "<", "&", ";", "#", "&amp;", "&lt;", "&GT;",
    "&quot;", "&#233;", "&#", "&#0;", "&#1114112;", "&#x41;", "&#146;", "&#150", "7", "&eacute;", "&#65 ", "&EACUTE;", "&nbsp",
    "\r", "\n", "\r\n", " ", "x", "ab", "<b>", "</b>", "<i>", "</u>", "<u>",
    "<font size=+1 color=red face=\"Monaco, x\">", "<font size=-9>", "</font>", "<small>", "<big>",
    "<a href=x>", "<a href=\"y\" href=z>", "</a>", "<img alt=\"a b\" src=\"c\">", "<img>", "<ul>",
    "</ul>", "<ol start=3>", "</ol>", "<li>", "<dl>", "<dd>", "<dt>", "</dl>", "<blockquote>",
    "</blockquote>", "<body bgcolor=#123456 text=red link=blue>", "<body>", "</body>", "<title>",
    "</title>", "<html>", "<br>", "<br/>", "<p>", "</p>", "<table>", "<tr>", "<td>", "<!-- c -->",
    "<base href=q>", "\"", "=", "\xC3\xA9", "\xE2\x88\x9A\xC2\xBA",
};

// Few pieces, so that blocks nest and overlap often.
const char* const kBlockPieces[] = {
    "<h1>", "</h1>", "<h2>", "</h2", "</H2>", "<h", "<h3>", ">", "x", "<", "<pre>", "</pre>",
    "<pre", "</pre", "\r", "</h1", "y", "\xF0\x9F\x98\x80",
};

// Joins 0 to maxPieces random pieces. One time in three the result is then cut to a random shorter
// length, which can end inside a tag or between the two halves of a surrogate pair.
template <size_t N>
QString randomFragment(QRandomGenerator& rng, int maxPieces, const char* const (&pieces)[N])
{
    const int count = rng.bounded(maxPieces + 1);
    QString s;
    for (int i = 0; i < count; ++i)
        s += QString::fromUtf8(pieces[rng.bounded(int(N))]);
    // Often cut at a random point, as a truncated download would be.
    if (!s.isEmpty() && rng.bounded(3) == 0)
        s.truncate(rng.bounded(int(s.size())));
    return s;
}

} // namespace

// Random and truncated HTML: the passes agree with their plain definitions,
// and rendering always finishes with text of bounded size.
class HtmlFuzzTest : public QObject {
    Q_OBJECT
private slots:
    // Odd iterations draw from kPieces and even ones from kBlockPieces. Every input goes through
    // unifyLineEndings first, so the passes and referencePre see CR as the only line break. A
    // failure prints the input HTML-escaped.
    void passesAgreeWithPlainDefinitions()
    {
        QRandomGenerator rng(20240607);
        for (int i = 0; i < 20000; ++i) {
            const QString s = HtmlTextPasses::unifyLineEndings(
                i % 2 ? randomFragment(rng, 40, kPieces) : randomFragment(rng, 30, kBlockPieces));
            const QString headings = HtmlTextPasses::ConvertHeadings(s);
            if (headings != referenceHeadings(s))
                QFAIL(qPrintable("headings differ for: " + s.toHtmlEscaped()));
            const QString pre = HtmlTextPasses::ConvertPRE(s);
            if (pre != referencePre(s))
                QFAIL(qPrintable("PRE differs for: " + s.toHtmlEscaped()));
            const QString entities = HtmlTextPasses::ConvertSpecialChars(s);
            if (entities != referenceEntities(s))
                QFAIL(qPrintable("entities differ for: " + s.toHtmlEscaped()));
        }
    }

    // The text bound grows with input length, and the +1 leaves room for an empty fragment. A run
    // start may equal Text.size(), for a run opened at the very end.
    void randomFragmentsRender()
    {
        QRandomGenerator rng(777);
        auto r = testRenderer();
        for (int i = 0; i < 20000; ++i) {
            const QString html = randomFragment(rng, 80, kPieces);
            r->RenderHTML(html);
            QVERIFY(!r->rendering);
            // Breaks, indents, markers and rules are bounded per input character.
            QVERIFY(r->Text.size() <= 200 * (html.size() + 1));
            for (const HtmlStyleRun& run : r->textRuns) {
                if (run.start < 0 || run.start > r->Text.size())
                    QFAIL(qPrintable(QString("run start %1 outside the text for: %2")
                                         .arg(run.start).arg(html.toHtmlEscaped())));
            }
        }
    }

    void pathologicalNestingFinishes()
    {
        // Shapes that a plain pass would redo once per block: they must
        // finish promptly and keep the text bounded.
        const int n = 20000;
        auto r = testRenderer();

        // Each "</h1>y" closes one level, and all n 'y' characters must survive.
        r->RenderHTML(QString("<h1>").repeated(n) + "x" + QString("</h1>y").repeated(n));
        QCOMPARE(r->Text.count(QLatin1Char('y')), n);

        // The font tags add no characters, so the text begins with the content, whose LF has
        // already become CR.
        r->RenderHTML(QString("<pre>").repeated(n) + "a\nb" + QString("</pre>").repeated(n));
        QVERIFY(r->Text.startsWith("a\rb"));

        r->RenderHTML(QString("<h2>a<h1>b").repeated(n / 4) + QString("</h1>c</h2>d").repeated(n / 4));
        QVERIFY(r->Text.contains('d'));

        r->RenderHTML(QString("<blockquote>").repeated(n) + QString("<br>x").repeated(n));
        // The bound allows each line a break, five characters for each of kMaxIndentLevels levels
        // and the x, then doubles the total.
        const int maxLine = 1 + 5 * HtmlRenderer::kMaxIndentLevels + 1;
        QVERIFY(r->Text.size() <= 2 * n * maxLine);

        // n '&', one ';' and n "&#" make 3n + 1 characters. Expecting the same length means no
        // reference was decoded and nothing was dropped.
        r->RenderHTML(QString("&").repeated(n) + ";" + QString("&#").repeated(n));
        QCOMPARE(r->Text.size(), 3 * n + 1);

        // A '<' with no '>' after it swallows the rest of the input, leaving empty text.
        r->RenderHTML("<" + QString("a ").repeated(n));
        QCOMPARE(r->Text, QString());
    }
};

TV_TEST(HtmlFuzzTest)
#include "tst_htmlfuzz.moc"
