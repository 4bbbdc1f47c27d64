#pragma once

#include "platform/BinaryStream.h"

#include <QByteArrayView>
#include <QString>

// Length-prefixed strings: a signed 16-bit count of UTF-8 bytes, then the bytes.
namespace binaryStream_ext {

constexpr int maxStringBytes = 32767;

// A text of more than 32,767 bytes is cut at a character boundary so that the
// stored count always matches the bytes that follow.
void writeString(BinaryStream& stream, const QString& text);
// The same for a text given as its UTF-8 bytes (the same bytes go out).
void writeUtf8(BinaryStream& stream, QByteArrayView bytes);

// A negative count, or one that runs past the end, marks the stream bad and
// gives an empty text; what was read before stays valid.
QString readString(BinaryStream& stream);

// The UTF-8 bytes of text, cut at a character boundary to at most maxBytes.
QByteArray utf8Prefix(const QString& text, int maxBytes);

}  // namespace binaryStream_ext
