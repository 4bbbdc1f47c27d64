#pragma once

#include <QByteArray>
#include <QString>

// The text of an import file, prepared once as a whole before any waypoint is
// searched for, and the decoding of the pieces taken out of it.
//
// The text stays in its file bytes (UTF-8) for the whole import: every marker
// the readers search for is ASCII, so a byte search finds exactly what a
// character search would, and a UTF-8 file is never held twice.
class ImportBuffer;

namespace ImportText {

// Makes the file's bytes ready for scanning, in place and in linear time:
// - a UTF-16 file (byte order mark FF FE or FE FF) is converted to UTF-8;
//   a UTF-8 byte order mark is dropped;
// - the text is made UTF-8 in the character set FileEncoding decides for
//   the whole file; a well-formed UTF-8 file stays as it is, unless it
//   declares a set written in ASCII alone (ISO-2022-JP);
// - the five XML entities are decoded: "&amp;" first, then "&lt;", "&gt;",
//   "&quot;" and "&apos;" over the result, without regard to case (so
//   "&amp;lt;" ends as "<");
// - then the numeric character references ("&#252;", "&#xFC;") that name a
//   character, "&#128;" to "&#159;" windows-1252's characters ("&#146;" is
//   the right single quote); "&#0;", surrogates and numbers beyond U+10FFFF
//   stay as written;
// - then, each over the whole result of the one before: two blanks by one,
//   again two blanks by one, "< " by "<", " >" by ">", "= \"" by "=\"" and
//   " =\"" by "=\"".
// CDATA sections ("<![CDATA[" to "]]>") are left as they stand: their
// content is text as written.
void prepare(QByteArray& text);
void prepare(ImportBuffer& text);

// The entity and blank passes on a UTF-8 text, in place, in the blocks
// Processor::avx2Blocks() tells; returns the new length.
qsizetype prepareInPlace(char* data, qsizetype size);

// How much of [data, data + size) is well-formed UTF-8: the multi-byte
// sequences that are, and the bytes that are not.
// Also counts, for decode, the control bytes that are no text (all below
// 0x20 but tab and line ends) and the sequences of U+201A and U+221A, with
// which every mis-decoded sequence that fixSpecialCharacters repairs begins.
struct Utf8Scan {
    qsizetype sequences = 0;
    qsizetype badBytes = 0;
    qsizetype controls = 0;
    qsizetype repairMarks = 0;
};
Utf8Scan scanUtf8(const char* data, qsizetype size);

// A piece of the prepared text as a string: UTF-8 (the preparation made the
// whole text so; a byte that is still none becomes U+FFFD), without control
// characters, repaired with XML_Methods::fixSpecialCharacters.
QString decode(const char* data, qsizetype size);
// The same, telling whether the piece was well-formed UTF-8 taken as it
// stands: its bytes are then exactly the UTF-8 of the text.
QString decode(const char* data, qsizetype size, bool* asItStands);

namespace detail {
// decode's two ways, callable for tests that compare them. decodeGeneral
// takes any piece; decodeWellFormed only one of well-formed UTF-8 without
// control bytes or repair marks that does not begin with a byte order mark
// (it returns false for any other).
QString decodeGeneral(const char* data, qsizetype size);
bool decodeWellFormed(const char* data, qsizetype size, QString& text);
}  // namespace detail

}  // namespace ImportText
