/*
 * Rectangle region with signed extents: a filled-area hit test, an outline hit test for the
 * planner's pointer, its versioned stream record written after the Shape part, and a finiteness
 * check.
 */
#include "records/RectangleShape.h"

#include "platform/BinaryStream.h"

#include <cmath>

bool RectangleShape::within(double px, double py, double d) const
{
    // Being near the first corner counts at once, in both the filled and the outline test.
    if (std::fabs(px - x) <= d && std::fabs(py - y) <= d)
        return true;
    // Example: x 10, width -4 gives x2 6; for px 8, d 1 the first inX clause fails (9 >= 10 is
    // false) but the second holds (10 >= 7 and 9 >= 6).
    const double x2 = x + width;
    const double y2 = y + height;
    // Each line covers both signs of the extent.
    const bool inX = (px + d >= x && x2 >= px - d) || (x >= px - d && px + d >= x2);
    const bool inY = (py + d >= y && y2 >= py - d) || (y >= py - d && py + d >= y2);
    return inX && inY;
}

bool RectangleShape::withinOutline(double px, double py, double d) const
{
    if (std::fabs(px - x) <= d && std::fabs(py - y) <= d)
        return true;
    const double x2 = x + width;
    const double y2 = y + height;
    const bool inX = (px + d >= x && x2 >= px) || (px >= x2 && x >= px - d);
    const bool inY = (py + d >= y && y2 >= py) || (py >= y2 && y >= py - d);
    if (!(inX && inY))
        return false;
    // The band test above keeps hits near the rectangle; the edge lines themselves are infinite,
    // so each is tested at twice d.
    const double r = 2 * d;
    return FindLineCircleIntersections(px, py, r, x, y, x2, y)
        || FindLineCircleIntersections(px, py, r, x, y, x, y2)
        || FindLineCircleIntersections(px, py, r, x2, y2, x, y2)
        || FindLineCircleIntersections(px, py, r, x2, y2, x2, y);
}

void RectangleShape::write(BinaryStream& stream) const
{
    Shape::write(stream);
    // Version 1, then x, y, width, height, the order read expects.
    stream.writeByte(1);
    stream.writeDouble(x);
    stream.writeDouble(y);
    stream.writeDouble(width);
    stream.writeDouble(height);
}

bool RectangleShape::read(BinaryStream& stream)
{
    const bool shapePart = Shape::read(stream);
    const int version = qint8(stream.readByte());
    for (int k = 1; k <= version; ++k) {
        if (k == 1) {
            x = stream.readDouble();
            y = stream.readDouble();
            width = stream.readDouble();
            height = stream.readDouble();
        }
    }
    return shapePart && version >= 1;
}

bool RectangleShape::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}
