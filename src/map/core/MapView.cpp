#include "map/core/MapView.h"

#include <algorithm>
#include <cmath>

int MapView::whole(double v)
{
    if (std::isnan(v))
        return 0;
    // Far outside any canvas either way; keeps the conversion defined.
    constexpr double limit = 1e9;
    v = std::clamp(v, -limit, limit);
    return int(std::lround(v));
}

// A view without spans (a window not loaded yet) projects everything onto its
// top-left corner rather than dividing by zero.
int MapView::lontoX(double lon) const
{
    if (rangeLon == 0)
        return 0;
    const double fromCentre = wrapLongitude(lon - Longitude);
    return whole((fromCentre + rangeLon / 2) / rangeLon * double(W));
}

int MapView::lattoY(double lat) const
{
    if (rangeLat == 0)
        return 0;
    const double h = double(H);
    return whole(h - (lat - minLatitude()) / rangeLat * h);
}

double MapView::xtoLon(int x) const
{
    if (W == 0)
        return minLongitude();
    return minLongitude() + (double(x) / double(W)) * rangeLon;
}

double MapView::ytoLat(int y) const
{
    if (H == 0)
        return minLatitude();
    return minLatitude() + (1.0 - double(y) / double(H)) * rangeLat;
}

double MapView::baseSpan(int level)
{
    double s = 360;
    for (int i = 1; i <= level; ++i)
        s /= 2;
    return s;
}

void MapView::setLevel(int level)
{
    rangeLon = baseSpan(level);
    rangeLat = W > 0 ? rangeLon * (double(H) / double(W)) : 0;
    rangeLon *= LonFactor;
}

double MapView::wrapLongitude(double lon)
{
    if (!std::isfinite(lon))
        return 0;
    if (lon >= -180.0 && lon < 180.0)
        return lon;
    double wrapped = std::fmod(lon + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

double MapView::nearestCopy(double lon) const
{
    // A longitude already on this side stays exactly as it is.
    if (!std::isfinite(lon) || std::fabs(lon - Longitude) <= 180.0)
        return lon;
    return Longitude + wrapLongitude(lon - Longitude);
}

void MapView::keepOnGlobe()
{
    Longitude = wrapLongitude(Longitude);
    Latitude = std::isfinite(Latitude) ? std::clamp(Latitude, -MaxLatitude, MaxLatitude) : 0;
}

namespace MapFitting {

namespace {

// The shortest arc of the circle that holds every longitude: where it starts
// (west end) and how wide it is. It is the circle less its widest gap.
void longitudeArc(QList<double> lons, double& west, double& span)
{
    for (double& lon : lons)
        lon = MapView::wrapLongitude(lon);
    std::sort(lons.begin(), lons.end());
    // The gap across the 180th meridian first, so that ties keep the plain
    // west-to-east span.
    double widest = lons.first() + 360.0 - lons.last();
    west = lons.first();
    span = lons.last() - lons.first();
    for (int i = 1; i < lons.size(); ++i) {
        const double gap = lons.at(i) - lons.at(i - 1);
        if (gap > widest) {
            widest = gap;
            west = lons.at(i);
            span = 360.0 - gap;
        }
    }
}

}  // namespace

int levelForSpan(double neededSpan)
{
    double s = 360;
    int k = 1;
    for (;;) {
        if (k > MapView::MinLevel && neededSpan >= s / 2)
            break;
        if (k == MapView::MaxLevel + 1)
            break;
        s /= 2;
        ++k;
    }
    return k - 1;
}

MapFit fit(const QList<MapPoint>& points, int w, int h)
{
    double minLat = 0, maxLat = 0;
    for (int i = 0; i < points.size(); ++i) {
        const MapPoint& p = points.at(i);
        if (i == 0) {
            minLat = maxLat = p.latitude;
            continue;
        }
        if (p.latitude < minLat)
            minLat = p.latitude;
        if (p.latitude > maxLat)
            maxLat = p.latitude;
    }
    QList<double> lons;
    for (const MapPoint& p : points)
        lons.append(p.longitude);
    if (lons.isEmpty())
        lons.append(0);
    double minLon = 0, lonSpan = 0;
    longitudeArc(lons, minLon, lonSpan);
    const double maxLon = minLon + lonSpan;
    MapFit f;
    f.Latitude = minLat + (maxLat - minLat) / 2;
    f.Longitude = minLon + (maxLon - minLon) / 2;
    MapView centre;
    centre.Latitude = f.Latitude;
    centre.Longitude = f.Longitude;
    centre.keepOnGlobe();
    f.Latitude = centre.Latitude;
    f.Longitude = centre.Longitude;
    // A canvas without width or height has no aspect: fit the longitudes alone.
    const double aspect = (w > 0 && h > 0) ? double(h) / double(w) : 0;
    const double latSpan = aspect > 0 ? (maxLat - minLat) / aspect : 0;
    const double needed = std::max(latSpan, maxLon - minLon);
    f.level = levelForSpan(needed);
    const double s = MapView::baseSpan(f.level);
    f.rangeLat = s * aspect * MapView::LoadLatFactor;
    f.rangeLon = s * MapView::LonFactor;
    return f;
}

}  // namespace MapFitting
