/*
 * Turns the window's search text, sidebar list and filters into one SELECT on geocaches with its
 * parameters, and supplies the distance pop-up's items and values. build appends its clauses in a
 * fixed order: search, list, found or type, distance box, direction, limit. Each parameter is
 * pushed as its placeholder is written, so the parameters line up with the ? marks only while the
 * two are added together.
 */
#include "browser/core/ListQuery.h"

#include "browser/core/CacheListMembership.h"
#include "browser/core/LeadingNumber.h"
#include "browser/core/PositionText.h"
#include "records/Global_variables.h"

namespace ListQuery {

namespace {

// The coordinate as the query has always compared it: cut to 6 decimals.
double queryCoordinate(double value)
{
    return Global_variables::numberToString(value, 6).toDouble();
}

}  // namespace

QStringList searchFields(const QString& searchText)
{
    QString text = searchText;
    // QString::replace changes every non-overlapping pair once, so three blanks become two: "a
    // b" gives "a  b", which splits into "a", "" and "b".
    text.replace(QLatin1String("  "), QLatin1String(" "));
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '));
}

double degreeLength(int measurementSystem)
{
    return measurementSystem == 1 ? 69.047 : 111.12;
}

const QString columns = QStringLiteral(
    "rowid, gccode, name, type, cachelist, found, latitude, longitude, size, difficulty, terrain, "
    "travelbugid, travelbugref, travelbugname");

Statement build(const Input& in) { return build(in, columns); }

Statement build(const Input& in, const QString& selected)
{
    Statement st;
    // WHERE is always followed by the search clause, so every later filter can begin with " AND".
    QString sql = QStringLiteral("SELECT ") + selected + QStringLiteral(" FROM geocaches WHERE ");

    // Search clause, always present.
    const QStringList words = searchFields(in.searchText);
    if (words.isEmpty()) {
        // With no words, this pattern matches every row whose name is not NULL.
        sql += QStringLiteral("name LIKE '%'");
    } else if (words.size() == 1) {
        const QString& w = words.first();
        sql += QStringLiteral("(name LIKE ? OR gccode LIKE ? OR state LIKE ? OR country LIKE ? "
                              "OR owner LIKE ?)");
        // Five parameters for the five placeholders, in their order: the word anywhere in name or
        // gccode, and at the start of state, country or owner.
        st.params << QString(QLatin1Char('%') + w + QLatin1Char('%'))
                  << QString(QLatin1Char('%') + w + QLatin1Char('%'))
                  << QString(w + QLatin1Char('%')) << QString(w + QLatin1Char('%'))
                  << QString(w + QLatin1Char('%'));
    } else {
        QStringList parts;
        for (const QString& w : words) {
            // With several words, each one must occur somewhere in the name, joined by AND; the
            // empty fields that searchFields keeps are skipped here.
            if (w.isEmpty())
                continue;
            parts << QStringLiteral("name LIKE ?");
            st.params << QString(QLatin1Char('%') + w + QLatin1Char('%'));
        }
        sql += parts.join(QStringLiteral(" AND "));
    }

    // Sidebar list.
    if (in.listRow > 0) {
        // Row 0 and no selection (-1) do not filter; the pattern comes from the list's id.
        sql += QStringLiteral(" AND cachelist LIKE ?");
        st.params << CacheListMembership::membershipPattern(in.listId);
    }

    // Found, travel bug or type.
    switch (in.foundIndex) {
    case 1: sql += QStringLiteral(" AND NOT found"); break;
    case 2: sql += QStringLiteral(" AND found"); break;
    case 3: sql += QStringLiteral(" AND NOT travelbugid=0"); break;
    case 4:
        // The type text holds no wildcard, so the whole type must match.
        sql += QStringLiteral(" AND type LIKE ?");
        st.params << QStringLiteral("Traditional Cache");
        break;
    case 5:
        sql += QStringLiteral(" AND type LIKE ?");
        st.params << QStringLiteral("Multi-Cache");
        break;
    case 6:
        sql += QStringLiteral(" AND type LIKE ?");
        st.params << QStringLiteral("Mystery Cache");
        break;
    default: break;
    }

    const bool needLocation = in.distanceIndex > 0 || in.directionIndex > 0;
    double lat = 0;
    double lon = 0;
    if (needLocation) {
        lat = queryCoordinate(PositionText::convertMinutesDisplaytoDecimal(in.locationText, 1));
        lon = queryCoordinate(PositionText::convertMinutesDisplaytoDecimal(in.locationText, 2));
    }

    // Distance: a box of half-width D around the current location; the
    // list filling drops the corners. Longitudes are compared on the circle
    // (the shorter way round), so the box reaches across the 180th meridian.
    if (in.distanceIndex > 0) {
        const QString f = in.measurementSystem == 1 ? QStringLiteral("69.047")
                                                    : QStringLiteral("111.12");
        const double d = distanceOfItem(in.distanceItem);
        // For U.S. units and "10 miles", a cache passes when |latitude - lat| * 69.047 <= 10
        // (about 0.145 degrees) and its shorter longitude gap, times the cosine of its rounded
        // |latitude|, passes the same test. With lon at 179.9 and a cache at -179.9 the gap is
        // min(359.8, 0.2) = 0.2 degrees.
        sql += QStringLiteral(" AND ABS(latitude - ?)*") + f + QStringLiteral(" <= ?")
            + QStringLiteral(" AND MIN(ABS(longitude - ?), 360 - ABS(longitude - ?)) *") + f
            + QStringLiteral("*(SELECT value FROM cosine WHERE degrees=ROUND(abs(latitude))) <=?");
        // One parameter per placeholder, in order: lat, d, lon, lon, d.
        st.params << lat << d << lon << lon << d;
    }

    // Direction, including the current location's own latitude and longitude.
    switch (in.directionIndex) {
    // Directions 1, 2 and 8 keep caches at or north of the location, and 4, 5 and 6 keep those at
    // or south. Directions 3 and 7 add no latitude clause, and 1 and 5 add no longitude clause
    // below.
    case 1: case 2: case 8:
        sql += QStringLiteral(" AND latitude - ? >= 0");
        st.params << lat;
        break;
    case 4: case 5: case 6:
        sql += QStringLiteral(" AND latitude - ? <= 0");
        st.params << lat;
        break;
    default: break;
    }
    switch (in.directionIndex) {
    case 6: case 7: case 8:
        // Longitudes are compared directly here, not on the circle as in the distance box.
        sql += QStringLiteral(" AND longitude - ? <= 0");
        st.params << lon;
        break;
    case 2: case 3: case 4:
        sql += QStringLiteral(" AND longitude - ? >= 0");
        st.params << lon;
        break;
    default: break;
    }

    // The limit is bound like any other value. The select has no ORDER BY, so which rows it keeps
    // is up to the engine.
    if (in.showLimit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        st.params << in.showLimit;
    }
    st.sql = sql;
    return st;
}

QStringList distancePopupItems(int measurementSystem)
{
    const bool us = measurementSystem == 1;
    QStringList items;
    items << QStringLiteral("All");
    items << (us ? QStringLiteral("1 mile") : QStringLiteral("1 km"));
    for (int d : {2, 5, 10, 20, 30, 40, 60, 100, 300})
        items << QString::number(d) + (us ? QStringLiteral(" miles") : QStringLiteral(" km"));
    return items;
}

double distanceOfItem(const QString& item)
{
    // "10 miles" gives 10.
    return browser::firstWordNumber(item);
}

}  // namespace ListQuery
