#include "details/core/HtmlTextPasses.h"

#include "details/core/HtmlScan.h"
#include "text/CharacterReference.h"
#include "text/XML_Methods.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <map>
#include <vector>

using htmlscan::findChar;
using htmlscan::findCI;

namespace HtmlTextPasses {

namespace {

const QChar CR(u'\r');

QString replaceAllCI(QStringView s, const char* needle, QChar by)
{
    int i = findCI(s, needle, 0);
    if (i < 0)
        return s.toString();
    const int len = int(std::strlen(needle));
    QString out;
    out.reserve(s.size());
    int from = 0;
    while (i >= 0) {
        out.append(s.mid(from, i - from));
        out.append(by);
        from = i + len;
        i = findCI(s, needle, from);
    }
    out.append(s.mid(from));
    return out;
}

// The text of a pass that rewrites blocks, held as a list of pieces instead
// of one string: each piece is a range of the pass's input or of a fixed
// closing literal. Rewriting a block only trims, splits and drops pieces and
// inserts literals, so nothing is copied until it is emitted, and text
// before the current search position is emitted exactly once.
//
// The pieces of the input stay in input order and never overlap, so a
// search for a closing tag can go straight to the first occurrence in the
// input at or after a position and only check that it is still in a piece.
class PieceText {
public:
    struct Piece {
        const QString* src;
        int b;
        int e;
        bool conv;   // CR reads as "<br>" (PRE contents)
        bool tail;   // the untouched rest of the input
        int anchor;  // literals: where in the input they stand
    };
    using It = std::list<Piece>::iterator;
    struct Pos {
        It it;
        int off;
    };
    // Positions of "</h1" .. "</h7" in the input, each list ascending.
    using Occurrences = std::array<std::vector<int>, 8>;

    PieceText(const QString& s, const Occurrences* occ) : m_s(s), m_occ(occ)
    {
        if (occ) {
            for (int level = 1; level <= 7; ++level) {
                const int n = int((*occ)[level].size());
                m_next[level].resize(n + 1);
                for (int i = 0; i <= n; ++i)
                    m_next[level][i] = i;
            }
        }
        if (!s.isEmpty())
            index(m_list.insert(m_list.end(), {&s, 0, int(s.size()), false, true, 0}));
    }

    Pos end() { return {m_list.end(), 0}; }
    bool isEnd(const Pos& p) const { return p.it == m_list.end(); }

    // Emits the front pieces up to the first occurrence of `needle` and
    // returns its position (then at the front), or end when there is none
    // (everything has then been emitted).
    Pos emitToFirst(const char* needle, QString& out)
    {
        while (!m_list.empty()) {
            Piece& p = m_list.front();
            const int f = findCI(*p.src, needle, p.b, p.e);
            if (f >= 0) {
                emitRange(out, p, p.b, f);
                setStart(m_list.begin(), f);
                return {m_list.begin(), f};
            }
            emitRange(out, p, p.b, p.e);
            drop(m_list.begin());
        }
        return end();
    }

    // Emits the first `count` characters (which lie in the front piece).
    void emitFront(int count, QString& out)
    {
        Piece& p = m_list.front();
        emitRange(out, p, p.b, p.b + count);
        setStart(m_list.begin(), p.b + count);
    }

    void emitAll(QString& out)
    {
        for (const Piece& p : m_list)
            emitRange(out, p, p.b, p.e);
        clear();
    }

    // The position k characters after p (no caller steps across a CR of a
    // converted piece); end when past the text.
    Pos advance(Pos p, int k)
    {
        while (p.it != m_list.end()) {
            if (p.off + k < p.it->e)
                return {p.it, p.off + k};
            k -= p.it->e - p.off;
            ++p.it;
            if (p.it != m_list.end())
                p.off = p.it->b;
        }
        return end();
    }

    QChar charAt(const Pos& p) const { return p.it->src->at(p.off); }

    // First ">" at or after p; in converted pieces a CR counts as one, since
    // it reads as "<br>" (whose ">" ends where the CR ends).
    Pos findGt(Pos p)
    {
        while (p.it != m_list.end()) {
            const Piece& pc = *p.it;
            for (int i = p.off; i < pc.e; ++i) {
                const QChar c = pc.src->at(i);
                if (c == u'>' || (pc.conv && c == CR))
                    return {p.it, i};
            }
            ++p.it;
            if (p.it != m_list.end())
                p.off = p.it->b;
        }
        return end();
    }

    // First "</hN" at or after p. Occurrences that have left the text are
    // struck off the first time a search meets them.
    Pos findHeadingClose(int level, const Pos& p)
    {
        const std::vector<int>& occ = (*m_occ)[level];
        const int from = isInput(*p.it) ? p.off : p.it->anchor;
        int i = int(std::lower_bound(occ.begin(), occ.end(), from) - occ.begin());
        for (;;) {
            i = nextAlive(level, i);
            if (i >= int(occ.size()))
                return end();
            const int at = occ[i];
            auto found = m_byStart.upper_bound(at);
            if (found != m_byStart.begin()) {
                const It piece = std::prev(found)->second;
                if (at + 4 <= piece->e)
                    return {piece, at};
            }
            m_next[level][i] = i + 1;  // gone for good
        }
    }

    // The raw tail, when there is one that is not converted.
    bool rawTail(It& tail)
    {
        if (m_list.empty())
            return false;
        tail = std::prev(m_list.end());
        return tail->tail && !tail->conv;
    }

    // The last character; a pair of surrogates is one character.
    Pos last()
    {
        It it = std::prev(m_list.end());
        int off = it->e - 1;
        if (off > it->b && it->src->at(off).isLowSurrogate() && it->src->at(off - 1).isHighSurrogate())
            --off;
        return {it, off};
    }

    // Drops everything from the front through p (inclusive).
    void dropThrough(const Pos& p)
    {
        while (m_list.begin() != p.it)
            drop(m_list.begin());
        setStart(p.it, p.off + 1);
    }

    // Ends a block: [from, to) goes, `literal` takes its place. With
    // `convertContent` the piece just before `from` (the block's content cut
    // from the tail) reads its CRs as "<br>".
    void cutBlock(const Pos& from, const Pos& to, const QString& literal, bool convertContent)
    {
        const int anchor = isInput(*from.it) ? from.off : from.it->anchor;
        It t = splitAt(to);
        It f = splitAt(from);
        if (convertContent && f != m_list.begin()) {
            It content = std::prev(f);
            if (isInput(*content)) {
                content->conv = true;
                content->tail = false;
            }
        }
        while (f != t) {
            It next = std::next(f);
            drop(f);
            f = next;
        }
        m_list.insert(t, Piece{&literal, 0, int(literal.size()), false, false, anchor});
    }

    void clear()
    {
        m_list.clear();
        m_byStart.clear();
    }

    void append(const QString& literal)
    {
        m_list.push_back(Piece{&literal, 0, int(literal.size()), false, false, int(m_s.size())});
    }

    // Makes the piece a converted one (PRE contents running to the end).
    void convert(It it)
    {
        it->conv = true;
        it->tail = false;
    }

private:
    bool isInput(const Piece& p) const { return p.src == &m_s; }

    int nextAlive(int level, int i)
    {
        std::vector<int>& next = m_next[level];
        while (next[i] != i) {
            next[i] = next[next[i]];
            i = next[i];
        }
        return i;
    }

    // Splits so that a piece begins at p; returns it (end for end).
    It splitAt(const Pos& p)
    {
        if (p.it == m_list.end())
            return m_list.end();
        if (p.off >= p.it->e)
            return std::next(p.it);
        if (p.off <= p.it->b)
            return p.it;
        Piece second = *p.it;
        second.b = p.off;
        p.it->e = p.off;
        p.it->tail = false;
        if (!isInput(second))
            second.anchor = p.it->anchor;
        return index(m_list.insert(std::next(p.it), second));
    }

    static void emitRange(QString& out, const Piece& p, int b, int e)
    {
        if (b >= e)
            return;
        if (!p.conv) {
            out.append(QStringView(*p.src).mid(b, e - b));
            return;
        }
        int from = b;
        for (int i = b; i < e; ++i) {
            if (p.src->at(i) == CR) {
                out.append(QStringView(*p.src).mid(from, i - from));
                out.append(QLatin1String("<br>"));
                from = i + 1;
            }
        }
        out.append(QStringView(*p.src).mid(from, e - from));
    }

    It index(It it)
    {
        if (isInput(*it))
            m_byStart[it->b] = it;
        return it;
    }

    void setStart(It it, int b)
    {
        if (isInput(*it))
            m_byStart.erase(it->b);
        it->b = b;
        if (it->b >= it->e)
            m_list.erase(it);
        else
            index(it);
    }

    void drop(It it)
    {
        if (isInput(*it))
            m_byStart.erase(it->b);
        m_list.erase(it);
    }

    const QString& m_s;
    const Occurrences* m_occ;
    std::list<Piece> m_list;
    std::map<int, It> m_byStart;  // pieces of the input by where they start
    std::array<std::vector<int>, 8> m_next;  // per level: next occurrence not struck off
};

} // namespace

QString decodeBasicEntities(QStringView s)
{
    if (findChar(s, u'&', 0) < 0)
        return s.toString();
    QString t = replaceAllCI(s, "&amp;", QChar(u'&'));
    t = replaceAllCI(t, "&lt;", QChar(u'<'));
    t = replaceAllCI(t, "&gt;", QChar(u'>'));
    return replaceAllCI(t, "&quot;", QChar(u'"'));
}

QString unifyLineEndings(QStringView s)
{
    QString out;
    out.reserve(s.size());
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == CR) {
            out.append(CR);
            if (i + 1 < n && s[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.append(CR);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString ConvertPRE(const QString& s)
{
    static const QString open = QStringLiteral("<font size=2 face=Monaco>");
    static const QString close = QStringLiteral("</font>");

    QString out;
    out.reserve(s.size() + s.size() / 8);
    PieceText text(s, nullptr);
    for (;;) {
        const PieceText::Pos a = text.emitToFirst("<pre", out);
        if (text.isEnd(a))
            break;
        const PieceText::Pos b = text.findGt(text.advance(a, 1));
        if (text.isEnd(b)) {
            // No ">" after it: the rest stays as written; the tag walk makes
            // it one tag.
            text.emitAll(out);
            break;
        }
        out.append(open);
        text.dropThrough(b);

        // The closing tag is in the raw tail: the converted pieces ahead of
        // it were cut before an earlier "</pre", and the literals hold none.
        PieceText::It tail;
        if (!text.rawTail(tail)) {
            // Nothing raw left: the block runs to the end of the text.
            text.append(close);
            continue;
        }
        const int c = findCI(s, "</pre", tail->b, tail->e);
        if (c < 0) {
            text.convert(tail);
            text.append(close);
            continue;
        }
        const int d = findChar(s, u'>', c + 1, tail->e);
        const PieceText::Pos afterD = d < 0 ? text.end() : text.advance({tail, d}, 1);
        text.cutBlock({tail, c}, afterD, close, true);
    }
    return out;
}

QString ConvertHeadings(const QString& s)
{
    static const QString close = QStringLiteral("</font></b><br>");
    static const QString opens[8] = {
        QString(),
        QStringLiteral("<br><b><font size=7>"), QStringLiteral("<br><b><font size=6>"),
        QStringLiteral("<br><b><font size=5>"), QStringLiteral("<br><b><font size=4>"),
        QStringLiteral("<br><b><font size=3>"), QStringLiteral("<br><b><font size=2>"),
        QStringLiteral("<br><b><font size=1>"),
    };
    if (findCI(s, "<h", 0) < 0)
        return s;

    // Where each closing tag "</h1" .. "</h7" stands in the input.
    PieceText::Occurrences occ;
    for (int i = findCI(s, "</h", 0); i >= 0; i = findCI(s, "</h", i + 1)) {
        if (i + 3 < s.size()) {
            const char16_t digit = s.at(i + 3).unicode();
            if (digit >= u'1' && digit <= u'7')
                occ[digit - u'0'].push_back(i);
        }
    }
    // Each heading puts its two literals in place of at least its "<hN":
    // short headings make the text several times as long.
    qsizetype headings = 0;
    for (int i = findCI(s, "<h", 0); i >= 0; i = findCI(s, "<h", i + 2)) {
        const char16_t digit = i + 2 < s.size() ? s.at(i + 2).unicode() : 0;
        if (digit >= u'1' && digit <= u'7')
            ++headings;
    }

    QString out;
    out.reserve(s.size() + headings * (opens[1].size() + close.size() - 3));
    PieceText text(s, &occ);
    for (;;) {
        const PieceText::Pos a = text.emitToFirst("<h", out);
        if (text.isEnd(a))
            break;
        const PieceText::Pos digitPos = text.advance(a, 2);
        int level = 0;
        if (!text.isEnd(digitPos)) {
            const char16_t ch = text.charAt(digitPos).unicode();
            if (ch >= u'0' && ch <= u'9')
                level = ch - u'0';
        }
        if (level < 1 || level > 7) {
            // HR, HEAD, HTML, H8 and the like: passed over.
            text.emitFront(2, out);
            continue;
        }
        out.append(opens[level]);

        // A position that cannot be found is the last character of the text.
        const PieceText::Pos b = text.findGt(text.advance(a, 1));
        const PieceText::Pos afterB = text.isEnd(b) ? text.end() : text.advance(b, 1);
        if (text.isEnd(afterB)) {
            // No ">" after the tag, or it is the last character: the heading
            // is empty and nothing follows it.
            text.clear();
            text.append(close);
            continue;
        }
        PieceText::Pos c = text.findHeadingClose(level, afterB);
        PieceText::Pos afterD = text.end();
        if (text.isEnd(c)) {
            // No closing tag: the content ends before the last character,
            // which goes.
            c = text.last();
        } else {
            const PieceText::Pos d = text.findGt(text.advance(c, 1));
            if (!text.isEnd(d))
                afterD = text.advance(d, 1);
        }
        text.dropThrough(b);
        text.cutBlock(c, afterD, close, false);
    }
    return out;
}

QString ConvertSpecialChars(const QString& s)
{
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h;
        const QStringList& names = entityNames();
        for (int k = 0; k < names.size(); ++k)
            h.insert(names.at(k), 0xA0 + k);
        return h;
    }();

    const int n = int(s.size());
    QString out;
    out.reserve(n);
    int emitted = 0;  // s[0, emitted) is in out
    int pos = 0;      // where the search for the next "&" begins
    int semi = -1;    // first ";" at or after the current "&" + 1, once found
    bool semicolonAhead = true;
    for (;;) {
        const int a = findChar(s, u'&', pos);
        if (a < 0)
            break;
        pos = a + 1;
        char32_t code = 0;
        int end = 0;  // just after the text the character replaces
        const QStringView rest = QStringView(s).mid(a + 1);
        if (rest.startsWith(u'#')) {
            // A decimal reference ends after its digits and takes a ";" only
            // right there, as HTML reads "&#233" and "Br&#252cke": the text
            // after it stays. A hexadecimal one stays as written.
            if (rest.size() < 2 || rest[1] == u'x' || rest[1] == u'X')
                continue;
            qsizetype len = 0;
            const qint32 v = CharacterReference::htmlNumeric(rest.utf16(), rest.size(), len);
            if (v <= 0)
                continue;
            code = char32_t(v);
            end = a + 1 + int(len);
        } else {
            // A name runs up to the next ";" and must be one of the 96 exactly.
            if (semicolonAhead && semi < a + 1) {
                semi = findChar(s, u';', a + 1);
                semicolonAhead = semi >= 0;
            }
            if (!semicolonAhead)
                continue;
            const QStringView name = QStringView(s).mid(a + 1, semi - a - 1);
            if (name.size() >= 2 && name.size() <= 6)
                code = char32_t(codes.value(name.toString(), 0));
            end = semi + 1;
        }
        if (code == 0)
            continue;
        out.append(QStringView(s).mid(emitted, a - emitted));
        if (code > 0xFFFF) {
            out.append(QChar::highSurrogate(code));
            out.append(QChar::lowSurrogate(code));
        } else {
            out.append(QChar(char16_t(code)));
        }
        emitted = end;
        pos = end;
    }
    out.append(QStringView(s).mid(emitted));
    return out;
}

HeaderResult handleheader(const QString& s)
{
    HeaderResult r;
    QString header;
    QStringView body(s);
    const int p = findCI(s, "<body", 0);
    if (p >= 0) {
        header = s.left(p);
        body = QStringView(s).mid(p);
    }
    const int t = findCI(header, "<title", 0);
    if (t >= 0) {
        // Missing positions: no ">" gives no title, no "<" ends the title
        // with the header, no closing ">" takes the rest of the header.
        const int g = findChar(header, u'>', t + 1);
        const int l = findChar(header, u'<', t + 1);
        const int titleEnd = l >= 0 ? l : int(header.size());
        if (g >= 0 && titleEnd > g + 1)
            r.title = header.mid(g + 1, titleEnd - g - 1);
        const int e = l >= 0 ? findChar(header, u'>', l + 1) : -1;
        header = header.left(t) + (e >= 0 ? header.mid(e + 1) : QString());
    }
    r.header = header;
    r.text.reserve(header.size() + body.size());
    r.text.append(header);
    r.text.append(body);
    return r;
}

QString fixSpecialCharacters(const QString& s, QVector<QPair<int, int>>* cuts)
{
    return XML_Methods::fixSpecialCharacters(s, cuts);
}

void mapOffsets(QVector<int>& offsets, const QVector<QPair<int, int>>& cuts)
{
    // One walk over both ascending lists. A sequence wholly before an offset
    // shifts it by what it lost; an offset inside a repaired sequence moves
    // to just after the repaired character.
    int k = 0;
    int shift = 0;
    for (int& o : offsets) {
        while (k < cuts.size() && cuts.at(k).first + cuts.at(k).second + 1 <= o) {
            shift += cuts.at(k).second;
            ++k;
        }
        if (k < cuts.size() && cuts.at(k).first < o)
            o = cuts.at(k).first - shift + 1;
        else
            o -= shift;
    }
}

const QStringList& entityNames()
{
    static const QStringList names = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
        "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
        "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
        "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
        "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
        "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
        "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
        "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
        "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
        "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
        "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
    };
    return names;
}

QString specialchars()
{
    return entityNames().join(QLatin1Char(';'));
}

} // namespace HtmlTextPasses
