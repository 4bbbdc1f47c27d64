// Following the user's work in the main list: the selection, the found
// check box, the double click, the focus and the saved selection.
#include "browser/MainList.h"

#include "app/Pictures.h"
#include "browser/core/ListText.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "platform/UrlOpener.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/WriteAction.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <optional>

namespace gv = Global_variables;

namespace {

bool isTraditional(const Geocache& c)
{
    return c.type.compare(QLatin1String("Traditional Cache"), Qt::CaseInsensitive) == 0;
}

// A cache's found state before a tick changed it.
struct FoundBefore {
    GeocacheRef cache;
    bool found;
    QDateTime date;
};

// Sets the found state and stores the found flag and date only: the listed
// copy may be older than the row (a cache page stored through another copy
// since), and the rest of it must not go back over the row. The cache reads
// its remaining columns first: a found date cleared here must not come back
// from the row. The state before is noted in before.
void storeFound(const GeocacheRef& c, bool found, QList<FoundBefore>& before)
{
    if (c->detailsPending())
        c->loadDetails();
    before.append({c, c->getFound(), c->foundDate});
    c->setFound(found);
    if (const std::shared_ptr<Database> db = gv::theDatabase)
        CacheFieldWrites::writeFound(*db, *c);
}

// A traditional cache's row shows whether it is found.
void refreshFoundPicture(CacheListModel* model, int row, const Geocache& c)
{
    if (isTraditional(c))
        model->setRowPicture(row, c.getFound() ? Pictures::cachefound_sm() : Pictures::regularcache_sm());
}

}  // namespace

void MainList::Listbox1_Change()
{
    const int current = listIndex();
    const bool any = current != -1;
    for (QAction* button : {m_c.toolbar->deletebtn, m_c.toolbar->LocationBtn, m_c.toolbar->webbtn,
                            m_c.toolbar->logbtn, m_c.toolbar->notesbtn})
        button->setEnabled(any);

    if (any) {
        if (const GeocacheRef c = cacheAtRow(current)) {
            if (!c->infoLoaded)
                c->LoadInfo();
            if (c->detailsPending())
                c->loadDetails();  // the logs decide the Logs button, the travel bug its picture
            m_c.travelBug->setVisible(c->theTravelBug.has_value());
            m_c.toolbar->logbtn->setEnabled(!c->logs.isEmpty());
            emit showCache(c, WindowTimer::ModeMultiple);
        }
    }

    const int selected = int(m_c.list->selectionModel()->selectedRows().size());
    m_c.status->setText(ListText::statusText(listModel()->rows(), selected));
}

void MainList::Listbox1_CellAction(int row, int column)
{
    if (column != CacheListModel::FoundColumn)
        return;
    CacheListModel* model = listModel();
    const bool b = model->checked(row);
    const std::shared_ptr<Database> db = gv::theDatabase;
    // Every change of this tick is stored by the one commit below, or none.
    std::optional<WriteAction> action;
    if (db)
        action.emplace(*db);
    QList<FoundBefore> before;

    if (const GeocacheRef c = cacheAtRow(row)) {
        storeFound(c, b, before);
        refreshFoundPicture(model, row, *c);
    }
    if (isRowSelected(row)) {
        for (int i : selectedRows()) {
            if (i >= model->rows())
                break;
            model->setChecked(i, b);
            const GeocacheRef c = cacheAtRow(i);
            if (!c)
                continue;
            storeFound(c, b, before);
            refreshFoundPicture(model, i, *c);
            emit showCache(c, WindowTimer::ModeMultiple);
        }
    }
    if (!action || action->finish())
        return;
    // Nothing was stored: the caches (the panel's among them) and their rows
    // show what is stored again before the user is told; the library need
    // not be read for it. The clicked row's cache was noted twice; its first
    // note is the one that counts.
    QSet<const Geocache*> touched;
    for (auto it = before.crbegin(); it != before.crend(); ++it) {
        it->cache->setFound(it->found);
        it->cache->foundDate = it->date;
        touched.insert(it->cache.get());
    }
    for (int i = 0; i < model->rows(); ++i) {
        const GeocacheRef c = cacheAtRow(i);
        if (!c || !touched.contains(c.get()))
            continue;
        model->setChecked(i, c->getFound());
        refreshFoundPicture(model, i, *c);
    }
    if (action->outermost())
        beepAndMessage(action->failureText(QStringLiteral("no found mark was changed")));
}

void MainList::Listbox1_DoubleClick()
{
    const GeocacheRef c = cacheAtRow(listIndex());
    if (!c)
        return;
    if (c->detailsPending())
        c->loadDetails();
    openUrlInBrowser(websiteAddressOf(*c));
}

void MainList::Listbox1_GotFocus()
{
    listboxHasFocus = true;
}

void MainList::Listbox1_LostFocus()
{
    listboxHasFocus = false;
}

bool MainList::holdsFocus() const
{
    return listboxHasFocus || m_c.list->hasFocus() || m_c.list->focusLentToMenus();
}

void MainList::saveSelection()
{
    const int rows = listModel()->rows();
    lastSelection.fill(false, rows);
    for (int row : selectedRows())
        if (row < rows)
            lastSelection[row] = true;
}

void MainList::restoreSelection()
{
    // By position, not by cache; runs of rows as one range each.
    const int rows = listModel()->rows();
    const int count = std::min<int>(int(lastSelection.size()), rows);
    QItemSelection select;
    QItemSelection deselect;
    for (int i = 0; i < count;) {
        const bool on = lastSelection[i];
        int end = i;
        while (end + 1 < count && lastSelection[end + 1] == on)
            ++end;
        const QItemSelectionRange range(listModel()->index(i, 0),
                                        listModel()->index(end, CacheListModel::ColumnCount - 1));
        (on ? select : deselect).append(range);
        i = end + 1;
    }
    QItemSelectionModel* selection = m_c.list->selectionModel();
    selection->select(deselect, QItemSelectionModel::Deselect);
    selection->select(select, QItemSelectionModel::Select);
    lastSelection.clear();
}
