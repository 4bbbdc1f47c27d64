#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

// The element and attribute search of XML_Methods::GetTag and GetEntireTag,
// on the prepared bytes of an import file instead of a string: the same
// rules (a start tag found by its beginning, case-insensitive, the end tag
// exactly, an attribute searched unbounded after the start tag), the same
// positions (counting from 1, 0 for none), so a reader written against the
// text helpers reads the same values. Tag and attribute names are ASCII.
// One difference: an element whose start tag closes itself ("<x/>") is an
// empty element here, where the text helpers would run on to the end tag of
// a later element of that name.
namespace TagScan {

// A range of bytes of the prepared text; never owns them.
struct Bytes {
    const char* data = nullptr;
    qsizetype size = 0;

    Bytes() = default;
    Bytes(const char* d, qsizetype n) : data(d), size(n) {}
    explicit Bytes(const QByteArray& a) : data(a.constData()), size(a.size()) {}

    bool isEmpty() const { return size <= 0; }
    // The characters from start to end, 1-based and inclusive.
    Bytes span(qsizetype start, qsizetype end) const
    {
        return Bytes(data + start - 1, end - start + 1);
    }
    QString toString() const;  // ImportText::decode
};

// Position (1-based) of the first occurrence of needle at or after from,
// compared without regard to case (ASCII letters); 0 when there is none.
qsizetype find(Bytes s, qsizetype from, const char* needle, qsizetype needleSize);

// GetTag with a position: attribute empty gives the text of the next element
// whose start tag begins with "<" + tag; otherwise the value of attribute.
// pos moves to the last byte of what was found, or becomes 0.
Bytes getTag(qsizetype& pos, Bytes source, const char* tag, const char* attribute = "");

// GetEntireTag: the next whole element "<tag ... </tag>".
Bytes getEntireTag(qsizetype& pos, Bytes source, const char* tag);

// The text or attribute from position 1, as a repaired string (the three
// argument GetTag).
QString text(Bytes source, const char* tag);
QString attribute(Bytes source, const char* tag, const char* attribute);

// The first start tags of a fixed set of element names in one waypoint,
// found in one pass over it: looking a field up then costs no search from
// the waypoint's start. Gives exactly what text() and attribute() give.
// The names are given in lower case.
// The pass stops once only kLeftToSearch names are still missing: those are
// searched for one by one from where it stopped, and only when asked for. A
// waypoint without one of them (a GPX 1.0 file has no "<link") would
// otherwise have every tag of its long description and logs looked at.
template <std::size_t N>
class FirstTags {
public:
    FirstTags(Bytes content, const std::array<const char*, N>& tags, int leftToSearch = kLeftToSearch);

    // The text of element tags[i], as text(content, tags[i]).
    QString text(std::size_t i) const;
    Bytes textBytes(std::size_t i) const;
    // attribute of element tags[i], as attribute(content, tags[i], attr).
    QString attribute(std::size_t i, const char* attr) const;
    Bytes attributeBytes(std::size_t i, const char* attr) const;
    // Whether a start tag "<tags[i] " (name and a blank) stands in the content.
    bool hasStartTag(std::size_t i) const { return openBlank(i) != 0; }

    // A short element whose names stand close together (a log) is better
    // passed over whole: it is given 0.
    static constexpr int kLeftToSearch = 2;

private:
    // The first "<tag" (1-based), 0 none.
    qsizetype open(std::size_t i) const;
    // The first "<tag " (1-based), 0 none: searched from the first "<tag",
    // for the few elements whose attributes are read.
    qsizetype openBlank(std::size_t i) const;

    Bytes m_content;
    std::array<const char*, N> m_tags;
    std::array<qsizetype, N> m_lengths{};
    mutable std::array<qsizetype, N> m_open{};  // first "<tag" (1-based), 0 none
    mutable quint64 m_known = 0;                 // tags whose m_open is settled
    qsizetype m_passEnd = 1;                     // no missing tag starts before it
};

// The first "<" in [p, end) that begins a start tag or anything else but an
// end tag (one not followed by "/"), or nullptr.
const char* nextOpening(const char* p, const char* end);

// The text of an element whose start tag is at a (1-based), as getTag gives
// it from there. Here and below tagSize is the length of tag where the
// caller knows it, else -1.
Bytes textFrom(Bytes s, qsizetype a, const char* tag, qsizetype& pos, qsizetype tagSize = -1);
// The attribute search of getTag with the start tag "<tag " at a (0: none).
Bytes attributeFrom(Bytes s, qsizetype a, qsizetype pos, const char* tag, const char* attribute,
                    qsizetype& newPos, qsizetype tagSize = -1);

template <std::size_t N>
FirstTags<N>::FirstTags(Bytes content, const std::array<const char*, N>& tags, int leftToSearch)
    : m_content(content), m_tags(tags)
{
    static_assert(N <= 64, "one bit per tag");
    std::array<qsizetype, N>& lengths = m_lengths;
    // Tags by the low five bits of their first letter, which an upper-case
    // letter shares with its lower case; a small table, as a log builds one
    // for a handful of names.
    std::array<quint64, 32> byFirst{};
    bool slashFirst = false;
    for (std::size_t i = 0; i < N; ++i) {
        lengths[i] = qsizetype(std::char_traits<char>::length(tags[i]));
        byFirst[uchar(tags[i][0]) & 31] |= quint64(1) << i;
        slashFirst = slashFirst || tags[i][0] == '/';
    }
    quint64 done = 0;  // tags whose "<tag" has been found
    const quint64 all = N == 64 ? ~quint64(0) : (quint64(1) << N) - 1;
    const char* const begin = content.data;
    const char* const end = begin + content.size;
    const char* p = begin;
    // No name begins with "/": the end tags, half of the markup, are passed over.
    const bool endTagsPassed = !slashFirst;
    int missing = int(N);
    while (missing > leftToSearch && p < end) {
        p = endTagsPassed ? nextOpening(p, end) : static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        if (!p || p + 1 >= end) {
            p = end;
            break;
        }
        const char* name = p + 1;
        quint64 candidates = byFirst[uchar(*name) & 31] & ~done;
        const qsizetype left = end - name;
        while (candidates) {
            const auto i = std::size_t(__builtin_ctzll(candidates));
            candidates &= candidates - 1;
            const qsizetype n = lengths[i];
            if (left < n)
                continue;
            // The last two letters first: the names share long beginnings
            // ("groundspeak:"), and some their last letter too.
            char lastLetter = name[n - 1];
            if (lastLetter >= 'A' && lastLetter <= 'Z')
                lastLetter = char(lastLetter + ('a' - 'A'));
            if (lastLetter != tags[i][n - 1])
                continue;
            if (n >= 2) {
                char before = name[n - 2];
                if (before >= 'A' && before <= 'Z')
                    before = char(before + ('a' - 'A'));
                if (before != tags[i][n - 2])
                    continue;
            }
            // Mostly written as given: one plain compare settles those.
            bool same = memcmp(name, tags[i], size_t(n)) == 0;
            for (qsizetype k = 0; !same && k < n; ++k) {
                char c = name[k];
                if (c >= 'A' && c <= 'Z')
                    c = char(c + ('a' - 'A'));
                if (c != tags[i][k])
                    break;
                same = k == n - 1;
            }
            if (!same)
                continue;
            m_open[i] = (p - begin) + 1;
            done |= quint64(1) << i;
            --missing;
        }
        ++p;
    }
    m_known = p >= end ? all : done;
    m_passEnd = (p - begin) + 1;
}

template <std::size_t N>
qsizetype FirstTags<N>::open(std::size_t i) const
{
    const quint64 bit = quint64(1) << i;
    if (!(m_known & bit)) {
        char needle[130];
        const qsizetype n = m_lengths[i];
        if (n + 1 < qsizetype(sizeof needle)) {
            needle[0] = '<';
            memcpy(needle + 1, m_tags[i], size_t(n));
            m_open[i] = find(m_content, m_passEnd, needle, n + 1);
        }
        m_known |= bit;
    }
    return m_open[i];
}

template <std::size_t N>
Bytes FirstTags<N>::textBytes(std::size_t i) const
{
    const qsizetype at = open(i);
    if (!at)
        return Bytes();
    qsizetype pos = 0;
    return textFrom(m_content, at, m_tags[i], pos, m_lengths[i]);
}

template <std::size_t N>
QString FirstTags<N>::text(std::size_t i) const
{
    return textBytes(i).toString();
}

template <std::size_t N>
qsizetype FirstTags<N>::openBlank(std::size_t i) const
{
    const qsizetype at = open(i);
    if (!at)
        return 0;
    const qsizetype n = m_lengths[i];
    const qsizetype after = at + n;  // 0-based index of the byte after the name
    if (after < m_content.size && m_content.data[after] == ' ')
        return at;
    char openAndBlank[130];
    if (n + 2 >= qsizetype(sizeof openAndBlank))
        return 0;
    openAndBlank[0] = '<';
    memcpy(openAndBlank + 1, m_tags[i], size_t(n));
    openAndBlank[n + 1] = ' ';
    return find(m_content, at + 1, openAndBlank, n + 2);
}

template <std::size_t N>
Bytes FirstTags<N>::attributeBytes(std::size_t i, const char* attr) const
{
    qsizetype newPos = 0;
    return attributeFrom(m_content, openBlank(i), 1, m_tags[i], attr, newPos, m_lengths[i]);
}

template <std::size_t N>
QString FirstTags<N>::attribute(std::size_t i, const char* attr) const
{
    return attributeBytes(i, attr).toString();
}

}  // namespace TagScan
