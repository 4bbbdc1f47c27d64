#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text of a web page from its bytes, in the character set the page is
// written in: the one its Content-Type header names, else the one a <meta>
// tag in its head or its first 1,024 bytes names (<meta charset=...> or the
// http-equiv form's content="...; charset=..."), else UTF-8 when the bytes
// are well-formed UTF-8 and windows-1252 when not. A byte order mark goes
// before both, when the bytes after it fit it. Names are matched as browsers
// match them: ISO-8859-1, US-ASCII and their other names are read as
// windows-1252. A name no decoder knows, or one the bytes do not fit (the
// mark's included), counts as no name: no page becomes U+FFFD.
namespace PageText {

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8"),
// in lower case and without quotes; empty when there is none.
QByteArray charsetOfContentType(QByteArrayView contentType);

// The charset the first <meta> tag that names one gives, searched before the
// page's <body> and in its first 1,024 bytes; empty when none does.
QByteArray charsetOfMeta(QByteArrayView page);

// The page's text. It holds no NUL: a page that has NUL characters loses
// them, so that no stored field is cut short or carries one.
QString decode(QByteArrayView body, QByteArrayView contentType);

}  // namespace PageText
