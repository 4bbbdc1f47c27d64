#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The character set of an import file that is not well-formed UTF-8: the
// one its XML declaration names, else windows-1252. Decided once for the
// whole file, so that every field of it is read the same way. (A file that
// is well-formed UTF-8 is read as such whatever it declares: files that say
// otherwise exist.)
namespace FileEncoding {

// The encoding its XML declaration ("<?xml version=... encoding=...?>" at
// the start, after blanks) gives a text; empty when there is none.
QByteArray declaredName(QByteArrayView text);

// The text of such a file as UTF-8: in the declared set when the platform
// knows it (ASCII-compatible sets only), windows-1252 when the declaration
// names none, an unknown one, or one that browsers read as windows-1252
// ("ISO-8859-1"). nullopt when it declares UTF-8: it is then read as UTF-8
// all the same, its bad bytes marked one by one.
std::optional<QByteArray> toUtf8(QByteArrayView text);

}  // namespace FileEncoding
