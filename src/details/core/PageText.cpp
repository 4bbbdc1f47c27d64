#include "details/core/PageText.h"

#include "text/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace PageText {

namespace {

// How far into a page a browser looks for a <meta> naming its charset.
constexpr qsizetype kPrescanBytes = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value after "charset" at p in lower-case text: blanks, "=", blanks, an
// optional quote, then the name up to a quote, blank, ";", "/" or ">".
QByteArray charsetValueAt(QByteArrayView lower, qsizetype p)
{
    constexpr QByteArrayView word("charset");
    qsizetype i = p + word.size();
    const qsizetype n = lower.size();
    while (i < n && isBlank(lower[i]))
        ++i;
    if (i >= n || lower[i] != '=')
        return {};
    ++i;
    while (i < n && isBlank(lower[i]))
        ++i;
    if (i < n && (lower[i] == '"' || lower[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < n && !isBlank(lower[i]) && lower[i] != '"' && lower[i] != '\'' && lower[i] != ';'
           && lower[i] != '/' && lower[i] != '>')
        ++i;
    return lower.sliced(start, i - start).toByteArray();
}

// The bytes as UTF-8 when they are well-formed UTF-8, else as windows-1252,
// which has a character for every byte: an unlabelled page in a Western
// single-byte set keeps its accented letters instead of turning into U+FFFD.
QString sniffed(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Windows1252::toUnicode(bytes);
}

QString decodeAs(const QByteArray& name, QByteArrayView bytes)
{
    if (Windows1252::isLabel(name))
        return Windows1252::toUnicode(bytes);
    // "System" would be the machine's own locale, which says nothing of a page.
    const auto builtin = QStringConverter::encodingForName(name.constData());
    if (!name.isEmpty() && !(builtin && *builtin == QStringConverter::System)) {
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            // A page whose bytes do not fit its own label is read as if it had
            // none, so that no stored field is overwritten with U+FFFD.
            if (!decoder.hasError())
                return text;
        }
    }
    return sniffed(bytes);
}

// The bytes after a UTF-8 byte order mark, when they are UTF-8.
std::optional<QString> afterUtf8Mark(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

QByteArray charsetOfContentType(QByteArrayView contentType)
{
    const QByteArray lower = contentType.toByteArray().toLower();
    // The parameters follow the media type, each after a ";".
    qsizetype semicolon = lower.indexOf(';');
    while (semicolon >= 0) {
        qsizetype i = semicolon + 1;
        while (i < lower.size() && isBlank(lower[i]))
            ++i;
        if (QByteArrayView(lower).sliced(i).startsWith("charset"))
            return charsetValueAt(lower, i);
        semicolon = lower.indexOf(';', i);
    }
    return {};
}

QByteArray charsetOfMeta(QByteArrayView page)
{
    const QByteArray lower = page.toByteArray().toLower();
    // A meta tag counts in the head, and anywhere in the first bytes, as
    // browsers look for one there before parsing.
    const qsizetype body = lower.indexOf("<body");
    const qsizetype searched = std::max(body < 0 ? lower.size() : body, std::min(lower.size(), kPrescanBytes));
    const QByteArrayView text(lower);
    qsizetype at = text.indexOf("<meta");
    while (at >= 0 && at < searched) {
        const qsizetype nameEnd = at + 5;
        if (nameEnd < text.size() && (isBlank(text[nameEnd]) || text[nameEnd] == '/')) {
            qsizetype end = text.indexOf('>', nameEnd);
            if (end < 0)
                end = text.size();
            const QByteArrayView tag = text.sliced(nameEnd, end - nameEnd);
            const qsizetype word = tag.indexOf("charset");
            if (word >= 0) {
                const QByteArray name = charsetValueAt(tag, word);
                if (!name.isEmpty())
                    return name;
            }
        }
        at = text.indexOf("<meta", nameEnd);
    }
    return {};
}

QString decode(QByteArrayView body, QByteArrayView contentType)
{
    QString text;
    std::optional<QString> marked;
    if (body.startsWith("\xEF\xBB\xBF")) {
        // The mark labels the page UTF-8. Bytes that do not fit it (a page
        // saved in windows-1252 behind a mark) are read as if the mark were
        // not there, as bytes that do not fit any other label are.
        body = body.sliced(3);
        marked = afterUtf8Mark(body);
    }
    if (marked) {
        text = std::move(*marked);
    } else if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(body.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder.decode(body.sliced(2));
    } else {
        QByteArray name = charsetOfContentType(contentType);
        if (name.isEmpty()) {
            name = charsetOfMeta(body);
            // A tag that could be read as ASCII was not written in UTF-16 or
            // UTF-32, whatever it says.
            if (name.startsWith("utf-16") || name.startsWith("utf-32"))
                name = "utf-8";
        }
        text = decodeAs(name, body);
    }
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    return text;
}

}  // namespace PageText
