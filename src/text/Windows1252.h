#pragma once

#include <QByteArrayView>
#include <QString>

// The windows-1252 character set: ISO-8859-1 with printable characters
// (curly quotes, dashes, the euro sign ...) in 0x80-0x9F where ISO-8859-1 has
// control codes. Web pages that say ISO-8859-1 mean this, as browsers read
// them; QStringDecoder knows it only when Qt was built with ICU.
namespace Windows1252 {

QString toUnicode(QByteArrayView bytes);

// The character of one byte.
char16_t character(uchar byte);

}  // namespace Windows1252
