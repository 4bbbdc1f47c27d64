// The main window's part of the menu bar: the accessors of the items, the
// handlers it installs, the enabling of the Cache items by the selection,
// and the menu commands.
#include "app/MenuBar1.h"
#include "details/core/UpdateInfoReport.h"
#include "details/core/WebInfo.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainWindow.h"
#include "platform/UrlOpener.h"
#include "records/Geocache.h"
#include "storage/CacheRows.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace {
// This looks an item up in the shared MenuBar1 by name, so each name string here must match the
// name the bar knows the item by.
QAction* item(const char* name) { return MenuBar1::instance().item(QString::fromLatin1(name)); }
// This is the same lookup as item(), but for whole menus.
QMenu* menu(const char* name) { return MenuBar1::instance().menu(QString::fromLatin1(name)); }
}  // namespace

// Each accessor asks the menu bar afresh on every call. The window stores no QAction or QMenu
// pointers of its own.
QMenu* MainWindow::HelpMenu() const { return menu("HelpMenu"); }
QAction* MainWindow::SeparatorMenu() const { return item("SeparatorMenu"); }
QAction* MainWindow::HelpAboutTrailvault() const { return item("HelpAboutTrailvault"); }
QMenu* MainWindow::CacheMenu() const { return menu("CacheMenu"); }
QAction* MainWindow::CacheRemovefromLibrary() const { return item("CacheRemovefromLibrary"); }
QAction* MainWindow::UntitledSeparator1() const { return item("UntitledSeparator1"); }
QAction* MainWindow::CacheSetLocation() const { return item("CacheSetLocation"); }
QAction* MainWindow::UntitledSeparator4() const { return item("UntitledSeparator4"); }
QAction* MainWindow::CacheUpdateInfo() const { return item("CacheUpdateInfo"); }
QAction* MainWindow::CachePersonalNotes() const { return item("CachePersonalNotes"); }
QAction* MainWindow::CacheViewMoreInfo() const { return item("CacheViewMoreInfo"); }
QAction* MainWindow::CacheViewLogs() const { return item("CacheViewLogs"); }
QAction* MainWindow::UntitledSeparator5() const { return item("UntitledSeparator5"); }
QAction* MainWindow::CacheShowonWebsite() const { return item("CacheShowonWebsite"); }
QAction* MainWindow::CacheShowMap() const { return item("CacheShowMap"); }
QAction* MainWindow::UntitledSeparator2() const { return item("UntitledSeparator2"); }
QAction* MainWindow::CacheDownloadfromGPS() const { return item("CacheDownloadfromGPS"); }
QAction* MainWindow::CacheUploadtoGPS() const { return item("CacheUploadtoGPS"); }
QAction* MainWindow::UntitledSeparator6() const { return item("UntitledSeparator6"); }
QAction* MainWindow::CacheAdd() const { return item("CacheAdd"); }
QMenu* MainWindow::EditMenu() const { return menu("EditMenu"); }
QAction* MainWindow::EditPreferences() const { return item("EditPreferences"); }
QAction* MainWindow::UntitledSeparator3() const { return item("UntitledSeparator3"); }
QAction* MainWindow::EditSelectAll() const { return item("EditSelectAll"); }
QAction* MainWindow::UntitledMenu0() const { return item("UntitledMenu0"); }
QAction* MainWindow::EditClear() const { return item("EditClear"); }
QAction* MainWindow::EditPaste() const { return item("EditPaste"); }
QAction* MainWindow::EditCopy() const { return item("EditCopy"); }
QAction* MainWindow::EditCut() const { return item("EditCut"); }
QAction* MainWindow::UntitledMenu1() const { return item("UntitledMenu1"); }
QAction* MainWindow::EditUndo() const { return item("EditUndo"); }
QMenu* MainWindow::FileMenu() const { return menu("FileMenu"); }
QAction* MainWindow::FileQuit() const { return item("FileQuit"); }
QAction* MainWindow::UntitledSeparator() const { return item("UntitledSeparator"); }
QAction* MainWindow::FileExport() const { return item("FileExport"); }
QAction* MainWindow::UntitledSeparator0() const { return item("UntitledSeparator0"); }
QAction* MainWindow::FileClose() const { return item("FileClose"); }
QAction* MainWindow::FileOpenDatabase() const { return item("FileOpenDatabase"); }
QAction* MainWindow::FileImport() const { return item("FileImport"); }
QAction* MainWindow::FileNewCachelist() const { return item("FileNewCachelist"); }

// Each named item gets a handler that calls the matching _..._Action member on this window. The
// enabler and the default window are also set to this window.
void MainWindow::AddMenuHandlers()
{
    MenuBar1& bar = MenuBar1::instance();
    // The handler lambda captures this and the member pointer by value, so it does not depend on
    // install's frame after AddMenuHandlers returns.
    auto install = [&](const char* name, bool (MainWindow::*action)()) {
        bar.installHandler(QString::fromLatin1(name), [this, action] { return (this->*action)(); }, this);
    };
    install("FileExport", &MainWindow::_FileExport_Action);
    install("FileImport", &MainWindow::_FileImport_Action);
    install("EditClear", &MainWindow::_EditClear_Action);
    install("FileNewCachelist", &MainWindow::_FileNewCachelist_Action);
    install("CacheDownloadfromGPS", &MainWindow::_CacheDownloadfromGPS_Action);
    install("CacheUpdateInfo", &MainWindow::_CacheUpdateInfo_Action);
    install("CacheViewLogs", &MainWindow::_CacheViewLogs_Action);
    install("CacheUploadtoGPS", &MainWindow::_CacheUploadtoGPS_Action);
    install("CacheRemovefromLibrary", &MainWindow::_CacheRemovefromLibrary_Action);
    install("CacheSetLocation", &MainWindow::_CacheSetLocation_Action);
    install("CacheShowonWebsite", &MainWindow::_CacheShowonWebsite_Action);
    install("CacheShowMap", &MainWindow::_CacheShowMap_Action);
    install("CacheViewMoreInfo", &MainWindow::_CacheViewMoreInfo_Action);
    install("CacheAdd", &MainWindow::_CacheAdd_Action);
    install("CachePersonalNotes", &MainWindow::_CachePersonalNotes_Action);
    bar.installEnabler(this, [this] { Event_EnableMenuItems(); });
    bar.setDefaultWindow(this);
}

// Any selected row enables the selection items. View Logs needs a single selected cache that has
// at least one log.
void MainWindow::Event_EnableMenuItems()
{
    const GeocacheRef cache = selectedCache();
    // listIndex() is -1 when no row is selected. cache may be null even when a row is selected, so
    // the two are tested apart.
    const bool hasSelection = listIndex() != -1;
    if (cache)
        cache->loadDetails();  // the list reads no logs
    // These seven items need only a selected row; they do not test the cache itself.
    for (QAction* a : {CacheUpdateInfo(), CacheDownloadfromGPS(), CacheUploadtoGPS(), CacheShowonWebsite(),
                       CacheRemovefromLibrary(), CacheSetLocation(), CachePersonalNotes()})
        a->setEnabled(hasSelection);
    // This stays disabled with no cache, or with a cache whose logs list is still empty after
    // loadDetails.
    CacheViewLogs()->setEnabled(cache && !cache->logs.isEmpty());
    // "Delete" acts on the list's selected rows while the list has the focus,
    // also when opening the menu has just taken the focus from it.
    EditClear()->setEnabled(hasSelection && listHoldsFocus());
}

bool MainWindow::listHoldsFocus() const
{
    return m_list.holdsFocus();
}

// Every _Action handler returns true, whatever happened.
bool MainWindow::_FileExport_Action()
{
    showExportWindow();
    return true;
}

bool MainWindow::_FileImport_Action()
{
    importCaches();
    return true;
}

bool MainWindow::_EditClear_Action()
{
    // This checks again the two conditions the enabler uses for EditClear, so the command does
    // nothing if either no longer holds.
    if (listHoldsFocus() && listIndex() != -1)
        deleteCaches(selectedListId());
    return true;
}

bool MainWindow::_FileNewCachelist_Action()
{
    newCachList();
    return true;
}

bool MainWindow::_CacheDownloadfromGPS_Action()
{
    showDownloadWindow();
    return true;
}

bool MainWindow::_CacheUpdateInfo_Action()
{
    // The user's own lookups: pages that cannot be read are told, once for
    // the command. A code whose lookup already runs is not asked again: the
    // command waits for that one.
    QList<WebInfo*> asked;
    // Every model row from 0 to rows()-1 is visited. Unselected rows, and selected rows that give
    // no cache, are skipped.
    for (int row = 0; row < listModel()->rows(); ++row) {
        if (!isRowSelected(row))
            continue;
        if (GeocacheRef cache = cacheAtRow(row)) {
            cache->LoadInfo();
            // Appends what lookupLedger reports in flight for the cache's gccode once LoadInfo has
            // been called.
            asked << lookupLedger.lookupsInFlight(cache->gccode);
        }
    }
    // The gathered lookups go to UpdateInfoReport with this window, even when the list is empty.
    UpdateInfoReport::watch(this, asked);
    return true;
}

bool MainWindow::_CacheViewLogs_Action()
{
    // With no single selected cache, the command does nothing.
    if (selectedCache())
        showLogs();
    return true;
}

bool MainWindow::_CacheUploadtoGPS_Action()
{
    showUploadWindow();
    return true;
}

bool MainWindow::_CacheRemovefromLibrary_Action()
{
    // An empty list id is passed here, unlike Edit Clear, which passes the sidebar's selected list
    // id.
    deleteCaches(QString());
    return true;
}

bool MainWindow::_CacheSetLocation_Action()
{
    setCurrentLocationFromSelection();
    return true;
}

bool MainWindow::_CacheShowonWebsite_Action()
{
    showSelectedOnWebsite();
    return true;
}

bool MainWindow::_CacheShowMap_Action()
{
    showMap();
    return true;
}

bool MainWindow::_CacheViewMoreInfo_Action()
{
    // This flips the disclosure triangle's value and needs no selection.
    DisclosureTriangle1->setValue(!DisclosureTriangle1->value());
    return true;
}

bool MainWindow::_CacheAdd_Action()
{
    showAddWindow();
    return true;
}

bool MainWindow::_CachePersonalNotes_Action()
{
    // showNotesWindow is reached only with a non-null cache.
    if (GeocacheRef cache = selectedCache())
        showNotesWindow(cache);
    return true;
}

void MainWindow::setCurrentLocationFromSelection()
{
    // With no selection, neither the field nor the distances change.
    const GeocacheRef cache = selectedCache();
    if (!cache)
        return;
    // The cache's coordinates are written in the text form convertToMinutesDisplay gives. Then the
    // distances are recomputed from the new text.
    currentLocationField->setText(convertToMinutesDisplay(cache->latitude, cache->longitude));
    updateCacheDistance();
}

void MainWindow::showCacheMenu()
{
    // The menu acts on the rows selected before the click.
    Event_EnableMenuItems();
    // The GPS items and their separator are hidden only while this popup runs. QMenu::exec blocks
    // until the menu closes, so they are shown again before the Cache menu is used anywhere else.
    const QList<QAction*> gpsItems = {CacheUploadtoGPS(), CacheDownloadfromGPS(), UntitledSeparator2()};
    for (QAction* a : gpsItems)
        a->setVisible(false);
    CacheMenu()->exec(QCursor::pos());
    for (QAction* a : gpsItems)
        a->setVisible(true);
}

void MainWindow::showSelectedOnWebsite()
{
    // With no selection, nothing is opened. Otherwise details are loaded before the cache's web
    // address is built and handed to the browser.
    const GeocacheRef cache = selectedCache();
    if (!cache)
        return;
    cache->loadDetails();
    openUrlInBrowser(websiteAddressOf(*cache));
}

// --- the library -------------------------------------------------------------

void MainWindow::updateCache(const GeocacheRef& cache) { ::updateCache(cache); }

// Like updateCache above, this calls the free function of the same name. The leading :: keeps each
// call from resolving to the member itself.
RecordSet MainWindow::findCache(const QString& gccode) { return ::findCache(gccode); }
