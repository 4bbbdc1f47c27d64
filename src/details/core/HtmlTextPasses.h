#pragma once

// The text passes that prepare an HTML fragment before the tag walk. Each
// pass reads its input once from left to right and appends to a new text,
// so the whole pipeline stays linear in the length of the fragment (nested
// PRE blocks or headings cost their nesting depth on top of that).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace HtmlTextPasses {

// Replaces, in this order, "&amp;" by "&", "&lt;" by "<", "&gt;" by ">" and
// "&quot;" by a double quote, in any letter case; each replacement runs over
// the result of the one before.
QString decodeBasicEntities(QStringView s);

// CR LF becomes CR, then every LF becomes CR.
QString unifyLineEndings(QStringView s);

// Every PRE block becomes a FONT block (size 2, face Monaco) whose line
// breaks are BR tags. A "<pre" without a ">" after it ends the pass with the
// rest left as written; a block without "</pre" runs to the end of the text;
// a "</pre" without ">" takes the rest of the text with it.
QString ConvertPRE(const QString& s);

// The 96 Latin-1 entity names (exact case, up to the next ";") and decimal
// references (&#233;) become their characters; &#128; to &#159; are
// windows-1252's characters, as in HTML. A decimal reference ends after its
// digits and takes a ";" only right after them ("&#233 au lait" keeps
// " au lait"). Anything else, a hexadecimal reference, a reference of 0,
// beyond U+10FFFF or in the surrogate range, stays as written.
QString ConvertSpecialChars(const QString& s);

// H1 to H7 become "<br><b><font size=8-n>", the content, "</font></b><br>".
// A missing ">" or closing tag counts as the last character of the text.
QString ConvertHeadings(const QString& s);

struct HeaderResult {
    QString text;    // header (without its TITLE element) followed by the body
    QString title;   // the title, empty when the header has none
    QString header;  // the header as handed to HaveTitle
};
// Splits the text at "<body", takes the TITLE element out of the header.
HeaderResult handleheader(const QString& s);

// Repairs four character sequences that UTF-8 text takes when it was once
// read as Mac OS Roman. `cuts`, when given, receives for each repair its
// start in s and the number of characters it removed, in order, so that
// offsets into s can be carried over (mapOffsets).
QString fixSpecialCharacters(const QString& s, QVector<QPair<int, int>>* cuts = nullptr);
// Offsets (ascending) into the text given to fixSpecialCharacters, turned into
// offsets into its result. `cuts` must be the list that call filled.
void mapOffsets(QVector<int>& offsets, const QVector<QPair<int, int>>& cuts);

// The 96 entity names, in code order from U+00A0 ("nbsp") to U+00FF ("yuml").
const QStringList& entityNames();
// The same names joined by ";".
QString specialchars();

} // namespace HtmlTextPasses
