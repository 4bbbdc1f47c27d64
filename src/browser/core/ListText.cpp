/*
 * Builds the cache list's display texts from plain values: a distance with its unit chosen by the
 * measurement system, a container size word, a rating number, the status line and a row picture
 * name for a cache type.
 */
#include "browser/core/ListText.h"

#include "browser/core/LeadingNumber.h"

#include <cmath>

namespace ListText {

QString distanceText(double d, int measurementSystem)
{
    const char* smallUnit = nullptr;
    const char* largeUnit = nullptr;
    double smallFactor = 0;
    if (measurementSystem == 1) {
        smallUnit = " ft";
        largeUnit = " mi";
        smallFactor = 5280;
    } else if (measurementSystem == 2) {
        smallUnit = " m";
        largeUnit = " km";
        smallFactor = 1000;
    } else {
        return QString();
    }
    // Below a tenth of the large unit the distance is shown whole in the small one: 0.05 mi gives
    // round(264) = "264 ft", and 0.05 km gives "50 m"; exactly 0.1 already takes the large unit.
    if (d < 0.1)
        return browser::numberText(std::round(d * smallFactor)) + QLatin1String(smallUnit);
    // Rounds to one decimal by scaling: 3.46 becomes round(34.6) / 10 = 3.5, shown as "3.5 km".
    return browser::numberText(std::round(d * 10) / 10) + QLatin1String(largeUnit);
}

QString sizeWord(int size)
{
    switch (size) {
    case 1: return QStringLiteral("Micro");
    case 2: return QStringLiteral("Small");
    case 3: return QStringLiteral("Regular");
    case 4: return QStringLiteral("Large");
    case 5: return QStringLiteral("Other");
    default: return QStringLiteral("x");
    }
}

QString ratingText(double rating)
{
    return browser::numberText(rating);
}

QString statusText(int rows, int selected)
{
    if (selected > 0)
        return QStringLiteral("%1 Caches, %2 Selected").arg(rows).arg(selected);
    return QStringLiteral("%1 Caches").arg(rows);
}

QString typePictureName(const QString& type, bool found)
{
    auto is = [&](const char* name) {
        return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Checks run in order and the first match wins; Mystery and Puzzle share one picture.
    if (is("Multi-Cache"))
        return QStringLiteral("multicache_sm");
    if (is("Mystery Cache") || is("Puzzle Cache"))
        return QStringLiteral("unknowncache_sm");
    if (is("Earth Cache"))
        return QStringLiteral("earthcache_sm");
    if (is("Virtual Cache"))
        return QStringLiteral("virtualcache_sm");
    if (is("Location Cache"))
        return QStringLiteral("locationcache_sm");
    if (is("Webcam Cache"))
        return QStringLiteral("webcamcache_sm");
    return found ? QStringLiteral("cachefound_sm") : QStringLiteral("regularcache_sm");
}

}  // namespace ListText
