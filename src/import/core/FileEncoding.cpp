#include "import/core/FileEncoding.h"

#include "platform/NamedCharset.h"
#include "text/Windows1252.h"

#include <QStringConverter>

#include <algorithm>

namespace FileEncoding {

namespace {

// How far into a file its declaration may end.
constexpr qsizetype kDeclarationBytes = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isUtf8(const QByteArray& name)
{
    const auto builtin = QStringConverter::encodingForName(name.constData());
    return builtin && *builtin == QStringConverter::Utf8;
}

}  // namespace

QByteArray declaredName(QByteArrayView text)
{
    text = text.first(std::min(text.size(), kDeclarationBytes));
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // "<?xml" and a blank: "<?xml-stylesheet" is another instruction.
    constexpr QByteArrayView open("<?xml");
    if (text.size() - i <= open.size() || text.sliced(i, open.size()).compare(open, Qt::CaseInsensitive) != 0
        || !isBlank(text[i + open.size()]))
        return {};
    i += open.size();
    const qsizetype close = text.indexOf("?>", i);
    if (close < 0)
        return {};
    const QByteArray declaration = text.sliced(i, close - i).toByteArray().toLower();
    constexpr QByteArrayView word("encoding");
    const qsizetype at = declaration.indexOf(word);
    if (at < 0)
        return {};
    qsizetype p = at + word.size();
    while (p < declaration.size() && isBlank(declaration[p]))
        ++p;
    if (p >= declaration.size() || declaration[p] != '=')
        return {};
    ++p;
    while (p < declaration.size() && isBlank(declaration[p]))
        ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
        return {};
    const qsizetype end = declaration.indexOf(declaration[p], p + 1);
    if (end < 0)
        return {};
    // Taken from the text, not its lower-case copy: both have the same length.
    return text.sliced(i + p + 1, end - p - 1).trimmed().toByteArray();
}

std::optional<QByteArray> toUtf8(QByteArrayView text)
{
    const QByteArray name = declaredName(text);
    if (!name.isEmpty()) {
        if (isUtf8(name))
            return std::nullopt;
        if (!Windows1252::isLabel(name)) {
            if (std::optional<QByteArray> converted = NamedCharset::toUtf8(name, text))
                return converted;
        }
    }
    return Windows1252::toUtf8(text);
}

}  // namespace FileEncoding
