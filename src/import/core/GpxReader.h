#pragma once

#include "import/core/TagScan.h"

#include <QDateTime>
#include <QString>

class Geocache;
struct KnownCacheTexts;

// The GPX waypoint reading: every "wpt" element of the prepared text is a
// cache, its fields picked out by element name (plain GPX elements and the
// cache extension's "groundspeak:" elements); neither the GPX version nor
// the namespaces are looked at.
namespace GpxReader {

// The answers a cache is filled under (the outcome of the cache intake).
enum Answer { New = -1, Replace = 1, Update = 2 };

// One waypoint: the content of its element and its start tag's position.
struct Waypoint {
    TagScan::Bytes content;  // between the start tag's ">" and "</wpt>"
    QString lat;             // first comma already turned into "."
    QString lon;
};

// A date in the plain form "yyyy-MM-ddThh:mm..." as XML_Methods::ParseDate2
// reads it into a wall-clock time (seconds and zone ignored); false, with
// out untouched, for any other text.
bool plainDate(QStringView text, QDateTime& out);

// Text::Val, read without the general parser when the text is a plain
// decimal of up to 15 digits; the same value for any text.
double decimalValue(QStringView text);

// Finds the waypoints one after the other, moving forward only.
class Scanner {
public:
    using WaypointType = Waypoint;
    explicit Scanner(TagScan::Bytes text) : m_text(text) {}
    // The next complete waypoint element; false when none follows.
    bool next(Waypoint& wp);
    // Where the scan stands: the last byte of the latest waypoint (1-based).
    qsizetype position() const { return m_pos; }
    qsizetype length() const { return m_text.size; }

private:
    TagScan::Bytes m_text;
    qsizetype m_pos = 1;
};

// The GC code of a name text: its first word, "GC" put in front unless it
// begins so (in any case). An empty name gives "GC".
QString codeFromName(const QString& nameText);

// The code of a waypoint (from its "name").
QString code(const Waypoint& wp);

// The container word's size code: "Micro" 1, "Small" 2, "Regular" 3,
// "Large" 4, "Other" 5, any other text 0 (case ignored).
int sizeCode(const QString& container);

// The cache type: the second "|"-separated piece of the waypoint's type text,
// trimmed; when that is empty, the cache extension's type.
QString cacheType(const QString& typeText, const QString& extensionType);

// Fills cache from the waypoint: the fields each answer takes, then the logs
// (unless an updated cache already holds some), then the first travel bug.
// Marks the cache infoLoaded when it has a difficulty or a terrain. A log
// whose date is not the plain form starts from now (asked of the clock when
// not given: an import asks once for all its logs).
// known, when given, gets the bytes of the long texts that are exactly
// their UTF-8, for the row's writer; they point into the waypoint's text.
void fill(Geocache& cache, const Waypoint& wp, int answer, const QDateTime* now = nullptr,
          KnownCacheTexts* known = nullptr);

}  // namespace GpxReader
