#include "import/core/ImportText.h"

#include "import/core/ImportBuffer.h"
#include "text/XML_Methods.h"

#include <QString>
#include <cstring>

namespace ImportText {

namespace {

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Whether the text at p (n bytes left) begins with the lower-case word w,
// compared without regard to case.
inline bool startsWithCi(const char* p, qsizetype n, const char* w, qsizetype wn)
{
    if (n < wn)
        return false;
    for (qsizetype i = 0; i < wn; ++i)
        if (lower(p[i]) != w[i])
            return false;
    return true;
}

// The character an entity name (after "&") stands for, and the length of the
// name with its ";" (0 when the text is none of the four).
inline char secondPassEntity(const char* p, qsizetype n, qsizetype& len)
{
    if (startsWithCi(p, n, "lt;", 3)) {
        len = 3;
        return '<';
    }
    if (startsWithCi(p, n, "gt;", 3)) {
        len = 3;
        return '>';
    }
    if (startsWithCi(p, n, "quot;", 5)) {
        len = 5;
        return '"';
    }
    if (startsWithCi(p, n, "apos;", 5)) {
        len = 5;
        return '\'';
    }
    len = 0;
    return 0;
}

QByteArray fromUtf16(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    const bool little = bytes[0] == 0xFF;
    const qsizetype units = (size - 2) / 2;
    QString s(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = bytes[2 + 2 * i];
        const uchar b = bytes[3 + 2 * i];
        d[i] = little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    return s.toUtf8();
}

// What the entity at p (just after an "&") stands for after the five
// entity passes, and how many bytes after the "&" it takes; 0 when it is no
// entity and the "&" stays. Only "&amp;" makes a new entity, by leaving an
// "&" before the text that follows it; none of the characters that come out
// starts or ends one, so one look gives what the five passes give.
inline char entityAt(const char* p, qsizetype n, qsizetype& len)
{
    if (startsWithCi(p, n, "amp;", 4)) {
        qsizetype inner = 0;
        const char c = secondPassEntity(p + 4, n - 4, inner);
        len = 4 + inner;
        return inner ? c : '&';
    }
    const char c = secondPassEntity(p, n, len);
    return len ? c : '&';
}

// The character the text at p turns into (0 at the end), without taking it.
inline char decodedAt(const char* p, const char* end)
{
    if (p >= end)
        return 0;
    if (*p != '&')
        return *p;
    qsizetype len = 0;
    return entityAt(p + 1, end - p - 1, len);
}

bool isUtf16(const char* data, qsizetype size)
{
    if (size < 2)
        return false;
    const auto b0 = uchar(data[0]);
    const auto b1 = uchar(data[1]);
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
}

}  // namespace

qsizetype prepareInPlace(char* data, qsizetype size)
{
    // One pass that gives what the passes of the definition give one after
    // the other. The blank passes only ever shorten runs of blanks, and what
    // becomes of a run depends on its length and on the characters around it:
    // - "two blanks by one", twice: a run of k blanks keeps ceil(k / 4);
    // - "< ": a run right after "<" loses one blank;
    // - " >": then a run right before ">" loses one;
    // - "= \"": a run of exactly one between "=" and a quote goes;
    // - " =\"": then a run before "=" loses one when a quote follows the "="
    //   (directly, or after a run the step before removes).
    char* out = data;
    const char* in = data;
    const char* const end = data + size;
    char last = 0;  // the last character written
    while (in < end) {
        const char c = *in;
        if (c != '&' && c != ' ') {
            *out++ = c;
            last = c;
            ++in;
            continue;
        }
        if (c == '&') {
            qsizetype len = 0;
            const char d = entityAt(in + 1, end - in - 1, len);
            *out++ = d;
            last = d;
            in += 1 + len;
            continue;
        }
        const char* runEnd = in;
        while (runEnd < end && *runEnd == ' ')
            ++runEnd;
        qsizetype keep = ((runEnd - in) + 3) / 4;
        const char next = decodedAt(runEnd, end);
        if (last == '<')
            --keep;
        if (next == '>' && keep > 0)
            --keep;
        if (last == '=' && next == '"' && keep == 1)
            keep = 0;
        if (next == '=' && keep > 0) {
            const char* after = runEnd + 1;  // "=" is never an entity
            char following = decodedAt(after, end);
            if (following == ' ') {
                const char* r = after;
                while (r < end && *r == ' ')
                    ++r;
                if (r - after <= 4 && decodedAt(r, end) == '"')
                    following = '"';
            }
            if (following == '"')
                --keep;
        }
        for (qsizetype i = 0; i < keep; ++i)
            *out++ = ' ';
        if (keep > 0)
            last = ' ';
        in = runEnd;
    }
    return out - data;
}

void prepare(QByteArray& text)
{
    if (isUtf16(text.constData(), text.size()))
        text = fromUtf16(text.constData(), text.size());
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text.truncate(prepareInPlace(text.data(), text.size()));
}

void prepare(ImportBuffer& text)
{
    if (isUtf16(text.data(), text.size()))
        text.assign(fromUtf16(text.data(), text.size()));
    qsizetype skip = 0;
    if (text.size() >= 3 && memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        skip = 3;
    text.setView(skip, prepareInPlace(text.data() + skip, text.size() - skip));
}

Utf8Scan scanUtf8(const char* data, qsizetype size)
{
    Utf8Scan result;
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    while (p < end) {
        // Runs of ASCII are the common case.
        while (p + 8 <= end) {
            quint64 chunk;
            memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        quint32 cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        }
        bool good = extra > 0 && end - p > extra;
        for (int i = 1; good && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                good = false;
            else
                cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (good && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
                     || (cp >= 0xD800 && cp <= 0xDFFF)))
            good = false;
        if (good) {
            ++result.sequences;
            p += extra + 1;
        } else {
            ++result.badBytes;
            ++p;
        }
    }
    return result;
}

bool isValidUtf8(const char* data, qsizetype size)
{
    return scanUtf8(data, size).badBytes == 0;
}

QString decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return QString();
    // Text with no well-formed multi-byte sequence but other bytes above
    // ASCII was written in Latin-1; UTF-8 text with a stray bad byte stays
    // UTF-8 (the bad byte becomes U+FFFD).
    const Utf8Scan scan = scanUtf8(data, size);
    QString s = (scan.badBytes > 0 && scan.sequences == 0) ? QString::fromLatin1(data, size)
                                                           : QString::fromUtf8(data, size);
    // Control characters other than tab and line ends are not text in any
    // XML file (a binary file renamed to .gpx is full of them): drop them.
    qsizetype bad = 0;
    for (const QChar c : std::as_const(s))
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            ++bad;
    if (bad) {
        QString clean;
        clean.reserve(s.size() - bad);
        for (const QChar c : std::as_const(s))
            if (!(c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'))
                clean.append(c);
        s = clean;
    }
    return XML_Methods::fixSpecialCharacters(s);
}

}  // namespace ImportText
