#include "import/core/ImportText.h"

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

// Replaces every non-overlapping occurrence of pattern by replacement (which
// is shorter), left to right, in place.
void replaceShrinking(QByteArray& text, const char* pattern, qsizetype pn, const char* replacement,
                      qsizetype rn)
{
    char* const base = text.data();
    const qsizetype size = text.size();
    const char* end = base + size;
    const char* hit = static_cast<const char*>(memmem(base, size_t(size), pattern, size_t(pn)));
    if (!hit)
        return;
    char* out = base + (hit - base);
    const char* in = hit;
    while (hit) {
        if (out != in)
            memmove(out, in, size_t(hit - in));
        out += hit - in;
        memcpy(out, replacement, size_t(rn));
        out += rn;
        in = hit + pn;
        hit = static_cast<const char*>(memmem(in, size_t(end - in), pattern, size_t(pn)));
    }
    memmove(out, in, size_t(end - in));
    out += end - in;
    text.truncate(out - base);
}

void convertUtf16(QByteArray& text)
{
    const auto* bytes = reinterpret_cast<const uchar*>(text.constData());
    const bool little = bytes[0] == 0xFF;
    const qsizetype units = (text.size() - 2) / 2;
    QString s(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = bytes[2 + 2 * i];
        const uchar b = bytes[3 + 2 * i];
        d[i] = little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    text = s.toUtf8();
}

}  // namespace

void decodeEntities(QByteArray& text)
{
    // One pass that gives what the five passes one after the other give: only
    // "&amp;" can make a new entity, by leaving an "&" before the text that
    // follows it; none of the characters that come out starts or ends one.
    char* const base = text.data();
    const qsizetype size = text.size();
    char* out = base;
    const char* in = base;
    const char* const end = base + size;
    while (in < end) {
        const char* amp = static_cast<const char*>(memchr(in, '&', size_t(end - in)));
        if (!amp) {
            if (out != in)
                memmove(out, in, size_t(end - in));
            out += end - in;
            break;
        }
        if (out != in)
            memmove(out, in, size_t(amp - in));
        out += amp - in;
        in = amp + 1;
        const qsizetype left = end - in;
        qsizetype len = 0;
        if (startsWithCi(in, left, "amp;", 4)) {
            in += 4;
            const char c = secondPassEntity(in, end - in, len);
            if (len) {
                *out++ = c;
                in += len;
            } else {
                *out++ = '&';
            }
            continue;
        }
        const char c = secondPassEntity(in, left, len);
        if (len) {
            *out++ = c;
            in += len;
        } else {
            *out++ = '&';
        }
    }
    text.truncate(out - base);
}

void squeezeBlanks(QByteArray& text)
{
    // Two passes of "two blanks by one" leave a quarter of each run of
    // blanks, rounded up: 1-4 blanks give one, 5-8 two, and so on.
    {
        char* const base = text.data();
        const qsizetype size = text.size();
        const char* const end = base + size;
        const char* in = static_cast<const char*>(memmem(base, size_t(size), "  ", 2));
        if (in) {
            char* out = base + (in - base);
            while (in < end) {
                const char* run = static_cast<const char*>(memmem(in, size_t(end - in), "  ", 2));
                if (!run) {
                    memmove(out, in, size_t(end - in));
                    out += end - in;
                    break;
                }
                memmove(out, in, size_t(run - in));
                out += run - in;
                const char* after = run;
                while (after < end && *after == ' ')
                    ++after;
                const qsizetype keep = ((after - run) + 3) / 4;
                memset(out, ' ', size_t(keep));
                out += keep;
                in = after;
            }
            text.truncate(out - base);
        }
    }
    replaceShrinking(text, "< ", 2, "<", 1);
    replaceShrinking(text, " >", 2, ">", 1);
    replaceShrinking(text, "= \"", 3, "=\"", 2);
    replaceShrinking(text, " =\"", 3, "=\"", 2);
}

void prepare(QByteArray& text)
{
    if (text.size() >= 2) {
        const auto b0 = uchar(text.at(0));
        const auto b1 = uchar(text.at(1));
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            convertUtf16(text);
    }
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    decodeEntities(text);
    squeezeBlanks(text);
}

bool isValidUtf8(const char* data, qsizetype size)
{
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
        int extra;
        quint32 cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QString decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return QString();
    QString s = isValidUtf8(data, size) ? QString::fromUtf8(data, size)
                                        : QString::fromLatin1(data, size);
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
