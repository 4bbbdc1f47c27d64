#pragma once

#include <QStringView>

// UTF-16 to UTF-8 straight into a caller's buffer, byte for byte what
// QString::toUtf8 gives (a lone surrogate becomes '?'), without the QByteArray
// it allocates: the row writer converts megabytes of descriptions and logs.
namespace Utf8Encode {

// The most bytes write() can produce for text.
constexpr qsizetype maxBytes(qsizetype units) { return 3 * units; }

// Writes the UTF-8 of text to out, which has room for maxBytes(text.size());
// returns the number of bytes written.
qsizetype write(QStringView text, char* out);

}  // namespace Utf8Encode
