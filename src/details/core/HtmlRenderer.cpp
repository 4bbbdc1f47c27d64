/*
 * RenderHTML first runs whole-text passes, then walks the tags. It appends the text between tags
 * to mytext and hands each tag to HandleTag, which changes style, biui and the font, list and link
 * stacks. A tag only sets neednewrun; AddStyleRun records the run just before the next text. At
 * the end the text is cleaned into Text and the run starts are moved to match it.
 */
#include "details/core/HtmlRenderer.h"

#include "details/core/HtmlScan.h"
#include "details/core/HtmlTextPasses.h"

const QString HtmlRenderer::kBullet = QStringLiteral(" \u2022 ");

// Renderers given the same catalog share its metrics cache.
HtmlRenderer::HtmlRenderer(std::shared_ptr<const HtmlFontCatalog> fonts)
    : m_fonts(fonts ? std::move(fonts) : HtmlFontCatalog::system())
{
}

QString HtmlRenderer::specialchars()
{
    return HtmlTextPasses::specialchars();
}

// Resets the state to the field's look before every render. Each stack keeps one base entry that
// closing tags never remove. TextSize is truncated, so 11.7 becomes 11, and fontstate[0] is -1
// when TextFont is not installed.
void HtmlRenderer::Init()
{
    mystate = QStringLiteral("OK");
    mytext.clear();

    const int size = htmlscan::wholeNumber(TextSize);
    style = HtmlStyle{TextFont, size, false, false, false, TextColor};
    m_baseFontName = TextFont;
    BackColor = QColor(255, 255, 255);

    linkcolor = QColor(10, 10, 250);
    alinkcolor = QColor(250, 10, 10);
    vlinkcolor = QColor(250, 10, 250);

    // The three link lists run in parallel, one entry per link, so all three are cut back to their
    // single leading entry.
    linkURL.erase(linkURL.begin() + 1, linkURL.end());
    linkPOS.resize(1);
    linkENDS.resize(1);
    linktemp = false;

    OLflag.resize(1);
    OLflag[0] = 0;

    fontstate.resize(1);
    fontstate[0] = FontNum(TextFont);
    fontcolorstate.resize(1);
    fontcolorstate[0] = TextColor;
    fontsizestate.resize(1);
    fontsizestate[0] = size;

    biui = {{0, 0, 0, 0}};
}

void HtmlRenderer::RenderHTML(const QString& html)
{
    if (html.isEmpty()) {
        // Only the text goes; the state of the last render stays.
        Text.clear();
        textRuns.clear();
        return;
    }
    rendering = true;

    // A pass that would change nothing is not run: each copies the whole
    // text, and a description can be megabytes long.
    QString text = html.contains(u'&') ? HtmlTextPasses::decodeBasicEntities(html) : html;
    // The style-run storage grows with the text; a few runs per 100
    // characters is the usual shape.
    runs.clear();
    // For a 6400-character text this reserves 16 + 100 = 116 runs.
    if (recordRuns)
        runs.reserve(16 + text.size() / 64);
    Init();
    neednewrun = false;

    if (text.contains(u'\n'))
        text = HtmlTextPasses::unifyLineEndings(text);
    if (htmlscan::containsCI(text, "<pre"))
        text = ConvertPRE(text);
    if (text.contains(QLatin1Char('&')))
        text = ConvertSpecialChars(text);
    // CRs left at this point become blanks, so line breaks in the output come only from the later
    // passes and from tags.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Without a body the first run starts at offset 0 here. With one, the BODY tag asks for a new
    // run before the text that follows it.
    if (htmlscan::containsCI(text, "<body"))
        text = handleheader(text);
    else
        AddStyleRun();
    text = ConvertHeadings(text);

    // The tag walk: text between tags is appended, every tag is handled.
    mytext.reserve(text.size());
    const QStringView all(text);
    const int n = int(text.size());
    int pos = 0;
    while (pos < n) {
        // For "a<b>c", "a" is appended, HandleTag gets "b", and the walk stops at "c", which has
        // no further "<" and is left for the tail.
        const int a = htmlscan::findChar(all, u'<', pos);
        if (a < 0)
            break;
        if (a > pos) {
            const QStringView run = all.mid(pos, a - pos);
            // A run is added only once text follows, so several tags in a row give a single run.
            if (neednewrun) {
                AddStyleRun();
                neednewrun = false;
            }
            if (htmlscan::findChar(run, u'&', 0) >= 0)
                mytext.append(HtmlTextPasses::decodeBasicEntities(run));
            else
                mytext.append(run);
        }
        const int b = htmlscan::findChar(all, u'>', a + 1);
        if (b >= 0) {
            HandleTag(all.mid(a + 1, b - a - 1));
            pos = b + 1;
        } else {
            // An unclosed "<" makes the rest of the text its tag text and ends the walk.
            HandleTag(all.mid(a + 1));
            pos = n;
        }
    }
    mytext.append(HtmlTextPasses::decodeBasicEntities(all.mid(pos)));

    QVector<QPair<int, int>> cuts;
    Text = HtmlTextPasses::fixSpecialCharacters(mytext, &cuts);
    textRuns = runs;
    // runs keeps offsets into mytext. The cuts reported by fixSpecialCharacters move each start so
    // that textRuns index into Text.
    if (!cuts.isEmpty() && !runs.isEmpty()) {
        QVector<int> starts;
        starts.reserve(runs.size());
        for (const HtmlStyleRun& run : runs)
            starts.append(run.start);
        HtmlTextPasses::mapOffsets(starts, cuts);
        for (int i = 0; i < textRuns.size(); ++i)
            textRuns[i].start = starts.at(i);
    }

    // The flag is off before the finished callback runs.
    rendering = false;
    if (onFinishedRendering)
        onFinishedRendering(mystate);
}

QString HtmlRenderer::handleheader(const QString& s)
{
    HtmlTextPasses::HeaderResult r = HtmlTextPasses::handleheader(s);
    thetitle = r.title;
    if (onHaveTitle)
        onHaveTitle(thetitle, r.header);
    return std::move(r.text);
}

QString HtmlRenderer::ConvertPRE(const QString& s) const
{
    return HtmlTextPasses::ConvertPRE(s);
}

QString HtmlRenderer::ConvertHeadings(const QString& s) const
{
    return HtmlTextPasses::ConvertHeadings(s);
}

QString HtmlRenderer::ConvertSpecialChars(const QString& s) const
{
    return HtmlTextPasses::ConvertSpecialChars(s);
}

void HtmlRenderer::AddStyleRun()
{
    if (!recordRuns)
        return;
    // A run follows nearly every tag, and the font seldom changes: look it
    // up only when it does.
    if (!m_runFontKnown || style.size != m_runFontSize || style.font != m_runFont) {
        m_runFont = style.font;
        m_runFontSize = style.size;
        m_runFontNumber = fontnametonum(style.font);
        m_runMetrics = m_fonts->metrics(style.font, style.size);
        m_runFontKnown = true;
    }
    HtmlStyleRun run;
    run.start = int(mytext.size());
    run.lineHeight = m_runMetrics.height;
    run.ascent = m_runMetrics.ascent;
    run.fontNumber = m_runFontNumber;
    // Bold plus italic gives getstylenum 3, stored as 768. A red part of 255 is stored as 65280.
    run.style = getstylenum(style.bold, style.italic, style.underline) * 256;
    run.size = style.size;
    run.red = style.color.red() * 256;
    run.green = style.color.green() * 256;
    run.blue = style.color.blue() * 256;
    runs.append(run);
}

QColor HtmlRenderer::hextocolor(const QString& s) const
{
    // The current linkcolor is the colour avoided, so a LINK attribute read earlier changes the
    // result.
    return ::hextocolor(s, linkcolor);
}

bool HtmlRenderer::FontAvailable(const QString& name) const
{
    return m_fonts->indexOf(name) >= 0;
}

// Returns -1 for a missing font, where fontnametonum gives 0.
int HtmlRenderer::FontNum(const QString& name) const
{
    return m_fonts->indexOf(name);
}

int HtmlRenderer::fontnametonum(const QString& name) const
{
    const int i = m_fonts->indexOf(name);
    return i < 0 ? 0 : i;
}

QString HtmlRenderer::fontnumtoname(int number) const
{
    return m_fonts->nameAt(number);
}
