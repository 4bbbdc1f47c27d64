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

// The length of a run of bytes to be kept as they stand, at a byte of 0x80
// or above (p) before end; 0 to read that byte as windows-1252.
using KeptRun = int (*)(const uchar* p, const uchar* end);

// The same text as UTF-8, without a UTF-16 copy of it. With kept, the runs
// it keeps are copied as they are (the well-formed sequences of a UTF-8 text
// with stray bytes in it); only the other bytes are read as windows-1252.
QByteArray toUtf8(QByteArrayView bytes, KeptRun kept = nullptr);

// toUtf8 in two steps, for a text made UTF-8 where it lies: the length of
// its UTF-8, and the UTF-8 written to out, which has room for that length.
// out may lie in the bytes' own memory as long as the UTF-8 ends where the
// bytes end (the bytes moved to the end of the room first).
qsizetype utf8Size(QByteArrayView bytes, KeptRun kept = nullptr);
void writeUtf8(QByteArrayView bytes, char* out, KeptRun kept = nullptr);

// Whether a character set's name is one that is read as windows-1252: every
// name a converter (ICU, iconv, Qt) takes for ISO-8859-1, US-ASCII or
// windows-1252 itself ("ISO8859_1", "latin-1", "l1", "IBM819", "ascii",
// "ANSI_X3.4-1968", "ms-ansi", "cp1252" ...), compared as the converters
// compare names (NamedCharset::comparableName). Files and pages that say
// ISO-8859-1 or ASCII mean windows-1252, as browsers read them: true
// ISO-8859-1 would turn its curly quotes, dashes and euro signs into
// invisible control codes.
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
