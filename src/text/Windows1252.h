#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The windows-1252 character set: ISO-8859-1 with printable characters
// (curly quotes, dashes, the euro sign ...) in 0x80-0x9F where ISO-8859-1 has
// control codes. Web pages that say ISO-8859-1 mean this, as browsers read
// them; QStringDecoder knows it only when Qt was built with ICU.
namespace Windows1252 {

QString toUnicode(QByteArrayView bytes);
// The same text as UTF-8, without a UTF-16 copy of it.
QByteArray toUtf8(QByteArrayView bytes);

// Whether a character set's name is one that browsers read as windows-1252
// (the labels the WHATWG Encoding Standard gives it: "ISO-8859-1",
// "latin1", "US-ASCII", "cp1252" ...), without regard to case.
bool isLabel(QByteArrayView name);

// The character of one byte.
char16_t character(uchar byte);

// The character a numeric character reference's number names, as browsers
// read every reference in HTML and as the program reads them in every text
// it takes in: 128-159 name the characters windows-1252 has there ("&#146;"
// is the right single quote; no text means a C1 control code), every other
// number its own code point.
char32_t referencedCharacter(char32_t number);

}  // namespace Windows1252
