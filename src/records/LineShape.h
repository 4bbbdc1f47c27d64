#pragma once

#include "records/Shape.h"

// A route line from (x1, y1), where the drawing started, to (x2, y2).
class LineShape : public Shape {
public:
    // Declared (and stored) with both longitudes first.
    double x1 = 0;
    double x2 = 0;
    double y1 = 0;
    double y2 = 0;

    bool within(double px, double py, double d) const override;
    bool isFinite() const override;
    void write(BinaryStream& stream) const override;
    bool read(BinaryStream& stream) override;
    quint8 kind() const override { return 0; }
};
