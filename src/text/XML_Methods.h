#pragma once

#include <QDateTime>
#include <QPair>
#include <QVector>
#include <QString>
#include <QStringView>

class QTextStream;

// The program's XML handling: GPX and LOC files are read as one text and
// picked apart by plain, case-insensitive text search; nothing checks that
// the text is well-formed. Positions count characters from 1; a scan position
// is owned by the caller, moved past what a call found, or set to 0 when the
// call found nothing.
namespace XML_Methods {

// attribute empty: the text of the next element whose start tag begins with
// "<" + tag at or after pos (a prefix match), up to the next "</tag>".
// Otherwise: the value of attribute="..." searched from the next start tag
// "<tag " at or after pos (from character tag.size() + 2 when there is none),
// unbounded by that start tag. pos ends on the last character returned.
// The result is repaired with fixSpecialCharacters.
QString GetTag(int& pos, QStringView source, QStringView tag, QStringView attribute);

// The same from position 1, without handing the position back; the result is
// repaired once more.
QString GetTag(QStringView source, QStringView tag, QStringView attribute);

// The next whole element "<tag ... </tag>" at or after pos, both tags
// included; pos ends on the end tag's ">".
QString GetEntireTag(int& pos, QStringView source, QStringView tag);

// Sets d from an ISO 8601 date-time text: the date before the first "T"
// (parsed, or else taken from its "-"-separated numbers; out-of-range parts
// roll over into the next unit, and numbers no date can hold keep d's day),
// the hour and minute after it; the seconds become 0, fractions and zone are
// ignored. d keeps its time spec; an invalid d counts as local time.
void ParseDate2(QStringView s, QDateTime& d);

// The line "<tag>" + uncleanText(value) + "</tag>", or "" when value is empty
// or white space only.
QString tagLine(QStringView tag, QStringView value);

// Writes tagLine() and a line ending, or nothing when the value is blank.
void writeTag(QTextStream& out, QStringView tag, QStringView value);

// XML entities to characters: "&amp;" first, then "&lt;", "&gt;", "&quot;",
// "&apos;" over the result (so "&amp;lt;" gives "<"); case-insensitive.
// Numeric references are left alone. One pass over the text.
QString cleanText(const QString& s);
// The same over UTF-8 bytes: out gets the UTF-8 of cleanText of their
// text. False (out unusable) for the rare bytes whose answer needs the text:
// a letter outside ASCII where an entity's name is compared.
bool cleanTextUtf8(QByteArrayView bytes, QByteArray& out);

// Numeric character references ("&#233;", "&#xE9;") to their characters, in
// one pass, as the file readers decode them: &#128; to &#159; are
// windows-1252's characters; one that names no character ("&#0;", a
// surrogate, beyond U+10FFFF) stays as written. After cleanText this gives
// what the readers' preparation gives: "&amp;#233;" ends as "é".
QString decodeNumericReferences(const QString& s);
// The same as HTML text reads them (CharacterReference::htmlNumeric): a
// reference ends after its digits, taking a ";" only right after them.
QString decodeHtmlNumericReferences(const QString& s);

// An element's text with its CDATA sections unwrapped: a section's content
// is taken as it stands (no entity decoding); the text around the sections
// passes through outside when given. A section that never closes is text.
QString unwrapCData(const QString& s, QString (*outside)(const QString&) = nullptr);

// Characters to XML entities: & < > " ' (the ampersand first). Characters
// that XML 1.0 forbids (control characters, lone surrogates, U+FFFE/U+FFFF)
// are dropped so that what is written is always well-formed.
QString uncleanText(QStringView s);

// Repairs four sequences that UTF-8 text takes when it was once read as Mac
// Roman: "‚Äû" becomes a plain double quote, "√º" "ü", "√∂" "ö", "√§" "ä".
// cuts, when given, receives for each repair its start in s and the number of
// characters it removed, in order (so offsets into s can be carried over).
QString fixSpecialCharacters(const QString& s, QVector<QPair<int, int>>* cuts = nullptr);

}  // namespace XML_Methods
