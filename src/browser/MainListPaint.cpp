// The main list's sort orders and cell painting.
#include "browser/MainList.h"

#include "app/Pictures.h"
#include "browser/ListSorting.h"
#include "browser/core/ListPaint.h"
#include "browser/core/ListSort.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "records/Geocache.h"

#include <QPalette>

namespace {
// Pixels between a left-aligned cell text and each side of its cell, so
// that a name that fills its column keeps clear of the GC code. Centred
// texts are spaced by their centring and use the whole width ("Regular"
// and "20037.5 km" need nearly all of theirs).
constexpr int kTextPadding = 3;
}  // namespace

bool MainList::Listbox1_CompareRows(int row1, int row2, int column, int& result)
{
    const ListSort::Keys keys = ListSorting::keys(*this, column, {row1, row2});
    result = keys.compare(0, 1);
    return result != 0;
}

bool MainList::Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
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

bool MainList::Listbox1_CellTextPaint(QPainter& g, int row, int column, const QRect& text)
{
    if (ListPaint::hidesText(column))
        return true;
    const CacheListModel* model = listModel();
    const QString cell = model->cell(row, column);
    if (cell.isEmpty())
        return true;
    // What does not fit ends in "…" (the whole text is the cell's tooltip).
    const Qt::Alignment alignment = model->cellAlignment(row, column);
    const int padding = alignment & Qt::AlignHCenter ? 0 : kTextPadding;
    const QRect area = text.adjusted(padding, 0, -padding, 0);
    const QPalette& palette = m_c.list->palette();
    g.setPen(palette.color(isRowSelected(row) ? QPalette::HighlightedText : QPalette::Text));
    g.drawText(area, int(alignment) | Qt::TextSingleLine,
               g.fontMetrics().elidedText(cell, Qt::ElideRight, area.width()));
    return true;
}
