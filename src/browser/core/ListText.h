#pragma once

#include <QString>

// The texts of the main cache list's cells and status line.
namespace ListText {

// Distance cell: "850 ft" / "0.4 mi" for U.S. units (1), "50 m" / "3.5 km"
// for metric (2); empty for any other unit. Number and unit are separated by
// exactly one blank: the distance sort reads both.
QString distanceText(double distance, int measurementSystem);

// Size cell of a container size code: 1 "Micro" ... 5 "Other", else "x".
QString sizeWord(int size);

// Difficulty and terrain cells: the general number form ("1", "1.5" ... "5"),
// which the star painting compares against.
QString ratingText(double rating);

// The status line: "120 Caches", or "120 Caches, 3 Selected" when rows are
// selected.
QString statusText(int rows, int selected = 0);

// The row picture of a cache type (compared without regard to case):
// "multicache_sm" and so on; traditional and unpictured types show
// "cachefound_sm" when found, else "regularcache_sm".
QString typePictureName(const QString& type, bool found);

// Whether a cache at this distance falls outside the chosen distance D. A
// cache exactly D away stays.
inline bool beyondDistance(double chosenDistance, double distance)
{
    return chosenDistance < distance;
}

}  // namespace ListText
