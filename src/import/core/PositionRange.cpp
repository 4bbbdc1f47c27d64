#include "import/core/PositionRange.h"

#include <cmath>

namespace PositionRange {

bool onEarth(double latitude, double longitude)
{
    // Written so that a value that is no number is outside as well.
    return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

}  // namespace PositionRange
