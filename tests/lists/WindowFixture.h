#pragma once

#include "app/ShellFixture.h"
#include "browser/SidebarHooks.h"
#include "browser/core/CacheDrag.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "storage/CacheRows.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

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

    // A drop as Qt delivers one from outside the program: the drag enters
    // the widget at pos, moves there and is dropped, each step only when the
    // one before was accepted. Returns whether the drop was accepted.
    static bool dragAndDrop(QWidget* target, const QPoint& pos, const QMimeData* data)
    {
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragLeaveEvent leave;
        if (!enter.isAccepted()) {
            QCoreApplication::sendEvent(target, &leave);
            return false;
        }
        QDragMoveEvent move(pos, offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        if (!move.isAccepted()) {
            QCoreApplication::sendEvent(target, &leave);
            return false;
        }
        QDropEvent drop(QPointF(pos), offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // Drops data on the sidebar at the middle of a row (or below the rows).
    bool dropOnSidebar(QMimeData* data, int row)
    {
        QTreeWidget* box = w->CacheListbox;
        QPoint pos;
        if (row < box->topLevelItemCount())
            pos = box->visualItemRect(box->topLevelItem(row)).center();
        else
            pos = QPoint(10, box->viewport()->height() - 2);
        const bool accepted = dragAndDrop(box->viewport(), pos, data);
        delete data;
        return accepted;
    }

    // Drops data on the main list: on the middle of its first row, or in
    // the empty list.
    bool dropOnList(QMimeData* data)
    {
        CacheListView* list = w->Listbox1;
        const QPoint pos = w->listModel()->rows() > 0
            ? list->visualRect(w->listModel()->index(0, CacheListModel::NameColumn)).center()
            : list->viewport()->rect().center();
        const bool accepted = dragAndDrop(list->viewport(), pos, data);
        delete data;
        return accepted;
    }

    // Files as a file manager drags them.
    static QMimeData* fileDrag(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    // A copy of the GPX or LOC fixture (by the name's ending, in any case)
    // in the home folder, its codes starting with prefix instead of "GCD"
    // and its names with word instead of "Dropped"; any other name gets a
    // short text.
    QString dropFile(const QString& name, const QString& prefix = QStringLiteral("GCD"),
                     const QString& word = QStringLiteral("Dropped"))
    {
        const QString path = pathInHome(name);
        QByteArray content("GCX1 is no cache file\n");
        const QString ending = name.right(4).toLower();
        if (ending == QLatin1String(".gpx") || ending == QLatin1String(".loc")) {
            QFile fixture(QStringLiteral(TV_TEST_DATA "/dropped") + ending);
            if (fixture.open(QIODevice::ReadOnly))
                content = QString::fromUtf8(fixture.readAll())
                              .replace(QLatin1String("GCD"), prefix)
                              .replace(QLatin1String("Dropped"), word)
                              .toUtf8();
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // The stored caches of a list id ("" every cache), by code.
    QStringList codesIn(const QString& listId)
    {
        QStringList out;
        const RecordSet rs = listId.isEmpty()
            ? db().select(QStringLiteral("SELECT gccode FROM geocaches ORDER BY gccode"))
            : db().select(QStringLiteral("SELECT gccode FROM geocaches WHERE cachelist LIKE ? ORDER BY gccode"),
                          {QStringLiteral("%,") + listId + QStringLiteral(",%")});
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0);
        return out;
    }

    // The main list's rows as code and name, sorted.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < w->listModel()->rows(); ++r)
            out << w->listModel()->cell(r, CacheListModel::CodeColumn) + QLatin1Char(' ')
                    + w->listModel()->cell(r, CacheListModel::NameColumn);
        out.sort();
        return out;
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
