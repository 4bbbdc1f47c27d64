/*
 * Base region: a default miss, the Shape part of every stream record, a factory keyed by the kind
 * byte, and the line-circle test the subclasses share.
 */
#include "records/Shape.h"

#include "platform/BinaryStream.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

bool Shape::within(double, double, double) const { return false; }

void Shape::write(BinaryStream& stream) const
{
    // Version 1 of the Shape part: only the selected flag follows.
    stream.writeByte(1);
    stream.writeBoolean(selected);
}

bool Shape::read(BinaryStream& stream)
{
    // The version byte is signed: a version of 0 or below adds nothing.
    const int version = qint8(stream.readByte());
    for (int k = 1; k <= version; ++k) {
        if (k == 1)
            selected = stream.readBoolean();
    }
    return version >= 1;
}

std::shared_ptr<Shape> Shape::makeForKind(quint8 kind)
{
    if (kind == 0)
        return std::make_shared<LineShape>();
    // Any kind other than 0, unknown bytes included, becomes a rectangle.
    return std::make_shared<RectangleShape>();
}

bool Shape::FindLineCircleIntersections(double cx, double cy, double r, double x1, double y1,
                                        double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double A = dx * dx + dy * dy;
    const double B = 2 * (dx * (x1 - cx) + dy * (y1 - cy));
    const double C = (x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy) - r * r;
    // The quadratic in the line parameter has a real root, so the line meets the circle, just when
    // this is not negative; a near-zero A counts as a miss.
    const double det = B * B - 4 * A * C;
    if (A <= 1e-8)
        return false;
    return det >= 0;
}
