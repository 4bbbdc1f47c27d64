#include "browser/core/ListSort.h"

#include "browser/core/LeadingNumber.h"

#include <algorithm>
#include <limits>

namespace ListSort {

namespace {

const double kLast = std::numeric_limits<double>::infinity();

// Later dates first; no date last. Two undated rows tie (and then keep
// their order) so that the comparison stays a proper order.
double newestFirst(const QDateTime& date)
{
    if (!date.isValid())
        return kLast;
    return -static_cast<double>(date.toMSecsSinceEpoch());
}

}  // namespace

Key makeKey(int column, const RowData& row)
{
    Key key;
    key.text = row.cellText.toCaseFolded();
    switch (column) {
    case Found:
        key.group = row.found ? 1 : 0;
        key.number = newestFirst(row.found ? row.foundDate : row.created);
        break;
    case Distance: {
        const QStringList words = row.cellText.split(QLatin1Char(' '));
        const QString unit = words.value(1);
        const bool large = unit.compare(QLatin1String("mi"), Qt::CaseInsensitive) == 0
            || unit.compare(QLatin1String("km"), Qt::CaseInsensitive) == 0;
        key.group = large ? 1 : 0;
        key.number = browser::leadingNumber(words.value(0));
        break;
    }
    case Size:
        key.number = row.size == 0 ? 7 : row.size;
        break;
    case Difficulty:
    case Terrain:
        key.number = browser::firstWordNumber(row.cellText);
        break;
    default:
        break;
    }
    return key;
}

int compareKeys(const Key& a, const Key& b)
{
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    if (a.number < b.number)
        return -1;
    if (b.number < a.number)
        return 1;
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<int> sortedOrder(std::vector<Key> keys, bool ascending)
{
    // The keys move with their rows, so that comparisons read neighbouring
    // memory rather than jumping through indexes.
    struct Entry {
        Key key;
        int row;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        entries.push_back({std::move(keys[i]), int(i)});
    if (ascending) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& x, const Entry& y) { return compareKeys(x.key, y.key) < 0; });
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& x, const Entry& y) { return compareKeys(x.key, y.key) > 0; });
    }
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}

}  // namespace ListSort
