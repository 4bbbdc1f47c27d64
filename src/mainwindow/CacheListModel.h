#pragma once

#include "records/Geocache.h"

namespace CacheListing {
class Listing;
}

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;

// The rows of the main cache list: seven shown columns ("Found" with its
// check box, "Name", "GC Code", "Distance", "Size", "Difficulty", "Terrain")
// and the hidden column 7 holding each row's index into the main window's
// geocaches. Rows keep their order: sorting reorders the rows themselves, so
// that a row number means the same to the view, the model and the program.
//
// A row filled from a cache keeps the cache itself and its index, and its
// texts are worked out from the cache when asked (a list of 100,000 rows
// holds no copy of their texts). A row filled from the listing keeps only
// its index there, and its texts are worked out from the listing's row (or
// from its cache once that is made). A text that code sets on a cell
// replaces the worked-out one; rows appended as texts hold only their texts.
class CacheListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FoundColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int CodeColumn = 2;
    static constexpr int DistanceColumn = 3;
    static constexpr int SizeColumn = 4;
    static constexpr int DifficultyColumn = 5;
    static constexpr int TerrainColumn = 6;
    static constexpr int IndexColumn = 7;
    static constexpr int VisibleColumns = 7;
    static constexpr int ColumnCount = 8;

    explicit CacheListModel(QObject* parent = nullptr);

    // --- filling and reading (the program's API) ---
    void clear();
    void reserve(int rows);
    // Appends a row: the row picture, the found check box, and the texts of
    // columns 1, 2, ... in order (missing ones stay empty). Returns its row.
    int appendRow(const QPixmap& picture, bool found, const QStringList& cells);
    // Appends the row of a cache: its name, code, distance (in the unit of
    // setMeasurementSystem), size word and ratings, and index as the hidden
    // column. Returns its row.
    int appendCache(const GeocacheRef& cache, int index, const QPixmap& picture, bool found);
    // The listing that rows appended with appendListed() show; it outlives
    // the model's use of it.
    void setListing(const CacheListing::Listing* listing) { m_listing = listing; }
    // Appends the row of the listing's row index, as appendCache() does for
    // its cache. Returns its row.
    int appendListed(int index, const QPixmap& picture, bool found);
    // The unit of the distance texts of cache rows: 1 U.S., 2 metric.
    void setMeasurementSystem(int unit) { m_unit = unit; }
    // The cache of a row appended with appendCache() or appendListed()
    // (made if need be), else null.
    GeocacheRef cacheOf(int row) const;
    // The index (hidden column) of a row, -1 when it has none.
    int indexOf(int row) const;
    // The distance texts of the cache rows are worked out afresh (their
    // caches' distances changed): texts set on those cells go.
    void refreshDistances();
    // Replacing every row at once: beginFill() empties the list, the
    // appendRow() calls up to endFill() raise no signal of their own, and the
    // view is told once (a model reset) at the end.
    void beginFill(int expectedRows = 0);
    void endFill();
    void removeRow(int row);
    int rows() const { return int(m_rows.size()); }

    QString cell(int row, int column) const;
    // The text of a "Name" or "GC Code" cell as the listing's UTF-8 bytes,
    // without a copy, where the cell shows its listed row as read; else
    // false (read cell()).
    bool listedBytes(int row, int column, QByteArrayView* bytes) const;
    void setCell(int row, int column, const QString& text);
    bool checked(int row) const;
    void setChecked(int row, bool on);  // by code: raises no cellAction
    QPixmap rowPicture(int row) const;
    void setRowPicture(int row, const QPixmap& picture);
    // Alignment of one cell; 0 means the column's alignment.
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    Qt::Alignment cellAlignment(int row, int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // --- sorting ---
    // Compares two rows for a column; returns true when it decided, with
    // result < 0, 0 or > 0. Undecided rows compare by cell text.
    using Comparator = std::function<bool(int row1, int row2, int column, int& result)>;
    void setComparator(Comparator c) { m_comparator = std::move(c); }
    // Decides a whole sort at once: the rows' old numbers in their new order.
    // An empty answer leaves the sort to the comparator.
    using OrderProvider = std::function<std::vector<int>(int column, Qt::SortOrder order)>;
    void setOrderProvider(OrderProvider p) { m_orderProvider = std::move(p); }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts again by the current sort column, if one is set.
    void resort();

    // --- dragging rows out and dropping onto the list ---
    std::function<QMimeData*(const QList<int>& rows)> dragData;
    std::function<bool(const QMimeData* data, Qt::DropAction action, int row)> dropHandler;
    QStringList acceptedMimeTypes;

    // --- Qt model ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

signals:
    // The user changed the check box of a row (column 0).
    void cellAction(int row, int column);

private:
    // Texts set by code (every text of a row without a cache) and cell
    // alignments: few rows have any.
    struct RowTexts {
        QString cells[ColumnCount];
        quint16 set = 0;  // bit per column whose text is set
        quint16 alignments[ColumnCount] = {};
    };
    struct Row {
        GeocacheRef cache;  // null: a row of texts
        int index = -1;     // the hidden column of a cache row
        quint16 picture = 0;  // into m_pictures
        bool checked = false;
        std::unique_ptr<RowTexts> texts;
        RowTexts& ownTexts();
    };
    bool valid(int row, int column) const;
    QString cellText(const Row& r, int column) const;
    QString cacheText(const Geocache& c, int index, int column) const;
    QString listedText(int index, int column) const;
    bool isListed(const Row& r) const;
    // Whether the row's texts are worked out (from a cache or the listing).
    bool hasSource(const Row& r) const { return r.cache || isListed(r); }
    QString sourceText(const Row& r, int column) const;
    quint16 pictureId(const QPixmap& picture);

    std::vector<Row> m_rows;
    QVector<QPixmap> m_pictures;  // the row pictures in use; 0 is none
    int m_unit = 1;
    const CacheListing::Listing* m_listing = nullptr;
    Qt::Alignment m_columnAlignment[ColumnCount] = {};
    Comparator m_comparator;
    OrderProvider m_orderProvider;
    bool m_filling = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
