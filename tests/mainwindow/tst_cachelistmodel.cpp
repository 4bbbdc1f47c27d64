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
        m.setCellAlignment(0, CacheListModel::DistanceColumn, Qt::AlignRight);
        QCOMPARE(Qt::Alignment(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt()), Qt::AlignRight);
        m.clear();
        QCOMPARE(m.rows(), 0);
    }

    void checkBoxChangedByTheUserRaisesCellAction()
    {
        CacheListModel m;
        m.appendRow(QPixmap(), false, {"A", "GC1"});
        QSignalSpy spy(&m, &CacheListModel::cellAction);
        m.setChecked(0, true);  // by code: no action
        QCOMPARE(spy.count(), 0);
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
            result = m->cell(a, CacheListModel::IndexColumn).toInt() - m->cell(b, CacheListModel::IndexColumn).toInt();
            return true;
        });
        m->sort(CacheListModel::CodeColumn, Qt::DescendingOrder);
        QCOMPARE(m->cell(0, CacheListModel::IndexColumn), QStringLiteral("2"));
        QCOMPARE(m->sortColumn(), int(CacheListModel::CodeColumn));
        m->appendRow(QPixmap(), false, {"delta", "GC4", "", "", "", "", "3"});
        m->resort();
        QCOMPARE(m->cell(0, CacheListModel::IndexColumn), QStringLiteral("3"));
    }

    void manyRows()
    {
        CacheListModel m;
        for (int i = 0; i < 100000; ++i)
            m.appendRow(QPixmap(), i % 2 == 0, {QStringLiteral("Cache %1").arg(i), QStringLiteral("GC%1").arg(i)});
        QCOMPARE(m.rows(), 100000);
        m.sort(CacheListModel::CodeColumn, Qt::AscendingOrder);
        QCOMPARE(m.cell(0, CacheListModel::CodeColumn), QStringLiteral("GC0"));
        QCOMPARE(m.cell(1, CacheListModel::CodeColumn), QStringLiteral("GC1"));
    }
};

TV_TEST(CacheListModelTest)
#include "tst_cachelistmodel.moc"
