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
    return whole((lon - minLongitude()) / rangeLon * double(W));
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

namespace MapFitting {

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
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    for (int i = 0; i < points.size(); ++i) {
        const MapPoint& p = points.at(i);
        if (i == 0) {
            minLat = maxLat = p.latitude;
            minLon = maxLon = p.longitude;
            continue;
        }
        if (p.latitude < minLat)
            minLat = p.latitude;
        if (p.latitude > maxLat)
            maxLat = p.latitude;
        if (p.longitude < minLon)
            minLon = p.longitude;
        if (p.longitude > maxLon)
            maxLon = p.longitude;
    }
    MapFit f;
    f.Latitude = minLat + (maxLat - minLat) / 2;
    f.Longitude = minLon + (maxLon - minLon) / 2;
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
