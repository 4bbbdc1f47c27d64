#pragma once

#include "import/core/TagScan.h"

#include <QString>

class Geocache;

// The LOC waypoint reading: every "waypoint" element of the prepared text is
// a cache with a code (the "id" of its "name"), a name text holding the
// cache's name and its owner in a CDATA section, and a position ("coord").
namespace LocReader {

struct Waypoint {
    TagScan::Bytes content;  // between the start tag's ">" and "</waypoint>"
};

class Scanner {
public:
    using WaypointType = Waypoint;
    explicit Scanner(TagScan::Bytes text) : m_text(text) {}
    bool next(Waypoint& wp);
    qsizetype position() const { return m_pos; }
    qsizetype length() const { return m_text.size; }

private:
    TagScan::Bytes m_text;
    qsizetype m_pos = 1;
};

// The code as the file gives it (the "id" attribute of "name").
QString code(const Waypoint& wp);

// The name text: what follows "[CDATA[" in the text of "name", up to a
// second marker if there is one, cut where the CDATA section closes ("]]>"),
// then cleaned as the whole file is (entities decoded, blanks squeezed).
// "" when there is no marker.
QString nameText(const Waypoint& wp);
QString nameTextOf(const QString& nameElementText);

// The name and the owner of a name text: split at its last "by" (in any
// case) that stands as a word, with a blank or the text's end on each side;
// both trimmed. Without such a "by" the whole text is the name and the owner
// is "".
struct NameAndOwner {
    QString name;
    QString owner;
    bool hasBy = false;
};
NameAndOwner splitName(const QString& nameText);

// The address of the cache detail page of a code.
QString detailsPageUrl(const QString& gccode);

// Fills cache from the waypoint under the answer (-1 new, 1 replace,
// 2 update): name and owner from the cache's name (new and replace), the
// position (always), the detail page's address (new and replace).
void fill(Geocache& cache, const Waypoint& wp, int answer);

}  // namespace LocReader
