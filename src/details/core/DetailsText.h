#pragma once

#include "records/UserLog.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The texts the details panel and the log window show for a cache.
namespace DetailsText {

// The description handed to the renderer: the short description, "<BR><BR>"
// when both are given, the long description.
QString descriptionHtml(const QString& shortdescription, const QString& longdescription);

// The position label: the position text and, when both state and country are
// given, a second line "state, country".
QString positionLabel(const QString& position, const QString& state, const QString& country);

// "Last Found: " and the date of the first log (in stored order) of the type
// "Found it" (any case), or "Last Found: ?" when there is none.
QString lastFoundText(const QList<UserLog>& logs);

// "Found: " and the found date, or "Found: n/a" without one.
QString foundText(const QDateTime& foundDate);

// "Elevation: " and the elevation as a plain number (no unit).
QString elevationText(double elevation);

// The platform's short date text of a (wall-clock) date as it is held, never
// moved into another zone; empty for no date.
QString shortDate(const QDateTime& date);

// A number in plain decimal form: no exponent, no group separator, no
// trailing zeros, no point for a whole value (2, 1.5, 30.5).
QString numberText(double value);

// The log window's text: per log its type; the finder, " on ", the date and
// ":"; an empty line; the comment; and between two logs an empty line and a
// line of 39 hyphens.
QString logText(const QList<UserLog>& logs);

}  // namespace DetailsText
