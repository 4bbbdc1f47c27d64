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
// Shift_JIS put the yen sign and the overline, as Japanese ASCII has them;
// no markup uses either.
const QByteArray& asciiProbe()
{
    static const QByteArray probe = [] {
        QByteArray b("\t\n\r");
        for (char c = 0x20; c < 0x7F; ++c)
            if (c != '\\' && c != '~')
                b += c;
        return b;
    }();
    return probe;
}

// Bytes converted at a time, so that a file of hundreds of megabytes is not
// held as UTF-16 as well.
constexpr qsizetype kChunk = qsizetype(1) << 20;

// Where the chunk that starts at from ends: after the first byte below 0x30
// from kChunk on. No such byte goes on a character in the multi-byte sets
// that write ASCII as ASCII (the second byte of Shift_JIS, Big5 and GBK is
// 0x40 or more, GB18030's digits are 0x30-0x39), so a cut there splits none;
// a text's line ends and blanks come often.
qsizetype chunkEnd(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype i = from + kChunk; i < bytes.size(); ++i)
        if (uchar(bytes[i]) < 0x30)
            return i + 1;
    return bytes.size();
}

std::optional<QByteArray> viaQt(const QByteArray& name, QByteArrayView bytes)
{
    // "System" and "Locale" are the machine's own set, which says nothing of
    // a file.
    const auto builtin = QStringConverter::encodingForName(name.constData());
    if (builtin && *builtin == QStringConverter::System)
        return std::nullopt;
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    const QString probe = decoder.decode(asciiProbe());
    if (decoder.hasError() || probe != QLatin1String(asciiProbe()))
        return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype end = chunkEnd(bytes, from);
        const QString part = decoder.decode(bytes.sliced(from, end - from));
        out += part.toUtf8();
        from = end;
    }
    return out;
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

std::optional<QByteArray> viaIconv(const QByteArray& name, QByteArrayView bytes)
{
    // "//TRANSLIT" and the like would change how the conversion goes; an
    // empty name is the locale's set.
    if (name.isEmpty() || name.contains('/'))
        return std::nullopt;
    const iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == iconv_t(-1))
        return std::nullopt;
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};
    QByteArray probe;
    convertInto(cd, asciiProbe(), probe);
    if (probe != asciiProbe())
        return std::nullopt;
    QByteArray out;
    convertInto(cd, bytes, out);
    return out;
}
#endif

}  // namespace

namespace detail {

std::optional<QByteArray> toUtf8(Converter converter, QByteArrayView name, QByteArrayView bytes)
{
    const QByteArray n = name.trimmed().toByteArray();
    if (converter == Converter::Qt)
        return viaQt(n, bytes);
#ifdef NAMEDCHARSET_ICONV
    return viaIconv(n, bytes);
#else
    return std::nullopt;
#endif
}

}  // namespace detail

std::optional<QByteArray> toUtf8(QByteArrayView name, QByteArrayView bytes)
{
    if (auto text = detail::toUtf8(detail::Converter::Qt, name, bytes))
        return text;
    return detail::toUtf8(detail::Converter::Iconv, name, bytes);
}

}  // namespace NamedCharset
