#include "import/core/FileEncoding.h"

#include "import/core/ImportBuffer.h"
#include "import/core/ImportText.h"
#include "import/core/Utf8Check.h"
#include "platform/NamedCharset.h"
#include "text/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace FileEncoding {

namespace {

// How far into a file its declaration may end.
constexpr qsizetype kDeclarationBytes = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a converter takes the name for UTF-8 ("utf8", "UTF_8",
// "unicode-1-1-utf-8" ...).
bool namesUtf8(const QByteArray& name)
{
    const auto builtin = QStringConverter::encodingForName(name.constData());
    if (builtin)
        return *builtin == QStringConverter::Utf8;
    const QStringDecoder decoder(name.constData());
    return decoder.isValid() && qstrcmp(decoder.name(), "UTF-8") == 0;
}

// The text read as windows-1252, but for the runs kept, where it lies: its
// bytes moved to the end of the room its UTF-8 takes, then written from the
// start on.
void windows1252InPlace(ImportBuffer& text, Windows1252::KeptRun kept)
{
    const qsizetype size = text.size();
    const qsizetype utf8Size = Windows1252::utf8Size(QByteArrayView(text.data(), size), kept);
    if (utf8Size == size)
        return;
    if (!text.resize(utf8Size)) {
        text.assign(Windows1252::toUtf8(QByteArrayView(text.data(), size), kept));
        return;
    }
    char* const bytes = text.data() + (utf8Size - size);
    memmove(bytes, text.data(), size_t(size));
    Windows1252::writeUtf8(QByteArrayView(bytes, size), text.data(), kept);
}

// How a text that claims UTF-8 but is not well-formed is read. A text in an
// 8-bit set makes a well-formed sequence of its bytes only by chance (a
// capital with an accent before a sign of 0x80-0xBF, "\xC3\xA9"), so it holds
// few beside its stray bytes; a UTF-8 text spoiled by pasted bytes holds few
// stray bytes beside its sequences. So: more well-formed multi-byte
// sequences than stray bytes, and it is UTF-8 with each stray byte read as
// windows-1252 (never U+FFFD); else windows-1252 as a whole. With no
// sequence at all, the two readings are the same.
Windows1252::KeptRun keptOfClaimedUtf8(QByteArrayView text)
{
    const ImportText::Utf8Scan scan = ImportText::scanUtf8(text.data(), text.size());
    return scan.sequences > scan.badBytes ? Utf8Check::sequenceLength : nullptr;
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

void toUtf8(ImportBuffer& text)
{
    const QByteArrayView bytes(text.data(), text.size());
    const QByteArray name = declaredName(bytes);
    const bool claimsUtf8 = name.isEmpty() || namesUtf8(name);
    if (Utf8Check::wellFormed(bytes.data(), bytes.size())) {
        // A set whose escapes shift ASCII bytes into other characters is
        // read as declared; a text of ASCII alone is all it can be in.
        if (!claimsUtf8 && !Windows1252::isLabel(name) && Utf8Check::isAscii(bytes.data(), bytes.size())
            && !NamedCharset::readsAsciiAsWritten(name)) {
            if (std::optional<QByteArray> converted = NamedCharset::toUtf8(name, bytes))
                text.assign(std::move(*converted));
        }
        return;
    }
    if (claimsUtf8) {
        windows1252InPlace(text, keptOfClaimedUtf8(bytes));
        return;
    }
    if (!Windows1252::isLabel(name)) {
        if (std::optional<QByteArray> converted = NamedCharset::toUtf8(name, bytes)) {
            text.assign(std::move(*converted));
            return;
        }
    }
    windows1252InPlace(text, nullptr);
}

}  // namespace FileEncoding
