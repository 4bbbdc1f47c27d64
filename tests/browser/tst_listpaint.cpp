/*
 * Checks ListPaint's helpers for the cache list: which star picture name a rating text maps to,
 * how row backgrounds are striped and selected, and where a picture lands when centred in a cell.
 * The painting tests draw into white RGB32 images, end the painter, then sample single pixels
 * against stripeColour, selectionColour and white.
 */
#include "browser/core/ListPaint.h"
#include "common/TestRegistry.h"

#include <QTest>

using namespace ListPaint;

class ListPaintTest : public QObject {
    Q_OBJECT
private slots:
    void starPictures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("1") << "1" << "stars1";
        QTest::newRow("1.5") << "1.5" << "stars1_5";
        QTest::newRow("2.5") << "2.5" << "stars2_5";
        QTest::newRow("4.5") << "4.5" << "stars4_5";
        QTest::newRow("5") << "5" << "stars5";
        // Only texts in the list's own form have a picture; zero, 1.25, empty text and "2.0" all
        // give an empty name.
        QTest::newRow("0") << "0" << "";
        QTest::newRow("1.25") << "1.25" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("2.0 is not the list's form") << "2.0" << "";
    }
    void starPictures()
    {
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QCOMPARE(starPictureName(text), picture);
    }

    void backgrounds()
    {
        // Four rows of 18 pixels; row 3 selected.
        QImage image(40, 72, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int row = 0; row < 4; ++row)
            paintBackground(p, QRect(0, row * 18, 40, 18), row, row == 3);
        p.end();
        const QRgb stripe = stripeColour().rgb();
        const QRgb bar = selectionColour().rgb();
        const QRgb white = QColor(Qt::white).rgb();
        QCOMPARE(image.pixel(5, 0), stripe);   // row 0 striped
        QCOMPARE(image.pixel(5, 17), stripe);
        QCOMPARE(image.pixel(5, 20), white);   // row 1 not
        QCOMPARE(image.pixel(5, 40), stripe);  // row 2
        // The selection bar covers y 54 to 69, 16 of the row's 18 pixels, starting at the row's
        // top.
        QCOMPARE(image.pixel(5, 54), bar);     // row 3 selected: 16-pixel bar
        QCOMPARE(image.pixel(39, 69), bar);
        QCOMPARE(image.pixel(5, 70), white);   // bottom two pixels unpainted
        QCOMPARE(image.pixel(5, 71), white);
    }

    void pictureIsCentred()
    {
        QImage cell(70, 18, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QImage stars(30, 10, QImage::Format_RGB32);
        stars.fill(Qt::red);
        QPainter p(&cell);
        paintPicture(p, QRect(0, 0, 70, 18), stars);
        p.end();
        // (70 - 30) / 2 = 20 and (18 - 10) / 2 = 4, so the 30 by 10 picture fills x 20 to 49 and y
        // 4 to 13, which the pixels around it check.
        QCOMPARE(centredOrigin(QSize(70, 18), QSize(30, 10)), QPoint(20, 4));
        QCOMPARE(cell.pixel(20, 4), QColor(Qt::red).rgb());
        QCOMPARE(cell.pixel(49, 13), QColor(Qt::red).rgb());
        QCOMPARE(cell.pixel(19, 4), QColor(Qt::white).rgb());
        QCOMPARE(cell.pixel(50, 13), QColor(Qt::white).rgb());
        QCOMPARE(cell.pixel(20, 14), QColor(Qt::white).rgb());
        QVERIFY(hidesText(5) && hidesText(6) && !hidesText(4));
    }
};

TV_TEST(ListPaintTest)
#include "tst_listpaint.moc"
