#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Base64 in lines of 76 characters joined by CR LF, as Base64::encode writes
// it, made in one pass straight into the text: rows of an import encode
// megabytes of descriptions and logs.
namespace Base64Lines {

QString encode(QByteArrayView bytes);
inline QString encodeText(const QString& text) { return encode(text.toUtf8()); }

// The same characters as bytes (ASCII, so also their UTF-8), for a writer
// that hands them to the engine as they are.
QByteArray encodeBytes(QByteArrayView bytes);
// Of the text's UTF-8, as QString::toUtf8 gives it.
QByteArray encodeTextBytes(QStringView text);

// The ways this processor can encode, the table first; the last is the one
// used. Each must give what the table gives: tests hold them against it.
enum class Kernel { Table, Ssse3, Avx2 };
QList<Kernel> kernels();
QByteArray encodeBytesWith(Kernel kernel, QByteArrayView bytes);
QString encodeWith(Kernel kernel, QByteArrayView bytes);

}  // namespace Base64Lines
