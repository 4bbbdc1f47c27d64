#include "text/binaryStream_ext.h"

#include "platform/Utf8Encode.h"

#include <QVarLengthArray>
#include <QtEndian>

namespace binaryStream_ext {

namespace {

// How many of size UTF-8 bytes to keep so that at most maxBytes remain and
// no character is cut in two.
qsizetype wholeCharacters(const char* bytes, qsizetype size, qsizetype maxBytes)
{
    if (size <= maxBytes)
        return size;
    qsizetype cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

}  // namespace

QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    bytes.truncate(wholeCharacters(bytes.constData(), bytes.size(), maxBytes));
    return bytes;
}

void writeString(BinaryStream& stream, const QString& text)
{
    // The bytes of at most maxStringBytes + 1 units decide the cut: a unit
    // takes at least one byte, so those of any later unit are cut off anyway,
    // and so is the '?' of a pair split at the last unit.
    const QStringView head = QStringView(text).left(maxStringBytes + 1);
    // The count goes in front of the bytes, so that both go out in one write.
    QVarLengthArray<char, 1024> block(2 + Utf8Encode::maxBytes(head.size()));
    char* const bytes = block.data() + 2;
    const qsizetype n = wholeCharacters(bytes, Utf8Encode::write(head, bytes), maxStringBytes);
    qToBigEndian(qint16(n), block.data());
    stream.writeBytes(block.data(), 2 + n);
}

void writeUtf8(BinaryStream& stream, QByteArrayView bytes)
{
    const qsizetype n = wholeCharacters(bytes.data(), bytes.size(), maxStringBytes);
    char count[2];
    qToBigEndian(qint16(n), count);
    stream.writeBytes(count, 2);
    stream.writeBytes(bytes.data(), n);
}

QString readString(BinaryStream& stream)
{
    const qint16 n = stream.readInt16();
    if (stream.bad())
        return {};
    if (n < 0) {
        stream.setBad();
        return {};
    }
    const QByteArray bytes = stream.readBytes(n);
    return stream.bad() ? QString() : QString::fromUtf8(bytes);
}

}  // namespace binaryStream_ext
