#include "platform/NamedCharset.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

#if __has_include(<iconv.h>)
#include <cerrno>
#include <cstring>
#include <iconv.h>
#define NAMEDCHARSET_ICONV 1
#endif

namespace NamedCharset {

namespace {

// Tab, the line ends and printable ASCII: a set that writes ASCII as ASCII
// gives them back unchanged. All but "\\" and "~", where some tables of
// Shift_JIS put the yen sign and the overline, as Japanese ASCII has them,
// and "+" and "~", with which UTF-7 and HZ-GB-2312 shift into their other
// characters; no markup uses them.
const QByteArray& asciiProbe()
{
    static const QByteArray probe = [] {
        QByteArray b("\t\n\r");
        for (char c = 0x20; c < 0x7F; ++c)
            if (c != '\\' && c != '~' && c != '+')
                b += c;
        return b;
    }();
    return probe;
}

// The bytes of an ASCII text, and the controls with which the sets written
// in ASCII alone shift (ESC, SO, SI).
const QByteArray& asciiText()
{
    static const QByteArray all = [] {
        QByteArray b("\t\n\r\x0E\x0F\x1B");
        for (char c = 0x20; c < 0x7F; ++c)
            b += c;
        return b;
    }();
    return all;
}

// Bytes converted at a time, so that a file of hundreds of megabytes is not
// held as UTF-16 as well. The decoder keeps what a part ends inside of (a
// character's first bytes, the state a set's escapes shifted to) for the
// next part, so a part may end anywhere.
constexpr qsizetype kChunk = qsizetype(1) << 20;

// SUB, the control that stands for a character that could not be given:
// ICU's converters give it for a byte that a multi-byte set (Shift_JIS,
// EUC-JP ...) has no character for. It becomes U+FFFD, Unicode's own, from
// either converter.
constexpr char kSub = 0x1A;

bool qtTakes(const QByteArray& name)
{
    // "System" and "Locale" are the machine's own set, which says nothing of
    // a file.
    const auto builtin = QStringConverter::encodingForName(name.constData());
    if (builtin && *builtin == QStringConverter::System)
        return false;
    QStringDecoder probe(name.constData(), QStringConverter::Flag::Stateless);
    if (!probe.isValid())
        return false;
    const QString text = probe.decode(asciiProbe());
    return !probe.hasError() && text == QLatin1String(asciiProbe());
}

std::optional<QByteArray> viaQt(const QByteArray& name, QByteArrayView bytes)
{
    if (!qtTakes(name))
        return std::nullopt;
    QStringDecoder decoder(name.constData());
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype from = 0; from < bytes.size(); from += kChunk) {
        QString text = decoder.decode(bytes.sliced(from, std::min(kChunk, bytes.size() - from)));
        text.replace(QChar(kSub), QChar::ReplacementCharacter);
        out += text.toUtf8();
    }
    return out;
}

bool qtReadsAsciiAsWritten(const QByteArray& name)
{
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(asciiText());
    return !decoder.hasError() && text == QLatin1String(asciiText());
}

#ifdef NAMEDCHARSET_ICONV
// The bytes through an open conversion to UTF-8, appended to out; a byte the
// set has no character for (or a character cut at the end) becomes U+FFFD.
void convertInto(iconv_t cd, QByteArrayView in, QByteArray& out)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
    char* src = const_cast<char*>(in.data());
    size_t left = size_t(in.size());
    qsizetype used = out.size();
    out.resize(used + in.size() + in.size() / 4 + 16);
    const auto room = [&] { return size_t(out.size() - used); };
    const auto grow = [&](qsizetype atLeast) {
        if (qsizetype(room()) < atLeast)
            out.resize(std::max(out.size() * 2, used + atLeast));
    };
    while (left > 0) {
        char* dst = out.data() + used;
        size_t space = room();
        const size_t r = iconv(cd, &src, &left, &dst, &space);
        used = dst - out.data();
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            grow(qsizetype(left) + 64);
            continue;
        }
        grow(3);
        memcpy(out.data() + used, "\xEF\xBF\xBD", 3);
        used += 3;
        ++src;
        --left;
    }
    // A set that shifts between states may end with a sequence of its own.
    grow(16);
    char* dst = out.data() + used;
    size_t space = room();
    iconv(cd, nullptr, nullptr, &dst, &space);
    used = dst - out.data();
    out.resize(used);
}

// An open conversion from the name to UTF-8, closed with the object.
class IconvFrom {
public:
    explicit IconvFrom(const QByteArray& name)
    {
        // "//TRANSLIT" and the like would change how the conversion goes; an
        // empty name is the locale's set.
        if (!name.isEmpty() && !name.contains('/'))
            m_cd = iconv_open("UTF-8", name.constData());
    }
    ~IconvFrom()
    {
        if (isOpen())
            iconv_close(m_cd);
    }
    IconvFrom(const IconvFrom&) = delete;
    IconvFrom& operator=(const IconvFrom&) = delete;

    bool isOpen() const { return m_cd != iconv_t(-1); }
    QByteArray convert(QByteArrayView bytes) const
    {
        QByteArray out;
        convertInto(m_cd, bytes, out);
        if (out.contains(kSub))
            out.replace(QByteArrayView(&kSub, 1), "\xEF\xBF\xBD");
        return out;
    }
    bool takesAscii() const { return isOpen() && convert(asciiProbe()) == asciiProbe(); }

private:
    iconv_t m_cd = iconv_t(-1);
};
#endif

}  // namespace

namespace detail {

std::optional<QByteArray> toUtf8(Converter converter, QByteArrayView name, QByteArrayView bytes)
{
    const QByteArray n = name.trimmed().toByteArray();
    if (converter == Converter::Qt)
        return viaQt(n, bytes);
#ifdef NAMEDCHARSET_ICONV
    const IconvFrom from(n);
    if (!from.takesAscii())
        return std::nullopt;
    return from.convert(bytes);
#else
    return std::nullopt;
#endif
}

bool knows(Converter converter, QByteArrayView name)
{
    const QByteArray n = name.trimmed().toByteArray();
    if (converter == Converter::Qt)
        return QStringDecoder(n.constData()).isValid();
#ifdef NAMEDCHARSET_ICONV
    return IconvFrom(n).isOpen();
#else
    return false;
#endif
}

}  // namespace detail

std::optional<QByteArray> toUtf8(QByteArrayView name, QByteArrayView bytes)
{
    if (auto text = detail::toUtf8(detail::Converter::Qt, name, bytes))
        return text;
    return detail::toUtf8(detail::Converter::Iconv, name, bytes);
}

bool readsAsciiAsWritten(QByteArrayView name)
{
    const QByteArray n = name.trimmed().toByteArray();
    if (qtTakes(n))
        return qtReadsAsciiAsWritten(n);
#ifdef NAMEDCHARSET_ICONV
    const IconvFrom from(n);
    if (from.takesAscii())
        return from.convert(asciiText()) == asciiText();
#endif
    return true;
}

QByteArray comparableName(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size());
    bool afterDigit = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool digit = c >= '0' && c <= '9';
        if (digit) {
            const bool digitNext = i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '9';
            // A zero that leads a number is left out ("ibm-0819"); one
            // inside it is kept ("8859-10").
            if (c == '0' && !afterDigit && digitNext)
                continue;
            afterDigit = afterDigit || c != '0';
            out += c;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            afterDigit = false;
            out += char(c | 0x20);
        } else {
            afterDigit = false;
        }
    }
    return out;
}

}  // namespace NamedCharset
