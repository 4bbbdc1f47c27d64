#include "platform/Base64Lines.h"

#include <cstring>

namespace Base64Lines {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value, in the output's character type.
template <typename Char>
struct PairTable {
    PairTable()
    {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = Char(kAlphabet[v >> 6]);
            pairs[v][1] = Char(kAlphabet[v & 63]);
        }
    }
    Char pairs[4096][2];
};

qsizetype encodedSize(qsizetype n)
{
    const qsizetype flat = (n + 2) / 3 * 4;
    const qsizetype breaks = flat > 76 ? (flat - 1) / 76 : 0;
    return flat + 2 * breaks;
}

// Writes the lines of bytes to o, which has room for encodedSize() characters.
template <typename Char>
void encodeInto(QByteArrayView bytes, Char* o)
{
    static const PairTable<Char> table;
    const auto* pairs = table.pairs;
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    int column = 0;
    auto put = [&](char c) {
        if (column == 76) {
            *o++ = Char('\r');
            *o++ = Char('\n');
            column = 0;
        }
        *o++ = Char(c);
        ++column;
    };
    // Whole lines of 19 groups of four, then the groups left.
    constexpr qsizetype lineBytes = 57;
    qsizetype i = 0;
    for (; i + lineBytes <= n; i += lineBytes) {
        if (i > 0) {
            *o++ = Char('\r');
            *o++ = Char('\n');
        }
        // Two characters per table look-up, for 12 bits each.
        for (qsizetype k = i; k < i + lineBytes; k += 3) {
            const quint32 v = (quint32(p[k]) << 16) | (quint32(p[k + 1]) << 8) | p[k + 2];
            std::memcpy(o, pairs[v >> 12], 2 * sizeof(Char));
            std::memcpy(o + 2, pairs[v & 0xFFF], 2 * sizeof(Char));
            o += 4;
        }
        column = 76;
    }
    for (; i + 3 <= n; i += 3) {
        const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8) | p[i + 2];
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    if (n - i == 1) {
        const quint32 v = quint32(p[i]) << 16;
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put('=');
        put('=');
    } else if (n - i == 2) {
        const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8);
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put('=');
    }
}

}  // namespace

QString encode(QByteArrayView bytes)
{
    QString out(encodedSize(bytes.size()), Qt::Uninitialized);
    encodeInto(bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QByteArray encodeBytes(QByteArrayView bytes)
{
    QByteArray out(encodedSize(bytes.size()), Qt::Uninitialized);
    encodeInto(bytes, out.data());
    return out;
}

}  // namespace Base64Lines
