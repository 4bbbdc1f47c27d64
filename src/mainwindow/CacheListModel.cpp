/*
 * Serves the main cache list to Qt views as a flat table whose rows hold a cache reference, an
 * index into the listing, or only texts, and resolves each cell's text when it is asked. A text
 * set by code is kept in a RowTexts allocated on first need and wins over the text worked out from
 * the cache or listing. Row pictures are shared through one table, so a row stores only a 16-bit
 * id. Rows appended between beginFill() and endFill() raise no signals and are covered by one
 * reset. sort() builds a permutation, applies it in place and then moves the persistent indexes.
 */
#include "mainwindow/CacheListModel.h"

#include "browser/core/DroppedFiles.h"
#include "browser/core/ListText.h"
#include "browser/core/Listing.h"

#include <QMimeData>
#include <algorithm>
#include <numeric>

namespace {
// One heading per shown column; the hidden index column has none, and headerData gives it an empty
// string.
const char* const kHeadings[CacheListModel::VisibleColumns] = {"Found",      "Name",    "GC Code", "Distance",
                                                                 "Size",       "Difficulty", "Terrain"};
}

CacheListModel::CacheListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Every column starts left-aligned and vertically centred; cellAlignment() falls back to these
    // when a cell's own alignment is 0.
    for (auto& a : m_columnAlignment)
        a = Qt::AlignLeft | Qt::AlignVCenter;
    // Entry 0 is a null pixmap, so picture id 0 means "no picture", and pictureId() searches only
    // from 1.
    m_pictures.append(QPixmap());
}

// The row's RowTexts is created only when something must be stored, so a row with no set text or
// alignment costs a null pointer.
CacheListModel::RowTexts& CacheListModel::Row::ownTexts()
{
    if (!texts)
        texts = std::make_unique<RowTexts>();
    return *texts;
}

bool CacheListModel::valid(int row, int column) const
{
    // The hidden index column passes too; callers that must not touch it compare with
    // VisibleColumns themselves.
    return row >= 0 && row < rows() && column >= 0 && column < ColumnCount;
}

QString CacheListModel::cacheText(const Geocache& c, int index, int column) const
{
    // FoundColumn falls to the default and gives an empty text, since that column shows only a
    // check box.
    switch (column) {
    case NameColumn: return c.name;
    case CodeColumn: return c.gccode;
    case DistanceColumn: return ListText::distanceText(c.distance, m_unit);
    case SizeColumn: return ListText::sizeWord(c.size);
    case DifficultyColumn: return ListText::ratingText(c.difficulty);
    case TerrainColumn: return ListText::ratingText(c.terrain);
    case IndexColumn: return QString::number(index);
    default: return QString();
    }
}

QString CacheListModel::listedText(int index, int column) const
{
    // Once the listing has made the cache for this index, its texts come from that cache, so the
    // row reads as a cache row would; until then they come from the listing's own fields.
    if (const GeocacheRef& made = m_listing->made(index))
        return cacheText(*made, index, column);
    switch (column) {
    case NameColumn: return m_listing->name(index);
    case CodeColumn: return m_listing->gccode(index);
    case DistanceColumn: return ListText::distanceText(m_listing->distance(index), m_unit);
    case SizeColumn: return ListText::sizeWord(m_listing->containerSize(index));
    case DifficultyColumn: return ListText::ratingText(m_listing->difficulty(index));
    case TerrainColumn: return ListText::ratingText(m_listing->terrain(index));
    case IndexColumn: return QString::number(index);
    default: return QString();
    }
}

bool CacheListModel::isListed(const Row& r) const
{
    // The index is range-checked against the listing, so an index beyond it gives empty texts and
    // a null cache instead of reading outside it.
    return !r.cache && m_listing && r.index >= 0 && r.index < m_listing->size();
}

QString CacheListModel::sourceText(const Row& r, int column) const
{
    if (r.cache)
        return cacheText(*r.cache, r.index, column);
    return isListed(r) ? listedText(r.index, column) : QString();
}

QString CacheListModel::cellText(const Row& r, int column) const
{
    // One bit per column: with set = 0b110, columns 1 and 2 give their stored texts and column 3
    // is worked out from the source.
    if (r.texts && (r.texts->set & (1u << column)))
        return r.texts->cells[column];
    return sourceText(r, column);
}

quint16 CacheListModel::pictureId(const QPixmap& picture)
{
    // Pictures match by cacheKey(), so copies of one pixmap share an id; the search is linear in
    // the number of distinct pictures.
    if (picture.isNull())
        return 0;
    for (int i = 1; i < m_pictures.size(); ++i)
        if (m_pictures[i].cacheKey() == picture.cacheKey())
            return quint16(i);
    m_pictures.append(picture);
    return quint16(m_pictures.size() - 1);
}

void CacheListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    // Swapping with an empty vector also frees the capacity, which clear() would keep.
    std::vector<Row>().swap(m_rows);
    endResetModel();
}

void CacheListModel::reserve(int rows) { m_rows.reserve(size_t(rows)); }

int CacheListModel::appendRow(const QPixmap& picture, bool found, const QStringList& cells)
{
    const int row = rows();
    // During a fill, the reset begun by beginFill() covers this row.
    if (!m_filling)
        beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.picture = pictureId(picture);
    r.checked = found;
    RowTexts& texts = r.ownTexts();
    // Column c takes list entry c - 1, so three texts fill columns 1 to 3; the rest are stored as
    // empty texts but still marked set, including the index column that indexOf() reads.
    for (int c = 1; c < ColumnCount; ++c) {
        texts.cells[c] = cells.value(c - 1);
        texts.set |= quint16(1u << c);
    }
    m_rows.push_back(std::move(r));
    if (!m_filling)
        endInsertRows();
    return row;
}

int CacheListModel::appendCache(const GeocacheRef& cache, int index, const QPixmap& picture, bool found)
{
    const int row = rows();
    if (!m_filling)
        beginInsertRows(QModelIndex(), row, row);
    Row r;
    // No texts are stored: every cell is worked out from the cache when asked.
    r.cache = cache;
    r.index = index;
    r.picture = pictureId(picture);
    r.checked = found;
    m_rows.push_back(std::move(r));
    if (!m_filling)
        endInsertRows();
    return row;
}

int CacheListModel::appendListed(int index, const QPixmap& picture, bool found)
{
    // A null cache with an index makes the row count as listed in isListed().
    return appendCache(nullptr, index, picture, found);
}

GeocacheRef CacheListModel::cacheOf(int row) const
{
    if (row < 0 || row >= rows())
        return nullptr;
    const Row& r = m_rows[size_t(row)];
    if (r.cache)
        return r.cache;
    // A listed row's cache comes from the listing's at().
    return isListed(r) ? m_listing->at(r.index) : nullptr;
}

int CacheListModel::indexOf(int row) const
{
    if (row < 0 || row >= rows())
        return -1;
    const Row& r = m_rows[size_t(row)];
    // An index text set by code wins; it is trimmed and parsed, so " 42 " gives 42 and text that
    // is not a number gives -1.
    if (r.texts && (r.texts->set & (1u << IndexColumn))) {
        bool ok = false;
        const int index = r.texts->cells[IndexColumn].trimmed().toInt(&ok);
        return ok ? index : -1;
    }
    return hasSource(r) ? r.index : -1;
}

void CacheListModel::refreshDistances()
{
    const quint16 bit = quint16(1u << DistanceColumn);
    // Only rows with a source lose their distance text; a row of texts keeps its own, as nothing
    // could take its place.
    for (Row& r : m_rows)
        if (r.texts && (r.texts->set & bit) && hasSource(r)) {
            r.texts->set &= quint16(~bit);
            r.texts->cells[DistanceColumn] = QString();
        }
    // The whole distance column is reported changed, so views ask again for the worked-out texts.
    if (!m_rows.empty())
        emit dataChanged(index(0, DistanceColumn), index(rows() - 1, DistanceColumn));
}

void CacheListModel::beginFill(int expectedRows)
{
    // A second beginFill() before endFill() is ignored, keeping beginResetModel() and
    // endResetModel() paired.
    if (m_filling)
        return;
    beginResetModel();
    m_filling = true;
    m_rows.clear();
    // A negative expected count reserves nothing.
    m_rows.reserve(size_t(std::max(0, expectedRows)));
}

void CacheListModel::endFill()
{
    // endFill() without beginFill() does nothing, so no unmatched endResetModel() is raised.
    if (!m_filling)
        return;
    m_filling = false;
    endResetModel();
}

void CacheListModel::removeRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    // Every later row moves up one, so row numbers held elsewhere past this row are one too high
    // afterwards.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

QString CacheListModel::cell(int row, int column) const
{
    return valid(row, column) ? cellText(m_rows[size_t(row)], column) : QString();
}

bool CacheListModel::listedBytes(int row, int column, QByteArrayView* bytes) const
{
    // Only name and code cells of listed rows qualify, and only while no text set by code hides
    // the listing's bytes.
    if (!valid(row, column) || (column != NameColumn && column != CodeColumn))
        return false;
    const Row& r = m_rows[size_t(row)];
    if ((r.texts && (r.texts->set & (1u << column))) || !isListed(r))
        return false;
    return column == NameColumn ? m_listing->nameBytes(r.index, bytes) : m_listing->gccodeBytes(r.index, bytes);
}

void CacheListModel::setCell(int row, int column, const QString& text)
{
    if (!valid(row, column))
        return;
    Row& r = m_rows[size_t(row)];
    const quint16 bit = quint16(1u << column);
    // Setting the text the source would give drops any stored text, so the cell again follows its
    // source; a row of texts always stores it.
    if (hasSource(r) && text == sourceText(r, column)) {
        // The cache's own text: nothing to keep.
        if (r.texts) {
            r.texts->set &= quint16(~bit);
            r.texts->cells[column] = QString();
        }
    } else {
        RowTexts& texts = r.ownTexts();
        texts.cells[column] = text;
        texts.set |= bit;
    }
    // The hidden column has no view to tell.
    if (column < VisibleColumns)
        emit dataChanged(index(row, column), index(row, column));
}

bool CacheListModel::checked(int row) const { return row >= 0 && row < rows() && m_rows[size_t(row)].checked; }

void CacheListModel::setChecked(int row, bool on)
{
    // An unchanged state raises no dataChanged.
    if (row < 0 || row >= rows() || m_rows[size_t(row)].checked == on)
        return;
    m_rows[size_t(row)].checked = on;
    emit dataChanged(index(row, FoundColumn), index(row, FoundColumn), {Qt::CheckStateRole});
}

QPixmap CacheListModel::rowPicture(int row) const
{
    // The row's picture id indexes the shared table; id 0 gives the null pixmap.
    return row >= 0 && row < rows() ? m_pictures.at(m_rows[size_t(row)].picture) : QPixmap();
}

void CacheListModel::setRowPicture(int row, const QPixmap& picture)
{
    if (row < 0 || row >= rows())
        return;
    m_rows[size_t(row)].picture = pictureId(picture);
    emit dataChanged(index(row, NameColumn), index(row, NameColumn), {Qt::DecorationRole});
}

void CacheListModel::setCellAlignment(int row, int column, Qt::Alignment alignment)
{
    if (!valid(row, column))
        return;
    // Alignment 0 is stored too and then means the column's alignment; the row's RowTexts is still
    // created.
    m_rows[size_t(row)].ownTexts().alignments[column] = quint16(alignment);
    if (column < VisibleColumns)
        emit dataChanged(index(row, column), index(row, column), {Qt::TextAlignmentRole});
}

Qt::Alignment CacheListModel::cellAlignment(int row, int column) const
{
    if (!valid(row, column))
        return {};
    const Row& r = m_rows[size_t(row)];
    const quint16 a = r.texts ? r.texts->alignments[column] : 0;
    // A row without RowTexts, or with 0 stored, uses the column's alignment.
    return a ? Qt::Alignment(a) : m_columnAlignment[column];
}

void CacheListModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    // Raises no dataChanged.
    if (column >= 0 && column < ColumnCount)
        m_columnAlignment[column] = alignment;
}

void CacheListModel::sort(int column, Qt::SortOrder order)
{
    // Column and order are kept even when nothing moves, so resort() uses them later.
    m_sortColumn = column;
    m_sortOrder = order;
    // An out-of-range column or fewer than two rows leaves the rows as they are.
    if (column < 0 || column >= ColumnCount || m_rows.size() < 2)
        return;

    std::vector<int> order_;
    if (m_orderProvider)
        order_ = m_orderProvider(column, order);
    // The rows move in place below, which needs every row once.
    if (order_.size() == m_rows.size()) {
        // With as many entries as rows, entries all in range and distinct make a permutation; for
        // three rows, {2, 0, 2} is cleared and the fallback sorts.
        std::vector<bool> seen(m_rows.size(), false);
        for (int row : order_) {
            if (row < 0 || size_t(row) >= seen.size() || seen[size_t(row)]) {
                order_.clear();
                break;
            }
            seen[size_t(row)] = true;
        }
    }
    // The fallback starts from the current order; each row's text is built once here rather than
    // in every comparison, and the Found column needs none.
    if (order_.size() != m_rows.size()) {
        order_.resize(m_rows.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::vector<QString> texts(m_rows.size());
        if (column != FoundColumn)
            for (size_t i = 0; i < m_rows.size(); ++i)
                texts[i] = cellText(m_rows[i], column);
        auto compare = [&](int a, int b) {
            int result = 0;
            // The comparator decides first; when it declines, Found compares the check state
            // (unchecked first ascending) and other columns compare text without case.
            if (!(m_comparator && m_comparator(a, b, column, result))) {
                if (column == FoundColumn)
                    result = int(m_rows[size_t(a)].checked) - int(m_rows[size_t(b)].checked);
                else
                    result = QString::compare(texts[size_t(a)], texts[size_t(b)], Qt::CaseInsensitive);
            }
            // Descending tests result > 0 instead of reversing, so rows that compare equal keep
            // their current order in both directions.
            return order == Qt::AscendingOrder ? result < 0 : result > 0;
        };
        std::stable_sort(order_.begin(), order_.end(), compare);
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // order_[i] is the old row that goes to position i; for order_ = {2, 0, 1}, newRowOf becomes
    // {1, 2, 0}.
    QVector<int> newRowOf(rows());
    for (int i = 0; i < int(order_.size()); ++i)
        newRowOf[order_[size_t(i)]] = i;
    // The rows move in place, cycle by cycle (a second set of rows would
    // raise the peak memory of a large list's sort); a placed row's entry
    // in order_ becomes its own position.
    for (size_t start = 0; start < order_.size(); ++start) {
        // A row already in place, or placed by an earlier cycle, is skipped.
        if (size_t(order_[start]) == start)
            continue;
        // For order_ = {2, 0, 1}: row 0 is held, position 0 takes old row 2, position 2 takes old
        // row 1, and order_[1] = 0 ends the cycle, so position 1 takes the held row: [2, 0, 1].
        Row held = std::move(m_rows[start]);
        size_t to = start;
        while (size_t(order_[to]) != start) {
            const size_t from = size_t(order_[to]);
            m_rows[to] = std::move(m_rows[from]);
            order_[to] = int(to);
            to = from;
        }
        m_rows[to] = std::move(held);
        order_[to] = int(to);
    }
    // Persistent indexes, such as a selection, move to their rows' new numbers in the same column.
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
    // Does nothing until a sort has set a column.
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
}

// A flat table: a valid parent has no rows.
int CacheListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int CacheListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CacheListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return {};
    const Row& r = m_rows[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The Found column shows only its check box, no text.
        return c == FoundColumn ? QVariant() : QVariant(cellText(r, c));
    case Qt::CheckStateRole:
        return c == FoundColumn ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole:
        // The picture shows only in the name column, and only when the row has one.
        return c == NameColumn && r.picture ? QVariant(m_pictures.at(r.picture)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(int(cellAlignment(index.row(), c)));
    case Qt::ToolTipRole:
        // The whole text of the cells whose column may cut it.
        return c == NameColumn || c == CodeColumn ? QVariant(cellText(r, c)) : QVariant();
    default:
        return {};
    }
}

bool CacheListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != FoundColumn || role != Qt::CheckStateRole)
        return false;
    // Any value but Qt::Checked unchecks.
    const bool on = value.toInt() == Qt::Checked;
    Row& r = m_rows[size_t(index.row())];
    if (r.checked == on)
        return true;
    r.checked = on;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Raised only here, from a view's edit, so code using setChecked() hears no cellAction.
    emit cellAction(index.row(), FoundColumn);
    return true;
}

Qt::ItemFlags CacheListModel::flags(const QModelIndex& index) const
{
    // An invalid index is the list's empty area, which takes drops.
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

// A file drag is taken only when it carries a file that can be imported;
// a lone text file would be accepted and then do nothing.
bool CacheListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex&) const
{
    if (!data || !(supportedDropActions() & action))
        return false;
    for (const QString& type : acceptedMimeTypes) {
        // For a file list, being present is not enough: DroppedFiles::hasImportable() must accept
        // its contents.
        const bool files = type == QLatin1String("text/uri-list");
        if (files ? DroppedFiles::hasImportable(data) : data->hasFormat(type))
            return true;
    }
    return false;
}

QMimeData* CacheListModel::mimeData(const QModelIndexList& indexes) const
{
    if (!dragData)
        return nullptr;
    // Indexes come per cell, so a row selected across several columns appears once per column;
    // rows are deduplicated and sorted before dragData gets them.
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
    // A drop onto a row passes that row; otherwise Qt's row, which is -1 for a drop on no row.
    return dropHandler(data, action, parent.isValid() ? parent.row() : row);
}
