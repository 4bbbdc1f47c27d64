#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The main list's query: the search text, the sidebar list and the filters
// turned into one select on table geocaches. Everything the user typed or
// chose is a bound parameter; the SQL text holds only our own words.
namespace ListQuery {

// What the query reads from the window and the settings.
struct Input {
    QString searchText;          // SearchField
    int listRow = -1;            // selected row of the sidebar; > 0 filters
    QString listId;              // that row's hidden id ("0" Last Import)
    int foundIndex = 0;          // foundPopup: 0 All ... 6 Mystery Cache
    int distanceIndex = 0;       // distancePopup: 0 All
    QString distanceItem;        // its selected item's text ("10 miles")
    int directionIndex = 0;      // directionPopup: 0 All, 1 N ... 8 NW
    QString locationText;        // currentLocationField (position text)
    int measurementSystem = 1;   // 1 U.S., anything else metric here
    int showLimit = 0;           // <= 0 no limit
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The columns a listed cache is made of, rowid first: what the list shows,
// sorts and filters by (name, code, type, found flag, position, size,
// ratings, travel bug) and the list memberships that its commands change.
// Every other field (owner, place, descriptions, hint, address, logs, dates)
// is read when the cache is shown, written or exported
// (Geocache::loadDetails), so that a list of 100,000 rows reads and keeps
// no more than it needs. The main list's own listing (CacheListing::Listing)
// reads fewer still: not the travel bug, which comes with the details.
extern const QString columns;

// The select for input, of the columns above (or of the columns selected).
Statement build(const Input& input);
Statement build(const Input& input, const QString& selected);

// The words of a search text: pairs of blanks made one (once), trimmed, split
// at blanks; empty fields stay in the list.
QStringList searchFields(const QString& searchText);

// The items of the distance pop-up for a unit: "All", "1 mile" (or "1 km"),
// then 2, 5, 10, 20, 30, 40, 60, 100 and 300 miles (or km).
QStringList distancePopupItems(int measurementSystem);

// The distance D of a pop-up item: its first blank-separated word's value.
double distanceOfItem(const QString& item);

// Length of one degree of latitude: 69.047 miles, or 111.12 km.
double degreeLength(int measurementSystem);

}  // namespace ListQuery
