#pragma once

#include <QByteArrayView>
#include <QString>

// Base64 in lines of 76 characters joined by CR LF, as Base64::encode writes
// it, made in one pass straight into the text: rows of an import encode
// megabytes of descriptions and logs.
namespace Base64Lines {

QString encode(QByteArrayView bytes);
inline QString encodeText(const QString& text) { return encode(text.toUtf8()); }

}  // namespace Base64Lines
