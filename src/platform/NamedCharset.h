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
// set. A byte that has no character in the set becomes U+FFFD, and so does
// the control SUB, which stands for such a character. A set that
// shifts between states (ISO-2022-JP) keeps its state over the whole text.
// Bytes of a character that the end of the text cuts may be left out: they
// end a cut file, after its last whole element.
std::optional<QByteArray> toUtf8(QByteArrayView name, QByteArrayView bytes);

// Whether the named set reads every ASCII byte as its own character. False
// for the sets written in ASCII bytes alone that shift into other characters
// by escapes of ASCII (ISO-2022-JP, UTF-7, HZ-GB-2312): a text in one of them
// is well-formed UTF-8 as well, but means something else. True for a name no
// converter knows: such a text can only be read as written.
bool readsAsciiAsWritten(QByteArrayView name);

// A character set's name as the converters compare names: ICU's rule, the
// loosest of them (Qt leaves out "-" and "_", iconv takes a list of
// spellings): letters and digits only, in lower case, without a zero that
// leads a number ("ISO_8859-01" and "iso885901" are "iso88591").
QByteArray comparableName(QByteArrayView name);

namespace detail {
enum class Converter { Qt, Iconv };
// One converter alone, for tests that compare them.
std::optional<QByteArray> toUtf8(Converter converter, QByteArrayView name, QByteArrayView bytes);
// Whether the converter opens the name at all, for tests that skip a row of
// a converter the machine lacks (glibc without its gconv modules).
bool knows(Converter converter, QByteArrayView name);
}  // namespace detail

}  // namespace NamedCharset
