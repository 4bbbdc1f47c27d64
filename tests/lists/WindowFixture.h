#pragma once

#include "app/ShellFixture.h"
#include "browser/SidebarHooks.h"
#include "browser/core/CacheDrag.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "storage/CacheRows.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>

// The program started on a fresh library in a home of its own, with helpers
// to store caches, show them in the main list and drop things on the sidebar.
struct WindowFixture : ShellFixture {
    MainWindow* w = nullptr;

    void start()
    {
        setUp();
        launch();
        w = MainWindow::existing();
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w);
    }
    void stop() { tearDown(); }

    Database& db() { return *Global_variables::theDatabase; }

    void add(const QString& gccode, const QStringList& lists, double lat = 47.5, double lon = 8.25)
    {
        Geocache g(QStringLiteral("Cache ") + gccode, gccode, 2, 1.5, 2);
        g.latitude = lat;
        g.longitude = lon;
        g.cacheList = lists;
        QVERIFY(db().insertRecord(QStringLiteral("geocaches"), g.write()));
    }

    // Every stored cache as a row of the main list, in row order.
    void showAll()
    {
        const RecordSet rs = db().select(QStringLiteral("SELECT ") + CacheRows::listColumns
                                         + QStringLiteral(" FROM geocaches ORDER BY rowid"));
        w->geocaches = CacheRows::readAll(rs);
        CacheListModel* m = w->listModel();
        m->clear();
        for (int i = 0; i < w->geocaches.size(); ++i) {
            const GeocacheRef& c = w->geocaches.at(i);
            m->appendRow(QPixmap(), c->getFound(), {c->name, c->gccode, {}, {}, {}, {}, QString::number(i)});
        }
    }

    void selectRows(const QList<int>& rows)
    {
        w->Listbox1->clearSelection();
        for (int r : rows)
            w->setRowSelected(r, true);
    }

    void selectSidebarRow(int row)
    {
        QTreeWidgetItem* item = w->CacheListbox->topLevelItem(row);
        w->CacheListbox->setCurrentItem(item);
        item->setSelected(true);
    }
    int sidebarRow() const
    {
        const QList<QTreeWidgetItem*> items = w->CacheListbox->selectedItems();
        return items.isEmpty() ? -1 : w->CacheListbox->indexOfTopLevelItem(items.first());
    }
    QStringList sidebarTexts() const
    {
        QStringList out;
        for (int r = 0; r < w->CacheListbox->topLevelItemCount(); ++r)
            out << w->CacheListbox->topLevelItem(r)->text(0) + QLatin1Char('|') + w->CacheListbox->topLevelItem(r)->text(1);
        return out;
    }

    // Drops data on the sidebar at the middle of a row (or below the rows).
    void dropOnSidebar(QMimeData* data, int row)
    {
        QTreeWidget* box = w->CacheListbox;
        QPoint pos;
        if (row < box->topLevelItemCount())
            pos = box->visualItemRect(box->topLevelItem(row)).center();
        else
            pos = QPoint(10, box->viewport()->height() - 2);
        QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        SidebarHooks::of(box)->handleDrop(&drop);
        delete data;
    }

    static QMimeData* cacheDrag()
    {
        auto* data = new QMimeData;
        data->setData(CacheDrag::mimeType(), CacheDrag::content());
        return data;
    }

    QStringList stored() const
    {
        QStringList out;
        const RecordSet rs = Global_variables::theDatabase->select(
            QStringLiteral("SELECT gccode, cachelist FROM geocaches ORDER BY rowid"));
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0) + rs.asText(r, 1);
        return out;
    }
};
