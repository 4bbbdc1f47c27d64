#include "text/XML_Methods.h"

#include "platform/TextPrimitives.h"
#include "text/CharacterReference.h"

#include <QStringList>
#include <QTextStream>
#include <QTimeZone>

#include <limits>

using Text::InStr;

namespace XML_Methods {

namespace {

QString joined(QStringView a, QStringView b, QStringView c = {})
{
    QString s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}

// Characters from start to end (1-based, inclusive).
QString span(QStringView source, int start, int end)
{
    return Text::MidView(source, start, end - start + 1).toString();
}

QString notFound(int& pos)
{
    pos = 0;
    return QString();
}

}  // namespace

QString GetTag(int& pos, QStringView source, QStringView tag, QStringView attribute)
{
    if (attribute.isEmpty()) {
        const QString open = joined(u"<", tag);
        const int a = InStr(pos, source, open);
        if (a == 0)
            return notFound(pos);
        const int g = InStr(a + int(open.size()), source, u">");
        if (g == 0)
            return notFound(pos);
        const int start = g + 1;
        const int c = InStr(start, source, joined(u"</", tag, u">"));
        if (c == 0)
            return notFound(pos);
        const int end = c - 1;
        pos = end;
        return fixSpecialCharacters(span(source, start, end));
    }

    const QString open = joined(u"<", tag, u" ");
    // Without such a start tag a = 0, and the attribute is searched from
    // character tag.size() + 2: the callers hand in an element's inner text
    // with that element's name to reach its first child's attribute.
    const int a = InStr(pos, source, open);
    const int b = InStr(a + int(open.size()), source, joined(attribute, u"=\""));
    if (b == 0)
        return notFound(pos);
    const int start = b + int(attribute.size()) + 2;
    const int q = InStr(start, source, u"\"");
    if (q == 0)
        return notFound(pos);
    const int end = q - 1;
    if (end <= pos)
        return notFound(pos);
    pos = end;
    return fixSpecialCharacters(span(source, start, end));
}

QString GetTag(QStringView source, QStringView tag, QStringView attribute)
{
    int pos = 1;
    return fixSpecialCharacters(GetTag(pos, source, tag, attribute));
}

QString GetEntireTag(int& pos, QStringView source, QStringView tag)
{
    const int a = InStr(pos, source, joined(u"<", tag));
    if (a == 0)
        return notFound(pos);
    const QString close = joined(u"</", tag, u">");
    const int b = InStr(a, source, close);
    if (b == 0)
        return notFound(pos);
    const int end = b + int(close.size()) - 1;
    pos = end;
    return span(source, a, end);
}

void ParseDate2(QStringView s, QDateTime& d)
{
    const qsizetype t = s.indexOf(u'T', 0, Qt::CaseInsensitive);
    const QStringView datePart = t < 0 ? s : s.left(t);
    QStringView timePart;
    if (t >= 0) {
        timePart = s.mid(t + 1);
        const qsizetype t2 = timePart.indexOf(u'T', 0, Qt::CaseInsensitive);
        if (t2 >= 0)
            timePart = timePart.left(t2);
    }

    QDate date = QDate::fromString(datePart.toString(), Qt::ISODate);
    if (!date.isValid()) {
        const auto fields = datePart.split(u'-');
        const int year = fields.size() > 0 ? Text::ValInt(fields.at(0)) : 0;
        const int month = fields.size() > 1 ? Text::ValInt(fields.at(1)) : 0;
        const int day = fields.size() > 2 ? Text::ValInt(fields.at(2)) : 0;
        date = QDate(year, month, day);
        if (!date.isValid()) {
            // Parts out of range roll over (month 13 is January of the next
            // year, day 0 the last day of the month before). The calendar has
            // no year 0: it stands for the year before year 1. The months are
            // counted in 64 bits and carried at once: QDate::addMonths steps
            // a year at a time, which the largest field values make slow.
            const qint64 fromYear = year >= 0 ? year : qint64(year) + 1;  // counted with a year 0
            const qint64 months = fromYear * 12 + (qint64(month) - 1);
            const qint64 y = months >= 0 ? months / 12 : -((-months + 11) / 12);
            const int m = int(months - y * 12) + 1;
            const qint64 calendarYear = y > 0 ? y : y - 1;
            if (calendarYear >= std::numeric_limits<int>::min() && calendarYear <= std::numeric_limits<int>::max())
                date = QDate(int(calendarYear), m, 1).addDays(qint64(day) - 1);
        }
    }
    // Numbers beyond the range of a date and time: keep the day d had.
    const QDate fallback = d.isValid() ? d.date() : QDate(1970, 1, 1);
    if (!date.isValid() || !QDateTime(date, QTime(12, 0), Qt::UTC).isValid())
        date = fallback;

    int hour = 0;
    int minute = 0;
    if (!timePart.isEmpty()) {
        const auto fields = timePart.split(u':');
        hour = Text::ValInt(fields.at(0));
        minute = fields.size() > 1 ? Text::ValInt(fields.at(1)) : 0;
    }

    // The result keeps d's kind of time (local, UTC, an offset or a zone).
    const auto at = [&d, &date](QTime time) {
        if (!d.isValid())
            return QDateTime(date, time);
        if (d.timeSpec() == Qt::TimeZone)
            return QDateTime(date, time, d.timeZone());
        return QDateTime(date, time, d.timeSpec(),
                         d.timeSpec() == Qt::OffsetFromUTC ? d.offsetFromUtc() : 0);
    };
    QDateTime result;
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60)
        result = at(QTime(hour, minute));
    // Hours and minutes out of range (or a local time that a clock change
    // skips) are counted on from midnight.
    if (!result.isValid())
        result = at(QTime(0, 0)).addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
    d = result.isValid() ? result : at(QTime(0, 0));
}

QString tagLine(QStringView tag, QStringView value)
{
    if (value.trimmed().isEmpty())
        return QString();
    const QString escaped = uncleanText(value);
    QString line;
    line.reserve(2 * tag.size() + escaped.size() + 5);
    line.append(u'<').append(tag).append(u'>').append(escaped);
    line.append(u"</").append(tag).append(u'>');
    return line;
}

void writeTag(QTextStream& out, QStringView tag, QStringView value)
{
    const QString line = tagLine(tag, value);
    if (!line.isEmpty())
        out << line << '\n';
}

namespace {

// One of the entities cleanText decodes after "&amp;".
struct Entity {
    QLatin1StringView name;  // without "&"
    char ch;
};

const Entity kBasicEntities[] = {{QLatin1StringView("lt;"), '<'},
                                 {QLatin1StringView("gt;"), '>'},
                                 {QLatin1StringView("quot;"), '"'},
                                 {QLatin1StringView("apos;"), '\''}};
const Entity kAmp = {QLatin1StringView("amp;"), '&'};

// Whether e's name stands at position i, in any case.
bool namedAt(const QChar* s, qsizetype size, qsizetype i, const Entity& e, bool*)
{
    return QStringView(s + i, size - i).startsWith(e.name, Qt::CaseInsensitive);
}

// The same over UTF-8 bytes, as exactly: a byte above ASCII where the name
// is compared leaves the answer open (*open), since the text's comparison
// folds a few letters outside ASCII to ASCII ones ("ſ" to "s").
bool namedAt(const char* s, qsizetype size, qsizetype i, const Entity& e, bool* open)
{
    if (size - i < e.name.size())
        return false;
    for (qsizetype k = 0; k < e.name.size(); ++k) {
        const auto c = uchar(s[i + k]);
        if (c >= 0x80) {
            *open = true;
            return false;
        }
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != uchar(e.name.data()[k]))
            return false;
    }
    return true;
}

qsizetype nextAmp(const QChar* s, qsizetype size, qsizetype from)
{
    return QStringView(s, size).indexOf(u'&', from);
}

qsizetype nextAmp(const char* s, qsizetype size, qsizetype from)
{
    return QByteArrayView(s, size).indexOf('&', from);
}

void appendUnit(QString& out, char c) { out.append(QLatin1Char(c)); }
void appendUnit(QByteArray& out, char c) { out.append(c); }

// The basic entity (not "&amp;") whose name stands at position i, or nullptr.
template <typename Unit>
const Entity* basicEntityAt(const Unit* s, qsizetype size, qsizetype i, bool* open)
{
    for (const Entity& e : kBasicEntities) {
        if (namedAt(s, size, i, e, open))
            return &e;
    }
    return nullptr;
}

// cleanText's pass over UTF-16 units or UTF-8 bytes (every name it looks
// for is ASCII, and no byte of a multi-byte sequence is). False when the
// bytes leave an answer open.
template <typename Unit, typename Out>
bool cleanInto(const Unit* src, qsizetype size, qsizetype amp, Out& out)
{
    bool open = false;
    out.reserve(size);
    qsizetype copied = 0;
    while (amp >= 0) {
        out.append(src + copied, amp - copied);
        qsizetype next = amp + 1;
        char ch = '&';
        if (namedAt(src, size, next, kAmp, &open)) {
            // "&amp;" becomes "&", and that "&" joins what follows: so
            // "&amp;lt;" is "<" in the end, as replacing "&amp;" first and
            // the other entities afterwards would give.
            next += kAmp.name.size();
            if (const Entity* e = basicEntityAt(src, size, next, &open)) {
                ch = e->ch;
                next += e->name.size();
            }
        } else if (const Entity* e = basicEntityAt(src, size, next, &open)) {
            ch = e->ch;
            next += e->name.size();
        }
        if (open)
            return false;
        appendUnit(out, ch);
        copied = next;
        amp = nextAmp(src, size, next);
    }
    out.append(src + copied, size - copied);
    return true;
}

}  // namespace

QString cleanText(const QString& s)
{
    const qsizetype amp = s.indexOf(u'&');
    if (amp < 0)
        return s;
    QString out;
    cleanInto(s.constData(), s.size(), amp, out);
    return out;
}

bool cleanTextUtf8(QByteArrayView bytes, QByteArray& out)
{
    out.clear();
    const qsizetype amp = bytes.indexOf('&');
    if (amp < 0) {
        out = bytes.toByteArray();
        return true;
    }
    return cleanInto(bytes.data(), bytes.size(), amp, out);
}

namespace {

// The numeric references that decoder reads, to their characters, in one pass.
template <typename Decoder>
QString decodeReferences(const QString& s, Decoder decoder)
{
    qsizetype amp = s.indexOf(QLatin1String("&#"));
    if (amp < 0)
        return s;
    const char16_t* const p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    QString out;
    out.reserve(n);
    qsizetype copied = 0;
    while (amp >= 0) {
        qsizetype len = 0;
        const qint32 cp = decoder(p + amp + 1, n - amp - 1, len);
        if (cp > 0) {
            out.append(QStringView(s).mid(copied, amp - copied));
            const char32_t c = char32_t(cp);
            out.append(QString::fromUcs4(&c, 1));
            copied = amp + 1 + len;
            amp = s.indexOf(QLatin1String("&#"), copied);
        } else {
            amp = s.indexOf(QLatin1String("&#"), amp + 1);
        }
    }
    out.append(QStringView(s).mid(copied));
    return out;
}

}  // namespace

QString decodeNumericReferences(const QString& s)
{
    return decodeReferences(s, CharacterReference::numeric<char16_t>);
}

QString decodeHtmlNumericReferences(const QString& s)
{
    return decodeReferences(s, CharacterReference::htmlNumeric<char16_t>);
}

QString unwrapCData(const QString& s, QString (*outside)(const QString&))
{
    static const QString open = QStringLiteral("<![CDATA[");
    static const QString close = QStringLiteral("]]>");
    qsizetype at = s.indexOf(open);
    if (at < 0)
        return outside ? outside(s) : s;
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    const auto around = [&](qsizetype to) {
        const QString piece = s.mid(from, to - from);
        out.append(outside ? outside(piece) : piece);
    };
    while (at >= 0) {
        const qsizetype content = at + open.size();
        const qsizetype end = s.indexOf(close, content);
        if (end < 0)
            break;
        around(at);
        out.append(QStringView(s).mid(content, end - content));
        from = end + close.size();
        at = s.indexOf(open, from);
    }
    around(s.size());
    return out;
}

QString uncleanText(QStringView s)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    const qsizetype n = s.size();
    qsizetype run = 0;  // start of the characters not yet copied
    const auto flush = [&](qsizetype upTo) {
        out.append(s.mid(run, upTo - run));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\''
            && !QChar::isSurrogate(c) && c < 0xFFFE)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;  // a valid pair stays
            continue;
        }
        if (c == 0x09 || c == 0x0A || c == 0x0D)
            continue;
        flush(i);
        run = i + 1;
        switch (c) {
        case u'&': out.append(u"&amp;"); break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        case u'\'': out.append(u"&apos;"); break;
        default: break;  // forbidden in XML 1.0: dropped
        }
    }
    flush(n);
    return out;
}

QString fixSpecialCharacters(const QString& s, QVector<QPair<int, int>>* cuts)
{
    // Every repaired sequence begins with U+201A or U+221A; most texts hold
    // neither and come back as they are, without a copy.
    constexpr char16_t lowQuote = 0x201A;  // "‚"
    constexpr char16_t root = 0x221A;      // "√"
    const QChar* data = s.constData();
    const qsizetype n = s.size();
    qsizetype first = 0;
    while (first < n && data[first].unicode() != lowQuote && data[first].unicode() != root)
        ++first;
    if (first == n)
        return s;

    QString out;
    out.reserve(n);
    out.append(data, first);
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = data[i].unicode();
        const char16_t c1 = i + 1 < n ? data[i + 1].unicode() : 0;
        const char16_t c2 = i + 2 < n ? data[i + 2].unicode() : 0;
        if (c == lowQuote && c1 == 0x00C4 && c2 == 0x00FB) {  // "‚Äû"
            out.append(u'"');
            if (cuts)
                cuts->append({int(i), 2});
            i += 2;
            continue;
        }
        char16_t repaired = 0;
        if (c == root && c1 == 0x00BA)  // "√º"
            repaired = 0x00FC;
        else if (c == root && c1 == 0x2202)  // "√∂"
            repaired = 0x00F6;
        else if (c == root && c1 == 0x00A7)  // "√§"
            repaired = 0x00E4;
        if (repaired) {
            out.append(QChar(repaired));
            if (cuts)
                cuts->append({int(i), 1});
            ++i;
        } else {
            out.append(data[i]);
        }
    }
    return out;
}

}  // namespace XML_Methods
