#include "mainwindow/CacheListModel.h"

#include <QMimeData>
#include <algorithm>
#include <numeric>

namespace {
const char* const kHeadings[CacheListModel::VisibleColumns] = {"Found",      "Name",    "GC Code", "Distance",
                                                                 "Size",       "Difficulty", "Terrain"};
}

CacheListModel::CacheListModel(QObject* parent) : QAbstractTableModel(parent)
{
    for (auto& a : m_columnAlignment)
        a = Qt::AlignLeft | Qt::AlignVCenter;
}

bool CacheListModel::valid(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < ColumnCount;
}

void CacheListModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CacheListModel::reserve(int rows) { m_rows.reserve(rows); }

int CacheListModel::appendRow(const QPixmap& picture, bool found, const QStringList& cells)
{
    const int row = m_rows.size();
    if (!m_filling)
        beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.picture = picture;
    r.checked = found;
    for (int i = 0; i < cells.size() && i + 1 < ColumnCount; ++i)
        r.cells[i + 1] = cells[i];
    m_rows.append(std::move(r));
    if (!m_filling)
        endInsertRows();
    return row;
}

void CacheListModel::beginFill(int expectedRows)
{
    if (m_filling)
        return;
    beginResetModel();
    m_filling = true;
    m_rows.clear();
    m_rows.reserve(expectedRows);
}

void CacheListModel::endFill()
{
    if (!m_filling)
        return;
    m_filling = false;
    endResetModel();
}

void CacheListModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

QString CacheListModel::cell(int row, int column) const
{
    return valid(row, column) ? m_rows[row].cells[column] : QString();
}

void CacheListModel::setCell(int row, int column, const QString& text)
{
    if (!valid(row, column))
        return;
    m_rows[row].cells[column] = text;
    if (column < VisibleColumns)
        emit dataChanged(index(row, column), index(row, column));
}

bool CacheListModel::checked(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].checked; }

void CacheListModel::setChecked(int row, bool on)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].checked == on)
        return;
    m_rows[row].checked = on;
    emit dataChanged(index(row, FoundColumn), index(row, FoundColumn), {Qt::CheckStateRole});
}

QPixmap CacheListModel::rowPicture(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].picture : QPixmap();
}

void CacheListModel::setRowPicture(int row, const QPixmap& picture)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].picture = picture;
    emit dataChanged(index(row, NameColumn), index(row, NameColumn), {Qt::DecorationRole});
}

void CacheListModel::setCellAlignment(int row, int column, Qt::Alignment alignment)
{
    if (!valid(row, column))
        return;
    m_rows[row].alignments[column] = quint16(alignment);
    if (column < VisibleColumns)
        emit dataChanged(index(row, column), index(row, column), {Qt::TextAlignmentRole});
}

Qt::Alignment CacheListModel::cellAlignment(int row, int column) const
{
    if (!valid(row, column))
        return {};
    const quint16 a = m_rows[row].alignments[column];
    return a ? Qt::Alignment(a) : m_columnAlignment[column];
}

void CacheListModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column >= 0 && column < ColumnCount)
        m_columnAlignment[column] = alignment;
}

void CacheListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0 || column >= ColumnCount || m_rows.size() < 2)
        return;

    std::vector<int> order_;
    if (m_orderProvider)
        order_ = m_orderProvider(column, order);
    if (order_.size() != size_t(m_rows.size())) {
        order_.resize(m_rows.size());
        std::iota(order_.begin(), order_.end(), 0);
        auto compare = [&](int a, int b) {
            int result = 0;
            if (!(m_comparator && m_comparator(a, b, column, result))) {
                if (column == FoundColumn)
                    result = int(m_rows[a].checked) - int(m_rows[b].checked);
                else
                    result = QString::compare(m_rows[a].cells[column], m_rows[b].cells[column], Qt::CaseInsensitive);
            }
            return order == Qt::AscendingOrder ? result < 0 : result > 0;
        };
        std::stable_sort(order_.begin(), order_.end(), compare);
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> newRowOf(m_rows.size());
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int i = 0; i < int(order_.size()); ++i) {
        newRowOf[order_[i]] = i;
        sorted.append(std::move(m_rows[order_[i]]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(newRowOf[idx.row()], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CacheListModel::resort()
{
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
}

int CacheListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int CacheListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CacheListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return {};
    const Row& r = m_rows[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c == FoundColumn ? QVariant() : QVariant(r.cells[c]);
    case Qt::CheckStateRole:
        return c == FoundColumn ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole:
        return c == NameColumn && !r.picture.isNull() ? QVariant(r.picture) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(int(cellAlignment(index.row(), c)));
    default:
        return {};
    }
}

bool CacheListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != FoundColumn || role != Qt::CheckStateRole)
        return false;
    const bool on = value.toInt() == Qt::Checked;
    if (m_rows[index.row()].checked == on)
        return true;
    m_rows[index.row()].checked = on;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit cellAction(index.row(), FoundColumn);
    return true;
}

Qt::ItemFlags CacheListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == FoundColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CacheListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return section < VisibleColumns ? QString::fromLatin1(kHeadings[section]) : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(Qt::AlignCenter));
    return {};
}

QStringList CacheListModel::mimeTypes() const { return acceptedMimeTypes; }

QMimeData* CacheListModel::mimeData(const QModelIndexList& indexes) const
{
    if (!dragData)
        return nullptr;
    QList<int> rows;
    for (const QModelIndex& idx : indexes)
        if (!rows.contains(idx.row()))
            rows << idx.row();
    std::sort(rows.begin(), rows.end());
    return dragData(rows);
}

bool CacheListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (!dropHandler)
        return false;
    return dropHandler(data, action, parent.isValid() ? parent.row() : row);
}
