#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Bytes in a character set known by its name ("windows-1250", "ISO-8859-2",
// "KOI8-R" ...) turned into UTF-8 through the converters the platform has:
// Qt's, which hold ICU's tables where Qt was built with ICU, then the C
// library's iconv for the names Qt does not know (ISO-8859-16 among them).
//
// Only sets that write ASCII as ASCII count: the name is read from the
// file's own ASCII text, so a file whose text says UTF-16 or EBCDIC is not
// in that set. The machine's own locale is no answer either.
namespace NamedCharset {

// The bytes as UTF-8; nullopt when no converter knows the name as such a
// set. A byte that has no character in the set becomes U+FFFD.
std::optional<QByteArray> toUtf8(QByteArrayView name, QByteArrayView bytes);

namespace detail {
enum class Converter { Qt, Iconv };
// One converter alone, for tests that compare them.
std::optional<QByteArray> toUtf8(Converter converter, QByteArrayView name, QByteArrayView bytes);
}  // namespace detail

}  // namespace NamedCharset
