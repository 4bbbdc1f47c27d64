#pragma once

#include "records/Shape.h"

// A rectangle with its first corner at (x, y), where the drawing started, and
// signed extents: the opposite corner lies at (x + width, y + height).
class RectangleShape : public Shape {
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Whether the square of half-side d around the point meets the filled
    // rectangle.
    bool within(double px, double py, double d) const override;
    bool isFinite() const override;
    void write(BinaryStream& stream) const override;
    bool read(BinaryStream& stream) override;

    // Whether the point is on the rectangle's outline (the planner's pointer
    // test): near the first corner, or within 2 d of an edge's line while
    // inside the band between the corners (widened by d on the first corner's
    // sides only).
    bool withinOutline(double px, double py, double d) const;
};
