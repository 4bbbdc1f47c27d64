#pragma once

#include <QByteArray>
#include <QByteArrayView>

class ImportBuffer;

// The character set of an import file, decided once for the whole file, so
// that every field of it is read the same way:
// - a file that is well-formed UTF-8 is read as such whatever it declares
//   (files that say otherwise exist), except one of ASCII bytes alone that
//   declares a set written in them with escapes (ISO-2022-JP, UTF-7), which
//   is read in that set;
// - a file that claims UTF-8, by its declaration or by having none, but is
//   not well-formed: mostly UTF-8, its UTF-8 stays and each stray byte is
//   one windows-1252 character; mostly 8-bit, it is windows-1252 as a whole;
// - any other file is read in the set its XML declaration names, where the
//   platform knows it (ASCII-compatible sets only), else windows-1252. Every
//   name for ISO-8859-1 or ASCII means windows-1252, as browsers read them.
namespace FileEncoding {

// The encoding its XML declaration ("<?xml version=... encoding=...?>" at
// the start, after blanks) gives a text; empty when there is none.
QByteArray declaredName(QByteArrayView text);

// Makes the text of a file UTF-8. windows-1252 and stray bytes are made
// UTF-8 where the text lies, so that a large file is not held twice.
void toUtf8(ImportBuffer& text);

}  // namespace FileEncoding
