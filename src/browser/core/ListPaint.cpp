/*
 * Paints the main list's cell backgrounds and centred rating pictures, and maps a cell's exact
 * text to its star picture's name; centredOrigin places images and pixmaps the same way.
 */
#include "browser/core/ListPaint.h"

namespace ListPaint {

QString starPictureName(const QString& text)
{
    // The match is on the exact text, so "1.0" or "1 " finds nothing and gives an empty name.
    static const char* const kRatings[][2] = {
        {"1", "stars1"},     {"1.5", "stars1_5"}, {"2", "stars2"},
        {"2.5", "stars2_5"}, {"3", "stars3"},     {"3.5", "stars3_5"},
        {"4", "stars4"},     {"4.5", "stars4_5"}, {"5", "stars5"},
    };
    for (const auto& rating : kRatings) {
        if (text == QLatin1String(rating[0]))
            return QLatin1String(rating[1]);
    }
    return QString();
}

QPoint centredOrigin(const QSize& cell, const QSize& picture)
{
    // Both halves are taken as doubles and the sum is cut toward zero: a 30-pixel cell and a
    // 15-pixel picture give 15 - 7.5 = 7.5, so 7. A picture larger than its cell gets a negative
    // offset.
    return QPoint(static_cast<int>(cell.width() / 2.0 - picture.width() / 2.0),
                  static_cast<int>(cell.height() / 2.0 - picture.height() / 2.0));
}

void paintBackground(QPainter& painter, const QRect& cell, int row, bool selected)
{
    if (selected) {
        // The 2 unfilled pixels keep neighbouring selected rows apart.
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), cell.height() - 2),
                         selectionColour());
    } else if (row % 2 == 0) {
        painter.fillRect(cell, stripeColour());
    }
}

void paintPicture(QPainter& painter, const QRect& cell, const QImage& picture)
{
    if (picture.isNull())
        return;
    painter.drawImage(cell.topLeft() + centredOrigin(cell.size(), picture.size()), picture);
}

void paintPicture(QPainter& painter, const QRect& cell, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    painter.drawPixmap(cell.topLeft() + centredOrigin(cell.size(), picture.size()), picture);
}

}  // namespace ListPaint
