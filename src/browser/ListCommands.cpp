// The main list's commands: deleting its caches, its contextual click, and
// the drags and drops on it; the imports of dropped files.
#include "browser/ListCommands.h"

#include "browser/MainList.h"
#include "browser/core/CacheDeletion.h"
#include "browser/core/CacheDrag.h"
#include "import/Importer.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainWindowInterface.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "records/Global_variables.h"

#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace gv = Global_variables;

namespace ListCommands {

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void importFiles(MainWindowInterface& window, const QStringList& files, const QString& listId)
{
    for (const QString& file : files) {
        switch (CacheDrag::importKind(file)) {
        case 2: window.importer().import_LOC(file, listId, -1); break;
        case 1: window.importer().import_GPX(file, listId, QStringLiteral("Importing GPX File"), -1); break;
        default: break;
        }
        if (MainWindowInterface::current() != &window)
            return;  // the window closed during the import
    }
}

}  // namespace ListCommands

namespace {

const char* const kContextClick = "trailvaultContextClick";

// Tells the list's mouse-down handler whether the press was a contextual
// click (the view hands it only the position).
class ContextClickWatcher : public QObject {
public:
    explicit ContextClickWatcher(QWidget* list) : QObject(list), m_list(list) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            const auto* me = static_cast<QMouseEvent*>(e);
            m_list->setProperty(kContextClick, me->button() == Qt::RightButton);
        }
        return false;
    }

private:
    QWidget* m_list;
};

// Moves the given rows (ascending) of the list to stand before row dest.
void moveRows(CacheListModel* model, const QList<int>& rows, int dest)
{
    struct Saved {
        QPixmap picture;
        bool checked;
        QStringList cells;
        Qt::Alignment align[CacheListModel::ColumnCount];
    };
    auto save = [model](int r) {
        Saved s{model->rowPicture(r), model->checked(r), {}, {}};
        for (int c = 1; c < CacheListModel::ColumnCount; ++c)
            s.cells << model->cell(r, c);
        for (int c = 0; c < CacheListModel::ColumnCount; ++c)
            s.align[c] = model->cellAlignment(r, c);
        return s;
    };
    QList<Saved> moving, rest;
    int insertAt = 0;
    for (int r = 0; r < model->rows(); ++r) {
        if (rows.contains(r)) {
            moving << save(r);
        } else {
            if (r < dest)
                ++insertAt;
            rest << save(r);
        }
    }
    for (int i = 0; i < moving.size(); ++i)
        rest.insert(insertAt + i, moving.at(i));
    model->clear();
    for (const Saved& s : rest) {
        const int r = model->appendRow(s.picture, s.checked, s.cells);
        for (int c = 0; c < CacheListModel::ColumnCount; ++c)
            if (s.align[c])
                model->setCellAlignment(r, c, s.align[c]);
    }
}

}  // namespace

void MainList::deleteCaches(const QString& listId)
{
    QList<GeocacheRef> chosen;
    QList<int> indexes;
    for (int row = listModel()->rows() - 1; row >= 0; --row) {
        if (!isRowSelected(row))
            continue;
        const GeocacheRef cache = cacheAtRow(row);
        if (!cache)
            continue;
        chosen << cache;
        indexes << listModel()->cell(row, CacheListModel::IndexColumn).trimmed().toInt();
    }
    // The rows stay until the change is stored: after a failure they show
    // what the library holds, also behind the message.
    if (gv::theDatabase) {
        CacheDeletion::deleteCaches(*gv::theDatabase, chosen, listId);
        if (gv::theDatabase->actionFailed())
            return;
    }
    // The rows index the listing: they go before it changes.
    listModel()->clear();
    geocaches.remove(indexes);
    updateList();
    // The panel may show a cache that is gone: it shows what is selected
    // now, or nothing.
    if (listIndex() == -1)
        emit showCache(nullptr, WindowTimer::ModeOff);
}

bool MainList::Listbox1_KeyDown(const QString& key)
{
    if (key == QLatin1String("\x08"))
        deleteCaches(selectedListId());
    return false;
}

bool MainList::Listbox1_MouseDown(int, int)
{
    const bool contextual = m_c.list->property(kContextClick).toBool();
    m_c.list->setProperty(kContextClick, false);
    if (!contextual)
        return false;
    // The menu acts on the rows selected before the click.
    emit contextMenuRequested();
    return true;
}

QMimeData* MainList::Listbox1_DragRow(const QList<int>&)
{
    auto* data = new QMimeData;
    data->setData(CacheDrag::mimeType(), CacheDrag::content());
    return data;
}

bool MainList::Listbox1_DragReorderRows(int, int)
{
    // No column is the sort column any more: the next filling keeps the
    // order of geocaches.
    m_c.list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    listModel()->sort(-1);
    return false;
}

void MainList::Listbox1_Open()
{
    listModel()->acceptedMimeTypes = {QStringLiteral("text/uri-list"), CacheDrag::mimeType()};
    m_c.list->viewport()->installEventFilter(new ContextClickWatcher(m_c.list));
    listModel()->dropHandler = [this](const QMimeData* data, Qt::DropAction action, int row) {
        if (data && data->hasFormat(CacheDrag::mimeType())) {
            // Rows dragged inside the list: they move, the caches stay put.
            const QList<int> rows = selectedRows();
            if (rows.isEmpty() || Listbox1_DragReorderRows(row, -1))
                return false;
            moveRows(listModel(), rows, row < 0 ? listModel()->rows() : row);
            const int first = row < 0 ? listModel()->rows() - int(rows.size())
                                      : row - int(std::count_if(rows.begin(), rows.end(), [row](int r) { return r < row; }));
            m_c.list->clearSelection();
            for (int i = 0; i < rows.size(); ++i)
                setRowSelected(first + i, true);
            return true;
        }
        return Listbox1_DropObject(data, int(action));
    };
}

bool MainList::Listbox1_DropObject(const QMimeData* data, int)
{
    const QStringList files = ListCommands::droppedFiles(data);
    if (files.isEmpty())
        return false;
    // Only a user list is a target; "Library" and "Last Import" import into none.
    emit filesDropped(files, m_hooks.dropListId ? m_hooks.dropListId() : QString());
    return true;
}
