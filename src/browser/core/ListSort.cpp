#include "browser/core/ListSort.h"

#include "browser/core/LeadingNumber.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <numeric>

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

inline char16_t foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : char16_t(static_cast<unsigned char>(c));
}

// A-Z made a-z in eight ASCII bytes at once.
inline quint64 foldedAscii8(quint64 x)
{
    const quint64 high = 0x8080808080808080ull;
    const quint64 atLeastA = x + 0x3F3F3F3F3F3F3F3Full;  // 0x80 + byte - 'A'
    const quint64 pastZ = x + 0x2525252525252525ull;     // 0x80 + byte - 'Z' - 1
    return x | ((atLeastA & ~pastZ & high) >> 2);
}

// The same for ASCII bytes, folded as they are packed: eight at a time,
// the first in the highest byte.
void packHead(QByteArrayView ascii, quint64 head[2])
{
    unsigned char start[16] = {};
    if (!ascii.isEmpty())
        std::memcpy(start, ascii.data(), size_t(std::min<qsizetype>(ascii.size(), 16)));
    for (int i = 0; i < 2; ++i) {
        quint64 x;
        std::memcpy(&x, start + 8 * i, 8);
        head[i] = qFromBigEndian(foldedAscii8(x));
    }
}

quint32 textSize(qsizetype size) { return quint32(std::min<qsizetype>(size, (1 << 30) - 1)); }

bool isAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    quint64 any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        any |= x;
    }
    for (; n > 0; ++p, --n)
        any |= static_cast<unsigned char>(*p);
    return !(any & 0x8080808080808080ull);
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

inline char16_t unitAt(const char* text, int i) { return foldedAscii(text[i]); }
inline char16_t unitAt(const char16_t* text, int i) { return text[i]; }

// Where two texts whose heads tie can first differ: the heads hold the
// same first characters, up to a stop (0xFF) that only wide texts have.
int differFrom(const Key& a, const Key& b)
{
    int from = 16;
    if (a.wide || b.wide) {
        for (int i = 0; i < 16; ++i)
            if (((a.head[i / 8] >> (8 * (7 - i % 8))) & 0xFF) == 0xFF) {
                from = i;
                break;
            }
    }
    return std::min({from, int(a.textSize), int(b.textSize)});
}

template <class A, class B>
int compareFrom(const A* a, int aSize, const B* b, int bSize, int from)
{
    for (int i = from; i < std::min(aSize, bSize); ++i) {
        const char16_t x = unitAt(a, i);
        const char16_t y = unitAt(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
}

// The texts of two keys whose heads tie.
Q_NEVER_INLINE int compareTexts(const Key& a, const Key& b)
{
    const int from = differFrom(a, b);
    const auto* aBytes = static_cast<const char*>(a.text);
    const auto* bBytes = static_cast<const char*>(b.text);
    const auto* aWide = static_cast<const char16_t*>(a.text);
    const auto* bWide = static_cast<const char16_t*>(b.text);
    const int aSize = int(a.textSize);
    const int bSize = int(b.textSize);
    if (a.wide)
        return b.wide ? compareFrom(aWide, aSize, bWide, bSize, from) : compareFrom(aWide, aSize, bBytes, bSize, from);
    if (b.wide)
        return compareFrom(aBytes, aSize, bWide, bSize, from);
    // Both ASCII: up to eight bytes of each at a time, folded.
    for (int i = from; i < std::min(aSize, bSize);) {
        const int n = std::min({8, aSize - i, bSize - i});
        quint64 x = 0;
        quint64 y = 0;
        std::memcpy(&x, aBytes + i, size_t(n));
        std::memcpy(&y, bBytes + i, size_t(n));
        x = qFromBigEndian(foldedAscii8(x));
        y = qFromBigEndian(foldedAscii8(y));
        if (x != y)
            return x < y ? -1 : 1;
        i += n;
    }
    return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
}

inline int compareInline(const Key& a, const Key& b)
{
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    if (a.number < b.number)
        return -1;
    if (b.number < a.number)
        return 1;
    if (a.head[0] != b.head[0])
        return a.head[0] < b.head[0] ? -1 : 1;
    if (a.head[1] != b.head[1])
        return a.head[1] < b.head[1] ? -1 : 1;
    return compareTexts(a, b);
}

}  // namespace

void Keys::add(int column, const RowData& row)
{
    Key key;
    key.row = int(m_keys.size());
    if (row.hasBytes && isAscii(row.cellBytes)) {
        key.text = row.cellBytes.data();
        key.textSize = textSize(row.cellBytes.size());
        packHead(row.cellBytes, key.head);
    } else {
        const QString folded = foldedText(row.hasBytes ? QString::fromUtf8(row.cellBytes) : row.cellText);
        packHead(folded, key.head);
        if (!folded.isEmpty()) {
            m_texts.push_back(folded);
            key.text = reinterpret_cast<const char16_t*>(m_texts.back().constData());
            key.textSize = textSize(folded.size());
            key.wide = 1;
        }
    }
    // The orders that read a number from the text.
    auto text = [&row] { return row.hasBytes ? QString::fromUtf8(row.cellBytes) : row.cellText; };
    switch (column) {
    case Found:
        key.group = row.found ? 1u : 0u;
        key.number = newestFirst(row.found ? row.foundDate : row.created);
        break;
    case Distance: {
        const QStringList words = text().split(QLatin1Char(' '));
        const QString unit = words.value(1);
        const bool large = unit.compare(QLatin1String("mi"), Qt::CaseInsensitive) == 0
            || unit.compare(QLatin1String("km"), Qt::CaseInsensitive) == 0;
        key.group = large ? 1u : 0u;
        key.number = browser::leadingNumber(words.value(0));
        break;
    }
    case Size:
        key.number = row.size == 0 ? 7 : row.size;
        break;
    case Difficulty:
    case Terrain:
        key.number = browser::firstWordNumber(text());
        break;
    default:
        break;
    }
    // A number that is none sorts last: the order stays total.
    if (std::isnan(key.number))
        key.number = kLast;
    m_keys.push_back(key);
}

int compareKeys(const Key& a, const Key& b) { return compareInline(a, b); }

void Keys::clear()
{
    m_keys.clear();
    m_texts.clear();
}

int Keys::compare(size_t a, size_t b) const { return compareKeys(m_keys[a], m_keys[b]); }

std::vector<int> Keys::sortedOrder(bool ascending)
{
    // Rows that tie keep their previous order through their positions, so
    // an unstable sort in place gives the stable order without the buffer
    // of a stable sort.
    if (ascending)
        std::sort(m_keys.begin(), m_keys.end(), [](const Key& x, const Key& y) {
            const int c = compareInline(x, y);
            return c < 0 || (c == 0 && x.row < y.row);
        });
    else
        std::sort(m_keys.begin(), m_keys.end(), [](const Key& x, const Key& y) {
            const int c = compareInline(x, y);
            return c > 0 || (c == 0 && x.row < y.row);
        });
    std::vector<int> order(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i)
        order[i] = m_keys[i].row;
    std::vector<Key>().swap(m_keys);
    std::vector<QString>().swap(m_texts);
    return order;
}

namespace {

// A number that orders the keys of a text order as compareKeys does, or
// ties them: the text's first eight characters.
quint64 summary(const Key& key) { return key.head[0]; }

}  // namespace

std::vector<int> sortedOrder(int count, int column, bool ascending, const KeysOf& keysOf)
{
    // The numbers of the other orders take a handful of values (sizes,
    // ratings, undated rows): nearly every row would tie on its summary
    // and have its key made twice. Those keys are made at once.
    if (column != Name && column != GCCode) {
        std::vector<int> rows(size_t(std::max(count, 0)));
        std::iota(rows.begin(), rows.end(), 0);
        Keys keys;
        keysOf(rows, keys);
        std::vector<int>().swap(rows);
        return keys.sortedOrder(ascending);
    }
    std::vector<int> order(size_t(std::max(count, 0)));
    std::vector<quint64> summaries(order.size());
    {
        const int chunk = 4096;
        std::vector<int> rows;
        Keys keys;
        for (int first = 0; first < count; first += chunk) {
            rows.resize(size_t(std::min(chunk, count - first)));
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i] = first + int(i);
            keys.clear();
            keysOf(rows, keys);
            for (size_t i = 0; i < rows.size(); ++i)
                summaries[size_t(rows[i])] = summary(keys[i]);
        }
    }
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (ascending)
        std::sort(order.begin(), order.end(), [&summaries](int x, int y) {
            const quint64 a = summaries[size_t(x)];
            const quint64 b = summaries[size_t(y)];
            return a < b || (a == b && x < y);
        });
    else
        std::sort(order.begin(), order.end(), [&summaries](int x, int y) {
            const quint64 a = summaries[size_t(x)];
            const quint64 b = summaries[size_t(y)];
            return a > b || (a == b && x < y);
        });

    // Rows whose summaries tie, in their previous order: by their keys.
    std::vector<int> run;
    Keys keys;
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && summaries[size_t(order[end])] == summaries[size_t(order[start])])
            ++end;
        if (end - start > 1) {
            run.assign(order.begin() + qsizetype(start), order.begin() + qsizetype(end));
            keys.clear();
            keysOf(run, keys);
            const std::vector<int> within = keys.sortedOrder(ascending);
            for (size_t i = 0; i < within.size(); ++i)
                order[start + i] = run[size_t(within[i])];
        }
        start = end;
    }
    return order;
}

}  // namespace ListSort
