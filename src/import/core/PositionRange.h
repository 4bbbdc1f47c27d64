#pragma once

// Whether a position worked out from typed text is a place on the earth:
// latitude from 90 south to 90 north, longitude from 180 west to 180 east,
// both ends included. Minutes of 60 or more can carry degrees past the end
// (89° 61' north), so the whole position is checked, not its parts.
namespace PositionRange {

bool onEarth(double latitude, double longitude);

}  // namespace PositionRange
