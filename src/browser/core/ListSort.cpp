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

// One byte per character of the (case-folded) text's first 16, in an order
// that agrees with the text's own (UTF-16 code units): a character that
// does not fit in a byte becomes 0xFF and ends the packing, so that two
// texts that reach it at the same place tie and their texts decide.
void packHead(const QString& text, quint64 head[2])
{
    head[0] = head[1] = 0;
    const int n = int(std::min<qsizetype>(text.size(), 16));
    for (int i = 0; i < n; ++i) {
        const char16_t ch = text.at(i).unicode();
        const quint64 byte = ch < 0xFF ? ch : 0xFF;
        head[i / 8] |= byte << (8 * (7 - i % 8));
        if (byte == 0xFF)
            break;
    }
}

// The case-folded text. For ASCII text that is A-Z made a-z, which costs
// far less than the general folding; the list's names are mostly ASCII.
QString foldedText(const QString& text)
{
    bool upper = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80)
            return text.toCaseFolded();
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (!upper)
        return text;
    QString folded = text;
    for (QChar& ch : folded) {
        const char16_t c = ch.unicode();
        if (c >= 'A' && c <= 'Z')
            ch = QChar(char16_t(c + ('a' - 'A')));
    }
    return folded;
}

}  // namespace

Key makeKey(int column, const RowData& row)
{
    Key key;
    key.text = foldedText(row.cellText);
    packHead(key.text, key.head);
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
    for (int i = 0; i < 2; ++i)
        if (a.head[i] != b.head[i])
            return a.head[i] < b.head[i] ? -1 : 1;
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<int> sortedOrder(std::vector<Key> keys, bool ascending)
{
    // The plain parts of the keys move with their rows, so that most
    // comparisons read neighbouring memory; the texts stay where they are
    // and are read only for ties.
    struct Entry {
        int group;
        int row;
        double number;
        quint64 head[2];
    };
    std::vector<Entry> entries(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        entries[i] = {keys[i].group, int(i), keys[i].number, {keys[i].head[0], keys[i].head[1]}};
    auto compare = [&keys](const Entry& x, const Entry& y) {
        if (x.group != y.group)
            return x.group < y.group ? -1 : 1;
        if (x.number < y.number)
            return -1;
        if (y.number < x.number)
            return 1;
        for (int i = 0; i < 2; ++i)
            if (x.head[i] != y.head[i])
                return x.head[i] < y.head[i] ? -1 : 1;
        const int c = keys[size_t(x.row)].text.compare(keys[size_t(y.row)].text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    if (ascending)
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) { return compare(x, y) < 0; });
    else
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) { return compare(x, y) > 0; });
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}

}  // namespace ListSort
