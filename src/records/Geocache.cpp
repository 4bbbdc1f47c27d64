#include "records/Geocache.h"

#include "records/CacheHost.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// The local wall clock, asked of the system at most once a millisecond: a
// local-time conversion costs microseconds, and a list fill makes a cache per
// row.
QDateTime currentStamp()
{
    static QElapsedTimer age;
    static QDateTime stamp;
    if (!age.isValid() || age.elapsed() >= 1) {
        stamp = WallClock::now();
        age.start();
    }
    return stamp;
}

}  // namespace

Geocache::Geocache() : created(currentStamp()) {}

Geocache::Geocache(const QString& name_, const QString& gccode_, int size_, double difficulty_,
                   double terrain_)
    : Geocache()
{
    name = name_;
    gccode = storedCode(gccode_);
    size = size_;
    difficulty = difficulty_;
    terrain = terrain_;
}

QString Geocache::storedCode(const QString& gccode)
{
    if (gccode.left(2).compare(QLatin1String("GC"), Qt::CaseInsensitive) == 0)
        return gccode;
    return QStringLiteral("GC") + gccode;
}

void Geocache::LoadInfo()
{
    CacheHost* host = CacheHost::current();
    if (!host)
        return;
    if (GeocacheRef self = weak_from_this().lock())
        host->startLookup(self);
}

void Geocache::updateDisplay()
{
    if (CacheHost* host = CacheHost::current())
        host->updateRowOf(this);
}

double Geocache::deg2rad(double x) { return x * M_PI / 180.0; }

double Geocache::rad2deg(double x) { return x * 180.0 / M_PI; }

double Geocache::CalculateDistance(double lat, double lon) const
{
    return distanceOf(latitude, longitude, lat, lon);
}

double Geocache::distanceOf(double latitude, double longitude, double lat, double lon)
{
    return distanceOf(latitude, longitude, lat, lon, Global_variables::measurementSystem);
}

double Geocache::distanceOf(double latitude, double longitude, double lat, double lon, int measurementSystem)
{
    const double delta = lon - longitude;
    double q = std::sin(deg2rad(lat)) * std::sin(deg2rad(latitude))
               + std::cos(deg2rad(lat)) * std::cos(deg2rad(latitude)) * std::cos(deg2rad(delta));
    // Rounding can carry q just past +-1 for (nearly) equal or opposite
    // points, where acos has no value; a coordinate that is not a number
    // gives no distance at all.
    if (std::isnan(q))
        return 0;
    q = std::clamp(q, -1.0, 1.0);
    const double a = rad2deg(std::acos(q));
    const double miles = a * 60 * 1.1515;
    switch (measurementSystem) {
    case 1:
        return miles;
    case 2:
        return miles * 1.609344;
    default:
        return 0;
    }
}

QString Geocache::decryptHint(const QString& s)
{
    const QString t = s.toLower();
    QString result;
    result.reserve(t.size());
    const int n = int(t.size());
    int i = 0;
    while (i < n) {
        QChar c = t.at(i);
        if (c == QLatin1Char('[')) {
            const int close = int(t.indexOf(QLatin1Char(']'), i));
            if (close < 0) {
                result += QStringView(t).mid(i);
                return result;
            }
            result += QStringView(t).mid(i, close - i);
            i = close;
            c = t.at(i);
        }
        const ushort code = c.unicode();
        if (code >= 'a' && code <= 'z')
            c = QChar(ushort(code < 110 ? code + 13 : code - 13));
        result += c;
        ++i;
    }
    return result;
}

void Geocache::setFound(bool b)
{
    // A cache listed without its details would later take the stored found
    // date back over a cleared one (loadDetails fills only untouched fields).
    loadDetails();
    if (b && !found)
        foundDate = WallClock::now();
    if (!b)
        foundDate = QDateTime();
    found = b;
}
