// The list query and the handlers that run it: the search field with its
// timer and the three filter pop-ups.
#include "browser/core/Listing.h"
#include "mainwindow/CacheListModel.h"
#include "browser/core/ListQuery.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace gv = Global_variables;

namespace {

ListQuery::Input queryInput(const MainWindow& w)
{
    ListQuery::Input in;
    in.searchText = w.SearchField->text();
    const QList<QTreeWidgetItem*> selected = w.CacheListbox->selectedItems();
    if (!selected.isEmpty()) {
        in.listRow = w.CacheListbox->indexOfTopLevelItem(selected.first());
        in.listId = selected.first()->text(1);
    }
    in.foundIndex = w.foundPopup->currentIndex();
    in.distanceIndex = w.distancePopup->currentIndex();
    in.distanceItem = w.distancePopup->currentText();
    in.directionIndex = w.directionPopup->currentIndex();
    in.locationText = w.currentLocationField->text();
    in.measurementSystem = gv::measurementSystem;
    in.showLimit = gv::showLimit;
    return in;
}

}  // namespace

void MainWindow::updateList()
{
    if (!loaded)
        return;
    const std::shared_ptr<Database> db = gv::theDatabase;
    if (db) {
        // The old listing goes before the new one is read, so that the two
        // are never held at once.
        listModel()->clear();
        geocaches.clear();
        if (!geocaches.read(*db, queryInput(*this)))
            beepAndMessage(db->errorText());
    } else {
        beepAndMessage(QStringLiteral("Error 0:No library is open"));
    }
    updateListBox();
}

void MainWindow::updateDistancePopup()
{
    const int selected = distancePopup->currentIndex();
    // The items change under the selection: the change handler runs once,
    // for the restored selection, as a choice of the user would.
    {
        const QSignalBlocker quiet(distancePopup);
        distancePopup->clear();
        distancePopup->addItems(ListQuery::distancePopupItems(gv::measurementSystem));
        distancePopup->setCurrentIndex(-1);
    }
    distancePopup->setCurrentIndex(selected);
}

void MainWindow::SearchField_TextChange()
{
    SearchTimer->setMode(WindowTimer::ModeOff);
    SearchTimer->setMode(WindowTimer::ModeSingle);
}

bool MainWindow::SearchField_KeyDown(const QString& key)
{
    if (key == QLatin1String("\r") || key == QLatin1String("\x03")) {
        updateList();
        return true;
    }
    return false;
}

void MainWindow::SearchTimer_Action()
{
    updateList();
}

void MainWindow::foundPopup_Change()
{
    if (loaded)
        gv::searchType = foundPopup->currentIndex();
    updateList();
}

void MainWindow::distancePopup_Change()
{
    if (loaded)
        gv::searchWithin = distancePopup->currentIndex();
    updateList();
}

void MainWindow::directionPopup_Change()
{
    if (loaded)
        gv::searchDirection = directionPopup->currentIndex();
    updateList();
}
