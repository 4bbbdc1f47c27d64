/*
 * The text overloads turn dates, user logs and the optional travel bug into strings that can be
 * compared as plain text. differences() passes each field pair through one lambda, which appends
 * only the pairs that differ. The result is joined with "; ", so equal caches give an empty
 * string.
 */
#pragma once

// Every stored field of two caches, compared: the names of the fields that
// differ, with both values, or an empty text when they are the same. What is
// not stored (selection, distance, map flag, the lookup in flight) is left out.

#include "records/Geocache.h"

#include <QStringList>

namespace CacheCompare {

inline QString text(const QDateTime& t)
{
    // An invalid date prints as (none), so two unset dates compare equal.
    return t.isValid() ? t.toString(Qt::ISODate) : QStringLiteral("(none)");
}

inline QString text(const UserLog& log)
{
    // The parts are joined with | inside braces, so one log compares as a single string; a
    // difference in any part shows the whole log on both sides.
    return QStringLiteral("{%1|%2|%3|%4|%5|%6}")
        .arg(log.name, log.comment, text(log.theDate), QString::number(log.id), log.type,
             QString::number(log.finderid));
}

inline QString text(const std::optional<TravelBug>& bug)
{
    // An absent bug prints as (none); a present one prints as its name, id and reference.
    return bug ? QStringLiteral("{%1|%2|%3}").arg(bug->name, QString::number(bug->id), bug->reference)
               : QStringLiteral("(none)");
}

inline QString differences(const Geocache& a, const Geocache& b)
{
    QStringList out;
    const auto field = [&out](const char* name, const QString& x, const QString& y) {
        // The comparison uses the full values; only the text shown is cut to 200 characters, so
        // long descriptions do not flood the message.
        if (x != y)
            out << QStringLiteral("%1: \"%2\" / \"%3\"").arg(QLatin1String(name), x.left(200), y.left(200));
    };
    // 17 significant digits are enough to tell any two different doubles apart, so a tiny drift in
    // a coordinate shows up instead of rounding away.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    field("name", a.name, b.name);
    field("gccode", a.gccode, b.gccode);
    field("size", QString::number(a.size), QString::number(b.size));
    field("difficulty", number(a.difficulty), number(b.difficulty));
    field("terrain", number(a.terrain), number(b.terrain));
    field("latitude", number(a.latitude), number(b.latitude));
    field("longitude", number(a.longitude), number(b.longitude));
    field("infoLoaded", QString::number(a.infoLoaded), QString::number(b.infoLoaded));
    field("shortdescription", a.shortdescription, b.shortdescription);
    field("hint", a.hint, b.hint);
    field("owner", a.owner, b.owner);
    field("elevation", number(a.elevation), number(b.elevation));
    field("type", a.type, b.type);
    field("longdescription", a.longdescription, b.longdescription);
    field("URL", a.URL, b.URL);
    field("country", a.country, b.country);
    field("state", a.state, b.state);
    field("created", text(a.created), text(b.created));
    // The log counts are compared first, then the logs pair by pair up to the shorter list; extra
    // logs show only through the differing count.
    field("logs", QString::number(a.logs.size()), QString::number(b.logs.size()));
    for (qsizetype i = 0; i < qMin(a.logs.size(), b.logs.size()); ++i)
        field("log", text(a.logs.at(i)), text(b.logs.at(i)));
    field("cacheList", a.cacheList.join(u','), b.cacheList.join(u','));
    field("placedby", a.placedby, b.placedby);
    field("id", QString::number(a.id), QString::number(b.id));
    field("available", QString::number(a.available), QString::number(b.available));
    field("archived", QString::number(a.archived), QString::number(b.archived));
    field("ownerid", QString::number(a.ownerid), QString::number(b.ownerid));
    field("theTravelBug", text(a.theTravelBug), text(b.theTravelBug));
    // found is read through getFound() rather than a field, unlike the rest.
    field("found", QString::number(a.getFound()), QString::number(b.getFound()));
    field("foundDate", text(a.foundDate), text(b.foundDate));
    field("notes", a.notes, b.notes);
    return out.join(QStringLiteral("; "));
}

}  // namespace CacheCompare
