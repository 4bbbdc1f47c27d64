/*
 * Encodes bytes as Base64 split into lines of 76 characters joined by CR LF, with no break after
 * the last line; decoding relies on fromBase64 skipping those breaks.
 */
#include "platform/Base64.h"

namespace Base64 {

QString encode(const QByteArray& bytes)
{
    const QByteArray flat = bytes.toBase64();
    if (flat.size() <= 76)
        return QString::fromLatin1(flat);
    QByteArray out;
    out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
    for (int i = 0; i < flat.size(); i += 76) {
        if (i > 0)
            out.append("\r\n", 2);
        out.append(flat.constData() + i, qMin(76, int(flat.size() - i)));
    }
    return QString::fromLatin1(out);
}

QByteArray decode(const QString& text)
{
    // QByteArray::fromBase64 skips characters outside the alphabet, line breaks included.
    return QByteArray::fromBase64(text.toLatin1());
}

}  // namespace Base64
