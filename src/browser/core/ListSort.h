#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// The orders of the main list's columns. Each row gets one key per sort
// (computed once, so sorting 100,000 rows parses no text per comparison);
// keys compare as a strict weak order, so any standard stable sort is safe.
//
// Ascending orders:
//  0 Found:      not found first (newest created first, undated last), then
//                found (latest found first, undated last)
//  3 Distance:   "ft" before "mi" and "m" before "km", then by number
//  4 Size:       Micro, Small, Regular, Large, Other, then no size (code 0)
//  5, 6 Ratings: by value
//  1, 2 (other): case-insensitive text
// Ties fall back to the cells' case-insensitive text, then to the rows'
// previous order.
namespace ListSort {

enum Column { Found = 0, Name = 1, GCCode = 2, Distance = 3, Size = 4, Difficulty = 5, Terrain = 6 };

// What a row offers for sorting.
struct RowData {
    bool found = false;
    QDateTime foundDate;  // invalid: none
    QDateTime created;    // invalid: none
    int size = 0;         // container size code
    QString cellText;     // the text of the sort column's cell
};

struct Key {
    int group = 0;        // coarse order (found state, unit)
    double number = 0;    // finer order (date, distance, rating, size)
    // The start of the case-folded text as plain numbers, one byte per
    // character, in text order: most comparisons end here, without reading
    // the text. Characters past U+00FE stop it (both keys then tie here).
    quint64 head[2] = {0, 0};
    QString text;         // case-folded cell text, the last word
};

Key makeKey(int column, const RowData& row);

// -1, 0 or 1.
int compareKeys(const Key& a, const Key& b);

// The row order that a stable sort by these keys gives: the positions of
// keys in sorted order, for the ascending or descending direction.
std::vector<int> sortedOrder(std::vector<Key> keys, bool ascending);

}  // namespace ListSort
