#pragma once

#include <QtGlobal>
#include <memory>

class BinaryStream;

// A map region of the planner: a route line or a rectangle, in degrees with x
// the longitude and y the latitude. Distances are degrees too; longitude and
// latitude degrees are treated alike.
class Shape {
public:
    virtual ~Shape() = default;

    bool selected = false;  // selected in the map planner

    // Whether the point (x, y) lies within distance d of the region.
    virtual bool within(double x, double y, double d) const;

    // The region record: this writes/reads the Shape part (a version byte and
    // selected); subclasses add their own versioned part after it. read
    // returns whether every part had a version of 1 or more: a writer never
    // writes less, so a record with an empty part is no stored region.
    virtual void write(BinaryStream& stream) const;
    virtual bool read(BinaryStream& stream);

    // Whether every number of the region is a number (a damaged file can
    // hold NaN or infinity where a position belongs).
    virtual bool isFinite() const { return true; }

    // The kind byte stored before each region record: 0 line, 1 anything else.
    virtual quint8 kind() const { return 1; }

    // A fresh region for a stored kind byte: a LineShape for 0, a
    // RectangleShape for any other value.
    static std::shared_ptr<Shape> makeForKind(quint8 kind);

protected:
    // Whether the infinite line through (x1, y1) and (x2, y2) meets the circle
    // of radius r around (cx, cy); false when the two points lie within about
    // 1e-4 degrees of each other.
    static bool FindLineCircleIntersections(double cx, double cy, double r, double x1, double y1,
                                            double x2, double y2);
};
