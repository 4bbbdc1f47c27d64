#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// The orders of the main list's columns. Each row gets a key per sort,
// made before the sort, so that sorting 100,000 rows parses no text per
// comparison; keys compare as a strict weak order, and a sort keeps the
// previous order of rows whose keys tie.
//
// Ascending orders:
//  0 Found:      not found first (newest created first, undated last), then
//                found (latest found first, undated last)
//  3 Distance:   "ft" before "mi" and "m" before "km", then by number
//  4 Size:       Micro, Small, Regular, Large, Other, then no size (code 0)
//  5, 6 Ratings: by value
//  1, 2 (other): case-insensitive text
// Ties fall back to the cells' case-insensitive text (the case-folded texts
// compared as UTF-16), then to the rows' previous order.
namespace ListSort {

enum Column { Found = 0, Name = 1, GCCode = 2, Distance = 3, Size = 4, Difficulty = 5, Terrain = 6 };

// What a row offers for sorting.
struct RowData {
    bool found = false;
    QDateTime foundDate;  // invalid: none
    QDateTime created;    // invalid: none
    int size = 0;         // container size code
    QString cellText;     // the text of the sort column's cell
    // The same text as UTF-8 bytes that outlive the keys (a listing's row),
    // read in place of cellText when hasBytes: a text of plain ASCII then
    // costs no copy.
    QByteArrayView cellBytes;
    bool hasBytes = false;
};

struct Key {
    double number = 0;    // finer order (date, distance, rating, size)
    // The start of the case-folded text as plain numbers, one byte per
    // character, in text order: most comparisons end here, without reading
    // the text. Characters past U+00FE stop it (both keys then tie here).
    quint64 head[2] = {0, 0};
    // The whole text, read where the rest ties: ASCII bytes, A-Z folded as
    // they are read, or a case-folded UTF-16 text that the keys hold.
    const void* text = nullptr;
    int row = 0;               // position among the keys: the last word
    quint32 textSize : 30;     // (a cell holds less than a gigabyte)
    quint32 group : 1;         // coarse order (found state, unit)
    quint32 wide : 1;
    Key() : textSize(0), group(0), wide(0) {}
};

// The keys of one sort, one per row in the order added, with the texts
// they hold.
class Keys {
public:
    void reserve(size_t rows) { m_keys.reserve(rows); }
    void clear();
    void add(int column, const RowData& row);
    size_t size() const { return m_keys.size(); }
    const Key& operator[](size_t i) const { return m_keys[i]; }
    // -1, 0 or 1 by the column's order, without the rows' positions.
    int compare(size_t a, size_t b) const;

    // The row order that a stable sort by these keys gives: the positions of
    // keys in sorted order, for the ascending or descending direction. The
    // keys are used up.
    std::vector<int> sortedOrder(bool ascending);

private:
    std::vector<Key> m_keys;
    // The folded texts that are not bytes of a row (few, in a listing read
    // from the library); their data stays put as the vector grows.
    std::vector<QString> m_texts;
};

// -1, 0 or 1, without the rows' positions.
int compareKeys(const Key& a, const Key& b);

// The keys of the given rows (positions among all rows), added in order.
using KeysOf = std::function<void(const std::vector<int>& rows, Keys& keys)>;

// The order of rows 0 to count - 1 by their keys for the column, as
// Keys::sortedOrder gives it. For the text orders it holds a summary of
// eight bytes per row and the whole keys of only the rows whose summaries
// tie (the keys of a long list at once would raise its peak memory).
std::vector<int> sortedOrder(int count, int column, bool ascending, const KeysOf& keysOf);

}  // namespace ListSort
