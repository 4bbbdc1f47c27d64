#pragma once

#include <QByteArray>
#include <QString>

// Base64 as the library stores it: lines of 76 characters joined by CR LF;
// decoding skips line breaks and any other character outside the alphabet.
namespace Base64 {

QString encode(const QByteArray& bytes);
inline QString encodeText(const QString& text) { return encode(text.toUtf8()); }

QByteArray decode(const QString& text);
inline QString decodeText(const QString& text) { return QString::fromUtf8(decode(text)); }

}  // namespace Base64
