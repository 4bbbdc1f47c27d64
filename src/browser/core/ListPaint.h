#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QRect>
#include <QString>

// How the main list paints its cells: selected rows as separate blue bars,
// even rows striped (also the empty positions below the last row), and the
// difficulty and terrain numbers replaced by star pictures.
namespace ListPaint {

inline QColor selectionColour() { return QColor(62, 128, 225); }
inline QColor stripeColour() { return QColor(241, 245, 250); }

// The rating picture for a difficulty or terrain cell's exact text:
// "1" stars1, "1.5" stars1_5 ... "5" stars5; "" for any other text.
QString starPictureName(const QString& cellText);

// Columns 5 and 6 show only their pictures, never their numbers.
inline bool hidesText(int column) { return column == 5 || column == 6; }

// Where a picture goes, centred in a cell of the given size (top-left
// relative to the cell).
QPoint centredOrigin(const QSize& cell, const QSize& picture);

// Paints a cell's background: the selection bar (the row's height less 2
// pixels, so selected rows show as separate bars) or, for an even row that
// is not selected, the stripe. Odd rows are left as they are.
void paintBackground(QPainter& painter, const QRect& cell, int row, bool selected);

// Draws a rating picture centred in the cell (nothing for a null picture).
void paintPicture(QPainter& painter, const QRect& cell, const QImage& picture);
void paintPicture(QPainter& painter, const QRect& cell, const QPixmap& picture);

}  // namespace ListPaint
