/*
 * Tests CacheListModel alone and inside a CacheListView. Rows come either from plain cell texts
 * through appendRow or from a Geocache through appendCache, whose cells are worked out from the
 * cache until code sets a text. Column 0 carries the check state, columns 1 onward hold name,
 * code, distance, size and further values, and IndexColumn holds an index number. Sorting moves
 * whole rows with their cache, check state and set texts, and a view's selection follows them; a
 * comparator can take over a column, and resort repeats the last sort.
 */
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

// The rows of the main list: filling, cells, the check box and sorting that
// keeps the selection with its rows.
class CacheListModelTest : public QObject {
    Q_OBJECT

private slots:
    void fillAndRead()
    {
        CacheListModel m;
        QCOMPARE(m.columnCount(), 8);
        // appendRow returns the new row's number; the text list starts at column 1, column 0
        // taking the check state.
        QCOMPARE(m.appendRow(QPixmap(), true, {"Name", "GC1", "1.2 mi", "Small", "1.5", "2", "0"}), 0);
        QCOMPARE(m.rows(), 1);
        QCOMPARE(m.cell(0, CacheListModel::CodeColumn), QStringLiteral("GC1"));
        QCOMPARE(m.cell(0, CacheListModel::IndexColumn), QStringLiteral("0"));
        QVERIFY(m.checked(0));
        QCOMPARE(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m.cell(5, 1), QString());  // out of range reads empty
        m.setCell(0, CacheListModel::NameColumn, QStringLiteral("Renamed"));
        QCOMPARE(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Renamed"));
        m.setColumnAlignment(CacheListModel::DistanceColumn, Qt::AlignCenter);
        QCOMPARE(Qt::Alignment(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt()), Qt::AlignCenter);
        // A cell's own alignment wins over its column's.
        m.setCellAlignment(0, CacheListModel::DistanceColumn, Qt::AlignRight);
        QCOMPARE(Qt::Alignment(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt()), Qt::AlignRight);
        m.clear();
        QCOMPARE(m.rows(), 0);
    }

    // Unit 1 shows miles and 2 kilometres; the test sets distance 2.5 or 4 to give "2.5 mi" or "4
    // km", and the 7 passed to appendCache shows as the index.
    void cacheRowsAnswerFromTheCache_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("U.S.") << 1 << QStringList{"Old Mill", "GC1ABC", "2.5 mi", "Small", "1.5", "4", "7"};
        QTest::newRow("metric") << 2 << QStringList{"Old Mill", "GC1ABC", "4 km", "Small", "1.5", "4", "7"};
    }
    void cacheRowsAnswerFromTheCache()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, cells);
        auto c = std::make_shared<Geocache>(QStringLiteral("Old Mill"), QStringLiteral("GC1ABC"), 2, 1.5, 4);
        c->distance = unit == 1 ? 2.5 : 4.0;
        CacheListModel m;
        m.setMeasurementSystem(unit);
        QCOMPARE(m.appendCache(c, 7, QPixmap(), true), 0);
        QStringList shown;
        for (int column = 1; column < CacheListModel::ColumnCount; ++column)
            shown << m.cell(0, column);
        QCOMPARE(shown, cells);
        QCOMPARE(m.data(m.index(0, CacheListModel::NameColumn), Qt::DisplayRole).toString(), cells[0]);
        QCOMPARE(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m.cacheOf(0), c);

        // A text set by code stands until it is set back to the cache's own.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setCell(0, CacheListModel::SizeColumn, QStringLiteral("?"));
        QCOMPARE(m.cell(0, CacheListModel::SizeColumn), QStringLiteral("?"));
        // Changing the cache does not show while a text set by code stands.
        c->size = 3;
        QCOMPARE(m.cell(0, CacheListModel::SizeColumn), QStringLiteral("?"));
        // Setting the text the cache itself gives ("Regular" for size 3) hands the cell back to
        // the cache, so size 4 then reads "Large".
        m.setCell(0, CacheListModel::SizeColumn, QStringLiteral("Regular"));
        c->size = 4;
        QCOMPARE(m.cell(0, CacheListModel::SizeColumn), QStringLiteral("Large"));
        // One dataChanged per setCell; changing the cache's fields emits none.
        QCOMPARE(changed.count(), 2);
    }

    void sortMovesCachesWithTheirRows()
    {
        CacheListModel m;
        const QStringList names = {"charlie", "Alpha", "bravo"};
        for (int i = 0; i < names.size(); ++i)
            m.appendCache(std::make_shared<Geocache>(names[i], QStringLiteral("GC%1").arg(i), 0, 1, 1), i, QPixmap(),
                          false);
        // The distance text set on "bravo" moves with it; the other rows show "0 ft".
        m.setCell(2, CacheListModel::DistanceColumn, QStringLiteral("5 ft"));
        m.sort(CacheListModel::NameColumn, Qt::AscendingOrder);
        QStringList order;
        for (int row = 0; row < m.rows(); ++row)
            order << m.cell(row, 1) + QLatin1Char('/') + m.cell(row, CacheListModel::IndexColumn) + QLatin1Char('/')
                         + m.cacheOf(row)->name + QLatin1Char('/') + m.cell(row, CacheListModel::DistanceColumn);
        QCOMPARE(order, (QStringList{"Alpha/1/Alpha/0 ft", "bravo/2/bravo/5 ft", "charlie/0/charlie/0 ft"}));
    }

    void checkBoxChangedByTheUserRaisesCellAction()
    {
        CacheListModel m;
        m.appendRow(QPixmap(), false, {"A", "GC1"});
        QSignalSpy spy(&m, &CacheListModel::cellAction);
        m.setChecked(0, true);  // by code: no action
        QCOMPARE(spy.count(), 0);
        // setData with CheckStateRole counts as the user's change and emits cellAction with row 0
        // and column 0.
        QVERIFY(m.setData(m.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().value(0).toInt(), 0);
        QCOMPARE(spy.first().value(1).toInt(), 0);
        QVERIFY(!m.checked(0));
    }

    void sortKeepsSelectionWithItsRows()
    {
        CacheListView view;
        CacheListModel* m = view.cacheModel();
        m->appendRow(QPixmap(), false, {"charlie", "GC3", "", "", "", "", "0"});
        m->appendRow(QPixmap(), false, {"Alpha", "GC1", "", "", "", "", "1"});
        m->appendRow(QPixmap(), false, {"bravo", "GC2", "", "", "", "", "2"});
        // Row 0 ("charlie") is selected before sorting; it ends in row 2 and stays selected.
        view.selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m->sort(CacheListModel::NameColumn, Qt::AscendingOrder);
        QCOMPARE(m->cell(0, 1), QStringLiteral("Alpha"));
        QCOMPARE(m->cell(2, 1), QStringLiteral("charlie"));
        QCOMPARE(m->cell(2, CacheListModel::IndexColumn), QStringLiteral("0"));
        QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));
        QVERIFY(!view.selectionModel()->isRowSelected(0, QModelIndex()));

        // A comparator decides where it wants to: here by the index cell, descending.
        m->setComparator([m](int a, int b, int column, int& result) {
            if (column != CacheListModel::CodeColumn)
                return false;
            // Difference of index values, so a smaller index counts as smaller; sorted descending,
            // index 2 comes first.
            result = m->cell(a, CacheListModel::IndexColumn).toInt() - m->cell(b, CacheListModel::IndexColumn).toInt();
            return true;
        });
        m->sort(CacheListModel::CodeColumn, Qt::DescendingOrder);
        QCOMPARE(m->cell(0, CacheListModel::IndexColumn), QStringLiteral("2"));
        QCOMPARE(m->sortColumn(), int(CacheListModel::CodeColumn));
        m->appendRow(QPixmap(), false, {"delta", "GC4", "", "", "", "", "3"});
        // resort repeats the code column, descending, with the comparator, so the new index 3 goes
        // to the top.
        m->resort();
        QCOMPARE(m->cell(0, CacheListModel::IndexColumn), QStringLiteral("3"));
    }

    // A list of 100,000 rows sorts whole: every row in order, each keeping
    // its own cells, check box and index, in both directions.
    void manyRows()
    {
        constexpr int count = 100000;
        CacheListModel m;
        for (int i = 0; i < count; ++i) {
            // Codes in an order of their own, not the order of appending.
            const int n = int((qint64(i) * 7919) % count);
            m.appendRow(QPixmap(), n % 3 == 0,
                        {QStringLiteral("Cache %1").arg(n), QStringLiteral("GC%1").arg(n, 6, 10, QLatin1Char('0')),
                         QString(), QString(), QString(), QString(), QString::number(n)});
        }
        QCOMPARE(m.rows(), count);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            m.sort(CacheListModel::CodeColumn, order);
            QCOMPARE(m.rows(), count);
            QCOMPARE(m.sortColumn(), int(CacheListModel::CodeColumn));
            for (int row = 0; row < count; ++row) {
                // Row r must hold n = r ascending and n = 99999 - r descending.
                const int n = order == Qt::AscendingOrder ? row : count - 1 - row;
                const QString want = QString::number(n);
                if (m.cell(row, CacheListModel::IndexColumn) != want
                    || m.cell(row, CacheListModel::CodeColumn) != QStringLiteral("GC%1").arg(n, 6, 10, QLatin1Char('0'))
                    || m.cell(row, CacheListModel::NameColumn) != QStringLiteral("Cache ") + want
                    || m.checked(row) != (n % 3 == 0))
                    QFAIL(qPrintable(QStringLiteral("row %1 holds %2 %3 %4 %5")
                                         .arg(row)
                                         .arg(m.cell(row, CacheListModel::IndexColumn),
                                              m.cell(row, CacheListModel::CodeColumn),
                                              m.cell(row, CacheListModel::NameColumn))
                                         .arg(m.checked(row))));
            }
        }
    }
};

TV_TEST(CacheListModelTest)
#include "tst_cachelistmodel.moc"
