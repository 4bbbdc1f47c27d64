#pragma once

#include <QList>

#include <cmath>

// The planner's view: its centre and spans in degrees over a canvas of W by H
// pixels, and the linear projection between degrees and canvas pixels that
// every drawing, hit test and mouse tool of the map uses. North is up; x
// grows to the right and y downwards from the canvas's top-left corner.
struct MapView {
    static constexpr int MinLevel = 4;
    static constexpr int MaxLevel = 15;
    // The longitude span of a view is its level's base span times this.
    static constexpr double LonFactor = 1.245;
    // Load fits the latitude span a little tighter than a change of level.
    static constexpr double LoadLatFactor = 0.96;
    // The farthest latitude the map service's pictures reach.
    static constexpr double MaxLatitude = 85.0511287798;

    double Latitude = 0;
    double Longitude = 0;
    double rangeLat = 0;
    double rangeLon = 0;
    int W = 640;
    int H = 480;

    double minLatitude() const { return Latitude - rangeLat / 2; }
    double minLongitude() const { return Longitude - rangeLon / 2; }

    // Longitudes are taken on the circle: a point is drawn at its copy
    // nearest the centre, so a view across the 180th meridian shows the
    // caches on both sides.
    int lontoX(double lon) const;
    int lattoY(double lat) const;
    double xtoLon(int x) const;
    double ytoLat(int y) const;

    // 360 / 2^level degrees.
    static double baseSpan(int level);
    // The spans after a change of level; the centre stays.
    void setLevel(int level);

    // Keeps the centre on the globe: its longitude in [-180, 180) and its
    // latitude within what the map pictures show.
    void keepOnGlobe();
    // The same longitude in [-180, 180).
    static double wrapLongitude(double lon);

    // The copy of a longitude nearest the centre, in the view's own degrees
    // (which run past ±180 when the view lies across the 180th meridian).
    double nearestCopy(double lon) const;

    // Whether test holds for a longitude at any of its copies on the circle:
    // regions keep the degrees of the view they were drawn in, so a point and
    // a region are compared on the circle, not on the number line. A
    // longitude that is no number is tested as it is.
    template <typename Test>
    static bool anyCopy(double lon, Test test)
    {
        if (!std::isfinite(lon))
            return test(lon);
        const double wrapped = wrapLongitude(lon);
        return test(wrapped) || test(wrapped - 360.0) || test(wrapped + 360.0);
    }

    // The one conversion of a double to a pixel position: rounded, and held
    // inside the 32-bit range so that a point far outside the view cannot
    // overflow.
    static int whole(double v);
};

// A cache position to fit the view around.
struct MapPoint {
    double latitude = 0;
    double longitude = 0;
};

struct MapFit {
    double Latitude = 0;
    double Longitude = 0;
    int level = MapView::MaxLevel;
    double rangeLat = 0;
    double rangeLon = 0;
};

namespace MapFitting {

// The first of the levels 4 to 15 whose half base span is not larger than
// the needed span; 15 when there is none (a single point).
int levelForSpan(double neededSpan);

// The view Load fits around the points (at least one; an empty list fits the
// point 0, 0) on a canvas of w by h pixels. The longitudes are fitted on the
// circle: the shorter of the spans that hold them all, so caches on both
// sides of the 180th meridian get a view across it.
MapFit fit(const QList<MapPoint>& points, int w, int h);

}  // namespace MapFitting
