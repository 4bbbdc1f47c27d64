// The main list's sort orders and cell painting.
#include "app/Pictures.h"
#include "browser/ListSorting.h"
#include "browser/core/ListPaint.h"
#include "browser/core/ListSort.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainWindow.h"
#include "records/Geocache.h"

// Gets one sort key per row for this column and compares them. Returns true only when the keys
// differ, with result nonzero; an equal pair gives false and a result of 0.
bool MainWindow::Listbox1_CompareRows(int row1, int row2, int column, int& result)
{
    const std::vector<ListSort::Key> keys = ListSorting::keys(*this, column, {row1, row2});
    result = ListSort::compareKeys(keys[0], keys[1]);
    return result != 0;
}

// Every call paints the background, even for a row past the model's end, which is painted as
// unselected. Difficulty and terrain cells of existing rows also get a star picture, but only when
// starPictureName returns a name.
bool MainWindow::Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    const CacheListModel* model = listModel();
    const bool exists = row >= 0 && row < model->rows();
    ListPaint::paintBackground(g, cell, row, exists && isRowSelected(row));
    if (!exists)
        return true;
    if (column == CacheListModel::DifficultyColumn || column == CacheListModel::TerrainColumn) {
        const QString picture = ListPaint::starPictureName(model->cell(row, column));
        if (!picture.isEmpty())
            ListPaint::paintPicture(g, cell, Pictures::byFileName(picture + QStringLiteral(".png")));
    }
    return true;
}

// Draws nothing itself. The result is true only for the columns whose text ListPaint hides, and
// false for every other column.
bool MainWindow::Listbox1_CellTextPaint(QPainter&, int, int column, const QRect&)
{
    return ListPaint::hidesText(column);
}
