#include "text/binaryStream_ext.h"

namespace binaryStream_ext {

QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

void writeString(BinaryStream& stream, const QString& text)
{
    const QByteArray bytes = utf8Prefix(text, maxStringBytes);
    stream.writeInt16(qint16(bytes.size()));
    stream.writeBytes(bytes);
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
