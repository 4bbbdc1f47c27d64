/*
 * Checks the hit tests and binary records of the line and rectangle shapes. Data tables probe
 * within and withinOutline with a point (px, py) and a range d. write, read and Shape::makeForKind
 * are checked byte by byte and by a round trip through BinaryStream. The helpers build shapes from
 * plain coordinates and give the stream's bytes for one double, so expected records are built from
 * a hex header plus those bytes. Each slot makes its own shapes and streams, so no state passes
 * between tests.
 */
#include "common/TestRegistry.h"
#include "platform/BinaryStream.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QTest>

namespace {

// Width and height are signed, so a negative size draws the same region from the opposite corner.
RectangleShape rect(double x, double y, double w, double h)
{
    RectangleShape r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

LineShape line(double x1, double y1, double x2, double y2)
{
    LineShape l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
}

// Expected records use the stream's own encoding of a double rather than hard-coded bytes.
QByteArray doubleBytes(double v)
{
    QByteArray block;
    BinaryStream out(&block);
    out.writeDouble(v);
    return block;
}

}  // namespace

class ShapesTest : public QObject {
    Q_OBJECT
private slots:
    void baseShapeIsNeverHit()
    {
        Shape s;
        // The base shape answers false even with a huge range or a zero range.
        QVERIFY(!s.within(0, 0, 1e9));
        QVERIFY(!s.within(1, 2, 0));
    }

    void rectangleWithin_data()
    {
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("d");
        QTest::addColumn<bool>("expected");
        // The rectangle from (0, 0) to (1, 1).
        QTest::newRow("inside far from edges") << 0.5 << 0.5 << 0.01 << true;
        // (-0.005, -0.005) is 0.005 outside both edges, inside d = 0.01, so it is a hit. (1.02,
        // 1.02), a later row, is 0.02 out on each axis, so it is not.
        QTest::newRow("near first corner") << -0.005 << -0.005 << 0.01 << true;
        QTest::newRow("just outside far edge") << 1.005 << 0.5 << 0.01 << true;
        QTest::newRow("just outside first edge") << 0.5 << -0.009 << 0.01 << true;
        QTest::newRow("beyond far edge") << 1.02 << 0.5 << 0.01 << false;
        QTest::newRow("below") << 0.5 << -0.02 << 0.01 << false;
        QTest::newRow("diagonal off corner") << 1.02 << 1.02 << 0.01 << false;
        // A range of 0 still hits a point exactly on the edge, so the boundary is inclusive.
        QTest::newRow("on edge with d 0") << 1.0 << 0.5 << 0.0 << true;
        // (3, 3) is 2 past the far corner on each axis, and its straight-line distance of 2 *
        // sqrt(2), about 2.83, exceeds 2.5. It still hits, so the range is taken on each axis.
        QTest::newRow("large range reaches") << 3.0 << 3.0 << 2.5 << true;
    }
    void rectangleWithin()
    {
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, d);
        QFETCH(bool, expected);
        QCOMPARE(rect(0, 0, 1, 1).within(px, py, d), expected);
        // Drawn from the opposite corner, or mirrored in one direction: the
        // same region answers the same.
        QCOMPARE(rect(1, 1, -1, -1).within(px, py, d), expected);
        // The remaining two corners as start points. With the two lines above, all four ways of
        // drawing the unit square must agree.
        QCOMPARE(rect(1, 0, -1, 1).within(px, py, d), expected);
        QCOMPARE(rect(0, 1, 1, -1).within(px, py, d), expected);
    }

    void directionOfDrawingDoesNotMatter()
    {
        const RectangleShape a = rect(-122.5, 47.2, 0.8, 0.6);
        const RectangleShape b = rect(-121.7, 47.8, -0.8, -0.6);
        // The grid runs past every edge of the region (-122.5..-121.7, 47.2..47.8), so points
        // inside, near and outside are compared.
        for (double px = -123.0; px <= -121.0; px += 0.05) {
            for (double py = 46.8; py <= 48.2; py += 0.05) {
                for (double d : {0.0, 0.01, 0.1}) {
                    QCOMPARE(b.within(px, py, d), a.within(px, py, d));
                }
            }
        }
    }

    void zeroSizeRectangle()
    {
        const RectangleShape r = rect(2, 2, 0, 0);
        // The zero-size rectangle behaves as a point: 0.005 off on each axis hits, 0.5 off does
        // not.
        QVERIFY(r.within(2.005, 1.995, 0.01));
        QVERIFY(!r.within(2.5, 2, 0.01));
        QVERIFY(r.withinOutline(2, 2, 0.01));
        QVERIFY(!r.withinOutline(2.02, 2, 0.01));
    }

    void rectangleOutline_data()
    {
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<bool>("expected");
        // The 1 by 1 degree rectangle from (0, 0), d = 0.01.
        QTest::newRow("within d outside edge at y") << 0.5 << -0.005 << true;
        QTest::newRow("outside the far edge") << 0.5 << 1.005 << false;
        // Inside the rectangle, 0.015 from the edge at y is within the 2d = 0.02 band. The later
        // row at 0.025 lies beyond it.
        QTest::newRow("inside within 2d of edge at y") << 0.5 << 0.015 << true;
        QTest::newRow("centre") << 0.5 << 0.5 << false;
        QTest::newRow("inside within 2d of far edge") << 0.5 << 0.985 << true;
        QTest::newRow("inside within 2d of edge at x2") << 0.985 << 0.5 << true;
        QTest::newRow("outside edge at x") << -0.005 << 0.5 << true;
        QTest::newRow("outside edge at x2") << 1.005 << 0.5 << false;
        QTest::newRow("inside beyond 2d") << 0.5 << 0.025 << false;
        QTest::newRow("first corner") << -0.009 << -0.009 << true;
        QTest::newRow("far below") << 0.5 << -0.02 << false;
    }
    void rectangleOutline()
    {
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(bool, expected);
        QCOMPARE(rect(0, 0, 1, 1).withinOutline(px, py, 0.01), expected);
    }

    void outlineOfAThinRectangle()
    {
        // Edges shorter than 1e-4 degrees are never hit; the long ones are.
        const RectangleShape thin = rect(0, 0, 0.00005, 1);
        QVERIFY(thin.withinOutline(0.00002, 0.5, 0.01));
        QVERIFY(thin.within(0.00002, 0.5, 0.01));
    }

    void lineWithin_data()
    {
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("d");
        QTest::addColumn<bool>("expected");
        // The diagonal from (0, 0) to (1, 1); t * sqrt(2) is the distance of
        // (0.5 + t, 0.5 - t) from it.
        QTest::newRow("near start") << 0.005 << -0.005 << 0.01 << true;
        // The offset is 0.007, and 0.007 * sqrt(2) is about 0.00990 < 0.01. The next row uses
        // 0.0071, and 0.0071 * sqrt(2) is about 0.01004 > 0.01.
        QTest::newRow("middle just under d") << 0.507 << 0.493 << 0.01 << true;
        QTest::newRow("middle just over d") << 0.5071 << 0.4929 << 0.01 << false;
        QTest::newRow("on the line") << 0.25 << 0.25 << 0.0001 << true;
        // (1.5, 1.5) lies on the line's extension but far past the end, so distance to the
        // infinite line alone does not decide a hit. (1.005, 1.005) lies within the end's box
        // widened by d.
        QTest::newRow("extension outside box") << 1.5 << 1.5 << 0.01 << false;
        QTest::newRow("extension inside widened box") << 1.005 << 1.005 << 0.01 << true;
        QTest::newRow("near end point") << 1.0 << 0.995 << 0.01 << true;
        QTest::newRow("far away") << 5.0 << -3.0 << 0.5 << false;
    }
    void lineWithin()
    {
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, d);
        QFETCH(bool, expected);
        QCOMPARE(line(0, 0, 1, 1).within(px, py, d), expected);
        // Swapping the end points must give the same answers.
        QCOMPARE(line(1, 1, 0, 0).within(px, py, d), expected);
    }

    void horizontalAndVerticalLines()
    {
        const LineShape h = line(0, 0, 1, 0);
        QVERIFY(h.within(0.5, 0.009, 0.01));
        QVERIFY(!h.within(0.5, 0.011, 0.01));
        const LineShape v = line(3, -1, 3, 1);
        QVERIFY(v.within(3.009, 0.2, 0.01));
        QVERIFY(!v.within(3.011, 0.2, 0.01));
    }

    void veryShortLineOnlyNearItsStart()
    {
        // The line's length is about 7.07e-5. The first point is 5e-6 from the start, within d =
        // 1e-5. The end point is 7.07e-5 from the start.
        const LineShape l = line(0, 0, 0.00005, 0.00005);
        QVERIFY(l.within(0.000005, 0, 0.00001));
        // At the end point, but farther than d from the start point.
        QVERIFY(!l.within(0.00005, 0.00005, 0.00001));
    }

    void lineRecordStoresLongitudesFirst()
    {
        LineShape l = line(1, 3, 2, 4);  // x1 1, y1 3, x2 2, y2 4
        l.selected = true;
        QByteArray block;
        BinaryStream out(&block);
        l.write(out);
        // 35 bytes are three header bytes and four 8-byte doubles. The header is the shape
        // version, the selected flag and the subclass version, as versionBytes reads them. The
        // doubles follow in the order x1, x2, y1, y2.
        QCOMPARE(block.size(), 35);
        const QByteArray expected = QByteArray::fromHex("010101") + doubleBytes(1) + doubleBytes(2)
                                    + doubleBytes(3) + doubleBytes(4);
        QCOMPARE(block.toHex(), expected.toHex());
    }

    void recordsRoundTrip()
    {
        for (bool selected : {false, true}) {
            RectangleShape r = rect(-122.5, 47.25, 0.75, -0.125);
            r.selected = selected;
            LineShape l = line(8.5, 47.0, -8.25, 46.5);
            l.selected = !selected;

            QByteArray block;
            BinaryStream out(&block);
            out.writeByte(r.kind());
            r.write(out);
            out.writeByte(l.kind());
            l.write(out);
            // 72 is two records of one kind byte plus 35 bytes each.
            QCOMPARE(block.size(), 72);

            BinaryStream in(&block);
            // The kind byte must be read first, because makeForKind picks the type whose read
            // consumes the rest of the record.
            auto first = Shape::makeForKind(in.readByte());
            first->read(in);
            auto second = Shape::makeForKind(in.readByte());
            second->read(in);
            QVERIFY(!in.bad());
            QVERIFY(in.atEnd());

            auto* r2 = dynamic_cast<RectangleShape*>(first.get());
            auto* l2 = dynamic_cast<LineShape*>(second.get());
            QVERIFY(r2 && l2);
            QCOMPARE(r2->selected, selected);
            QCOMPARE(r2->x, -122.5);
            QCOMPARE(r2->y, 47.25);
            QCOMPARE(r2->width, 0.75);
            QCOMPARE(r2->height, -0.125);
            QCOMPARE(l2->selected, !selected);
            QCOMPARE(l2->x1, 8.5);
            QCOMPARE(l2->y1, 47.0);
            QCOMPARE(l2->x2, -8.25);
            QCOMPARE(l2->y2, 46.5);
        }
    }

    void kindBytes()
    {
        QCOMPARE(LineShape().kind(), quint8(0));
        QCOMPARE(RectangleShape().kind(), quint8(1));
        QVERIFY(dynamic_cast<LineShape*>(Shape::makeForKind(0).get()));
        QVERIFY(dynamic_cast<RectangleShape*>(Shape::makeForKind(1).get()));
        // An unknown kind such as 7 still yields a rectangle, so reading can go on.
        QVERIFY(dynamic_cast<RectangleShape*>(Shape::makeForKind(7).get()));
    }

    void versionBytes()
    {
        // Subclass version 0: no doubles follow, the fields stay as they were.
        QByteArray noDoubles = QByteArray::fromHex("010100");
        RectangleShape r;
        BinaryStream in(&noDoubles);
        r.read(in);
        QVERIFY(!in.bad());
        QVERIFY(in.atEnd());
        QVERIFY(r.selected);
        QCOMPARE(r.x, 0.0);
        QCOMPARE(r.height, 0.0);

        // Shape version 0: selected is not read and keeps its value.
        QByteArray noSelected = QByteArray::fromHex("0001") + doubleBytes(1) + doubleBytes(2)
                                + doubleBytes(3) + doubleBytes(4);
        LineShape l;
        l.selected = true;
        BinaryStream in2(&noSelected);
        l.read(in2);
        QVERIFY(in2.atEnd());
        QVERIFY(l.selected);
        QCOMPARE(l.x1, 1.0);
        QCOMPARE(l.y2, 4.0);

        // A later version is read as far as its version-1 fields.
        QByteArray later = QByteArray::fromHex("020002") + doubleBytes(5) + doubleBytes(6)
                           + doubleBytes(7) + doubleBytes(8);
        RectangleShape r3;
        r3.selected = true;
        BinaryStream in3(&later);
        r3.read(in3);
        QVERIFY(in3.atEnd());
        QVERIFY(!r3.selected);
        QCOMPARE(r3.x, 5.0);
        QCOMPARE(r3.height, 8.0);

        // A version byte above 127 counts as negative: nothing follows it.
        QByteArray negative = QByteArray::fromHex("ffff");
        LineShape l4;
        l4.selected = true;
        BinaryStream in4(&negative);
        l4.read(in4);
        QVERIFY(!in4.bad());
        QVERIFY(in4.atEnd());
        QVERIFY(l4.selected);
        QCOMPARE(l4.x1, 0.0);
    }
};

TV_TEST(ShapesTest)
#include "tst_shapes.moc"
