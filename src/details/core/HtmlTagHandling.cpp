// HtmlRenderer::HandleTag: what one tag means for the text being built and
// for the style state.

#include "details/core/HtmlRenderer.h"

#include "details/core/HtmlScan.h"

#include <QStringList>
#include <cstring>
#include <limits>

namespace {

const QChar CR(u'\r');
const QChar kProtectedBlank(0xFFFD);  // a blank inside a quoted value while splitting

enum Depth { Bold = 0, Italic = 1, Underline = 2, Level = 3 };

// The blank-separated words of the attribute text. With three or more
// double quotes, blanks inside quotes are protected and the quotes dropped;
// otherwise the quotes stay and a quoted blank splits the value.
QStringList attributeWords(QStringView attrText)
{
    int quotes = 0;
    for (QChar c : attrText) {
        if (c == u'"')
            ++quotes;
    }
    if (quotes < 3)
        return attrText.toString().split(QLatin1Char(' '));
    QString rebuilt;
    rebuilt.reserve(attrText.size());
    bool inside = false;
    for (QChar c : attrText) {
        if (c == u'"')
            inside = !inside;
        else if (inside && c == u' ')
            rebuilt.append(kProtectedBlank);
        else
            rebuilt.append(c);
    }
    return rebuilt.split(QLatin1Char(' '));
}

// Key (upper-cased) and value of an attribute word; false for a word without "=".
bool splitAttribute(const QString& word, QString& key, QString& value)
{
    const int eq = int(word.indexOf(QLatin1Char('=')));
    if (eq < 0)
        return false;
    key = word.left(eq).toUpper();
    value = word.mid(eq + 1);
    return true;
}

QString withoutQuotes(QString v)
{
    v.remove(QLatin1Char('"'));
    return v;
}

QString unprotected(QString v)
{
    v.replace(kProtectedBlank, QLatin1Char(' '));
    return v;
}

// HREF, ALT: quotes removed, protected blanks back.
QString cleanText(const QString& v)
{
    return unprotected(withoutQuotes(v));
}

QString trimBlanks(const QString& s)
{
    int b = 0;
    int e = int(s.size());
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// FONT values: as cleanText, then leading and trailing blanks removed.
QString cleanFontValue(const QString& v)
{
    return trimBlanks(cleanText(v));
}

enum class TagKind {
    Other, P, BR, B, I, U, Blockquote, DL, UL, OL, LI, DT, DD, Img, A, HR, Body, Font, Base
};

// A tag name as the handler knows it: an alias gives the tag it stands for
// and, for SMALL and BIG, the attribute it adds at the end.
struct TagName {
    const char* name;  // upper case
    TagKind kind;
    const char* extra;
};

const TagName kTagNames[] = {
    {"P", TagKind::P, nullptr},           {"BR", TagKind::BR, nullptr},
    {"B", TagKind::B, nullptr},           {"I", TagKind::I, nullptr},
    {"U", TagKind::U, nullptr},           {"BLOCKQUOTE", TagKind::Blockquote, nullptr},
    {"DL", TagKind::DL, nullptr},         {"UL", TagKind::UL, nullptr},
    {"OL", TagKind::OL, nullptr},         {"LI", TagKind::LI, nullptr},
    {"DT", TagKind::DT, nullptr},         {"DD", TagKind::DD, nullptr},
    {"IMG", TagKind::Img, nullptr},       {"A", TagKind::A, nullptr},
    {"HR", TagKind::HR, nullptr},         {"BODY", TagKind::Body, nullptr},
    {"FONT", TagKind::Font, nullptr},     {"BASE", TagKind::Base, nullptr},
    {"STRONG", TagKind::B, nullptr},      {"EM", TagKind::I, nullptr},
    {"ADDRESS", TagKind::P, nullptr},     {"TR", TagKind::BR, nullptr},
    {"TABLE", TagKind::P, nullptr},       {"SMALL", TagKind::Font, "SIZE=2"},
    {"BIG", TagKind::Font, "SIZE=6"},
};

// The upper-cased name compared with an upper-case ASCII name. ASCII names
// are compared in place, as a tag is met for every few characters of a
// description; any other name is upper-cased the full way first.
TagName tagNameOf(QStringView name)
{
    bool ascii = true;
    for (QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    const QString upper = ascii ? QString() : name.toString().toUpper();
    const QStringView n = ascii ? name : QStringView(upper);
    for (const TagName& t : kTagNames) {
        const int len = int(std::strlen(t.name));
        if (n.size() != len)
            continue;
        int i = 0;
        while (i < len) {
            char16_t c = n.at(i).unicode();
            if (ascii && c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            if (c != char16_t(t.name[i]))
                break;
            ++i;
        }
        if (i == len)
            return t;
    }
    return {"", TagKind::Other, nullptr};
}

} // namespace

void HtmlRenderer::appendIndent()
{
    const int level = biui[Level];
    if (level < 2)
        return;
    const int count = qMin(level - 1, kMaxIndentLevels);
    for (int i = 0; i < count; ++i)
        mytext.append(indentchr);
}

void HtmlRenderer::appendBreak()
{
    mytext.append(CR);
    appendIndent();
}

void HtmlRenderer::openDepth(int which, bool& flag)
{
    if (biui[which] < std::numeric_limits<int>::max())
        ++biui[which];
    if (!flag) {
        flag = true;
        neednewrun = true;
    }
}

void HtmlRenderer::closeDepth(int which, bool& flag)
{
    if (biui[which] > std::numeric_limits<int>::min())
        --biui[which];
    if (biui[which] < 1) {
        flag = false;
        neednewrun = true;
    }
}

void HtmlRenderer::HandleTag(QStringView tag)
{
    bool closing = false;
    if (!tag.isEmpty() && tag.at(0) == u'/') {
        closing = true;
        tag = tag.mid(1);
    }
    const int blank = int(tag.indexOf(u' '));
    const TagName tagName = tagNameOf(blank < 0 ? tag : tag.left(blank));

    // Only a few tags read their attributes; the others need no split.
    auto attributes = [&]() {
        QStringList words;
        if (blank >= 0)
            words = attributeWords(tag.mid(blank + 1));
        if (tagName.extra)
            words << QLatin1String(tagName.extra);
        return words;
    };

    switch (tagName.kind) {
    case TagKind::P:
        mytext.append(CR);
        appendBreak();
        break;
    case TagKind::BR:
        appendBreak();
        break;
    case TagKind::B:
        closing ? closeDepth(Bold, style.bold) : openDepth(Bold, style.bold);
        break;
    case TagKind::I:
        closing ? closeDepth(Italic, style.italic) : openDepth(Italic, style.italic);
        break;
    case TagKind::U:
        if (!closing) {
            openDepth(Underline, style.underline);
        } else {
            // Inside a link the underline stays.
            if (biui[Underline] > std::numeric_limits<int>::min())
                --biui[Underline];
            if (biui[Underline] < 1 && !linktemp) {
                style.underline = false;
                neednewrun = true;
            }
        }
        break;
    case TagKind::Blockquote:
        if (!closing)
            ++biui[Level];
        else if (biui[Level] != 0)
            --biui[Level];
        appendBreak();
        break;
    case TagKind::DL:
        if (!closing)
            ++biui[Level];
        else if (biui[Level] != 0)
            --biui[Level];
        break;
    case TagKind::UL:
    case TagKind::OL:
        if (!closing) {
            ++biui[Level];
            if (tagName.kind == TagKind::UL) {
                OLflag.append(-1);
            } else {
                OLflag.append(1);
                handleOrderedListStart(attributes());
            }
        } else if (OLflag.size() > 1) {
            OLflag.removeLast();
            --biui[Level];
        }
        break;
    case TagKind::LI:
        if (!closing)
            handleListItem();
        break;
    case TagKind::DT:
        if (!closing)
            appendBreak();
        break;
    case TagKind::DD:
        if (!closing) {
            mytext.append(CR);
            mytext.append(indentchr);
            appendIndent();
        }
        break;
    case TagKind::Img:
        handleImage(attributes());
        break;
    case TagKind::A:
        closing ? handleLinkClose() : handleLinkOpen(attributes());
        break;
    case TagKind::HR:
        handleRule();
        break;
    case TagKind::Body:
        handleBody(attributes());
        break;
    case TagKind::Font:
        closing ? handleFontClose() : handleFontOpen(attributes());
        break;
    case TagKind::Base: {
        QString key, value;
        for (const QString& word : attributes()) {
            if (splitAttribute(word, key, value) && key == QLatin1String("HREF"))
                baseURL = cleanText(value);
        }
        break;
    }
    case TagKind::Other:
        // TITLE, H1, PRE, TD, DIV, comments...: nothing.
        break;
    }
}

void HtmlRenderer::handleOrderedListStart(const QStringList& attrs)
{
    QString key, value;
    for (const QString& word : attrs) {
        if (!splitAttribute(word, key, value) || key != QLatin1String("START"))
            continue;
        const double start = htmlscan::leadingNumber(withoutQuotes(value));
        if (start > 1)
            OLflag.last() = htmlscan::wholeNumber(start);
    }
}

void HtmlRenderer::handleListItem()
{
    int& top = OLflag.last();
    if (top > 0) {
        appendBreak();
        mytext.append(QString::number(top));
        mytext.append(QLatin1String(". "));
        if (top < std::numeric_limits<int>::max())
            ++top;
    } else {
        appendBreak();
        mytext.append(kBullet);
    }
}

void HtmlRenderer::handleImage(const QStringList& attrs)
{
    QString alt;
    QString src;
    QString key, value;
    for (const QString& word : attrs) {
        if (!splitAttribute(word, key, value))
            continue;
        if (key == QLatin1String("ALT")) {
            if (showalt)
                alt = cleanText(value);
        } else if (key == QLatin1String("SRC")) {
            src = withoutQuotes(value);
        }
    }
    if (alt.isEmpty())
        alt = QStringLiteral("image");
    const QString imageText = QLatin1Char('[') + alt + QLatin1Char(']');
    if (linktemp) {
        mytext.append(imageText);
        return;
    }
    // An image outside a link is a link of its own.
    linkURL.append(src);
    linkPOS.append(int(mytext.size()));
    linkENDS.append(0);
    style.color = linkcolor;
    style.underline = true;
    AddStyleRun();
    mytext.append(imageText);
    linkENDS.last() = int(mytext.size());
    style.color = fontcolorstate.last();
    if (biui[Underline] < 1)
        style.underline = false;
    neednewrun = true;
}

void HtmlRenderer::handleLinkOpen(const QStringList& attrs)
{
    QString key, value;
    for (const QString& word : attrs) {
        if (!splitAttribute(word, key, value) || key != QLatin1String("HREF"))
            continue;
        if (linktemp)
            return;  // a link is open: this tag is ignored whole
        linktemp = true;
        style.color = linkcolor;
        style.underline = true;
        neednewrun = true;
        linkURL.append(cleanText(value));
        linkPOS.append(int(mytext.size()));
        linkENDS.append(0);
    }
}

void HtmlRenderer::handleLinkClose()
{
    style.color = fontcolorstate.last();
    if (biui[Underline] < 1)
        style.underline = false;
    if (linktemp)
        linkENDS.last() = int(mytext.size());
    linktemp = false;
    neednewrun = true;
}

void HtmlRenderer::handleRule()
{
    // Inside a link (the colour is the link colour) a rule draws nothing.
    if (sameRgb(style.color, linkcolor))
        return;
    const HtmlStyle saved = style;
    style = HtmlStyle{QStringLiteral("System"), 10, false, false, false, QColor(0, 0, 0)};
    AddStyleRun();
    mytext.append(CR);
    mytext.append(QString(61, QLatin1Char('_')));
    mytext.append(CR);
    style = saved;
    neednewrun = true;
}

void HtmlRenderer::handleBody(const QStringList& attrs)
{
    neednewrun = true;
    QString key, value;
    for (const QString& word : attrs) {
        if (!splitAttribute(word, key, value))
            continue;
        // The lengths count the value as written, quotes included.
        if (key == QLatin1String("BGCOLOR")) {
            // The text always shows in the field's own colour, so a
            // background it cannot be read on is not taken.
            if (value.size() > 5) {
                const QColor c = hextocolor(value);
                if (contrastRatio(c, TextColor) >= kReadableContrast)
                    BackColor = c;
            }
        } else if (key == QLatin1String("TEXT")) {
            if (value.size() > 2) {
                fontcolorstate[0] = hextocolor(value);
                style.color = fontcolorstate[0];
            }
        } else if (key == QLatin1String("LINK")) {
            if (value.size() > 2)
                linkcolor = hextocolor(value);
        } else if (key == QLatin1String("ALINK")) {
            if (value.size() > 2)
                alinkcolor = hextocolor(value);
        } else if (key == QLatin1String("VLINK")) {
            if (value.size() > 2)
                vlinkcolor = hextocolor(value);
        }
    }
}

void HtmlRenderer::handleFontOpen(const QStringList& attrs)
{
    neednewrun = true;
    fontstate.append(fontstate.last());
    fontsizestate.append(fontsizestate.last());
    fontcolorstate.append(fontcolorstate.last());

    QString key, raw;
    for (const QString& word : attrs) {
        if (!splitAttribute(word, key, raw))
            continue;
        QString value = cleanFontValue(raw);
        if (key == QLatin1String("FACE")) {
            // Only the first family of a list is tried.
            const int comma = int(value.indexOf(QLatin1Char(',')));
            if (comma > 0)
                value = trimBlanks(value.left(comma));
            if (FontAvailable(value)) {
                style.font = value;
                fontstate.last() = FontNum(value);
            }
        } else if (key == QLatin1String("SIZE")) {
            double level;
            if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
                const int n = htmlscan::wholeNumber(htmlscan::leadingNumber(value));
                level = (double(n) - 3) + fontsizestate.last() / 2.0;
            } else {
                level = htmlscan::leadingNumber(value);
            }
            const int whole = qBound(1, htmlscan::wholeNumber(level), 7);
            const int points = (whole + 3) * 2;
            style.size = points;
            fontsizestate.last() = points;
        } else if (key == QLatin1String("COLOR")) {
            if (value.size() > 2) {
                const QColor c = hextocolor(value);
                style.color = c;
                fontcolorstate.last() = c;
            }
        }
    }
}

void HtmlRenderer::handleFontClose()
{
    neednewrun = true;
    if (fontstate.size() <= 1)
        return;  // the base font, size and colour are never removed
    fontstate.removeLast();
    fontsizestate.removeLast();
    fontcolorstate.removeLast();
    // A font number outside the list (-1: the field's font is not installed)
    // gives the field's own font back.
    const QString name = fontnumtoname(fontstate.last());
    style.font = name.isEmpty() ? m_baseFontName : name;
    style.size = fontsizestate.last();
    style.color = fontcolorstate.last();
}
