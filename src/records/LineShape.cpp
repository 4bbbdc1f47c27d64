/*
 * Route-line region: a hit test against the segment, its versioned stream record written after the
 * Shape part, and a finiteness check of its four coordinates.
 */
#include "records/LineShape.h"

#include "platform/BinaryStream.h"

#include <cmath>

bool LineShape::within(double px, double py, double d) const
{
    // The start point counts at once when the point lies in the square of half-side d around it.
    if (std::fabs(x1 - px) <= d && std::fabs(y1 - py) <= d)
        return true;
    // The square around the point must meet the segment's bounding box ...
    const bool inX = (px + d >= x1 && x2 >= px - d) || (px + d >= x2 && x1 >= px - d);
    const bool inY = (py + d >= y1 && y2 >= py - d) || (py + d >= y2 && y1 >= py - d);
    if (!(inX && inY))
        return false;
    // ... and the line through the two points pass within d of it.
    return FindLineCircleIntersections(px, py, d, x1, y1, x2, y2);
}

void LineShape::write(BinaryStream& stream) const
{
    Shape::write(stream);
    // Version 1 of the line part: the four doubles follow in x1, x2, y1, y2 order, which read must
    // mirror.
    stream.writeByte(1);
    stream.writeDouble(x1);
    stream.writeDouble(x2);
    stream.writeDouble(y1);
    stream.writeDouble(y2);
}

bool LineShape::read(BinaryStream& stream)
{
    const bool shapePart = Shape::read(stream);
    // Read as signed: a byte of 128 or more is negative, so no coordinates are taken and read
    // returns false.
    const int version = qint8(stream.readByte());
    for (int k = 1; k <= version; ++k) {
        if (k == 1) {
            x1 = stream.readDouble();
            x2 = stream.readDouble();
            y1 = stream.readDouble();
            y2 = stream.readDouble();
        }
    }
    return shapePart && version >= 1;
}

bool LineShape::isFinite() const
{
    return std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2);
}
