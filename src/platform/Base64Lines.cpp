#include "platform/Base64Lines.h"

#include <cstring>

namespace Base64Lines {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value.
using Pair = char16_t[2];
struct PairTable {
    PairTable()
    {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = char16_t(kAlphabet[v >> 6]);
            pairs[v][1] = char16_t(kAlphabet[v & 63]);
        }
    }
    Pair pairs[4096];
};

}  // namespace

QString encode(QByteArrayView bytes)
{
    static const PairTable table;
    const Pair* pairs = table.pairs;
    const qsizetype n = bytes.size();
    const qsizetype flat = (n + 2) / 3 * 4;
    const qsizetype breaks = flat > 76 ? (flat - 1) / 76 : 0;
    QString out(flat + 2 * breaks, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    int column = 0;
    auto put = [&](char c) {
        if (column == 76) {
            *o++ = u'\r';
            *o++ = u'\n';
            column = 0;
        }
        *o++ = char16_t(c);
        ++column;
    };
    // Whole lines of 19 groups of four, then the groups left.
    constexpr qsizetype lineBytes = 57;
    qsizetype i = 0;
    for (; i + lineBytes <= n; i += lineBytes) {
        if (i > 0) {
            *o++ = u'\r';
            *o++ = u'\n';
        }
        // Two characters per table look-up, for 12 bits each.
        for (qsizetype k = i; k < i + lineBytes; k += 3) {
            const quint32 v = (quint32(p[k]) << 16) | (quint32(p[k + 1]) << 8) | p[k + 2];
            std::memcpy(o, pairs[v >> 12], sizeof(Pair));
            std::memcpy(o + 2, pairs[v & 0xFFF], sizeof(Pair));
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
    return out;
}

}  // namespace Base64Lines
