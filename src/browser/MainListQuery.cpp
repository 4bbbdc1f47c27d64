// The list query and the handlers that run it: the search field with its
// timer and the three filter pop-ups.
#include "browser/MainList.h"

#include "browser/core/ListQuery.h"
#include "browser/core/Listing.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/LibraryDatabase.h"

#include <QComboBox>
#include <QLineEdit>

namespace gv = Global_variables;

namespace {

ListQuery::Input queryInput(const MainList::Controls& c, const MainList::Hooks& hooks)
{
    ListQuery::Input in;
    in.searchText = c.search->text();
    if (hooks.selectedListRow) {
        in.listRow = hooks.selectedListRow();
        in.listId = hooks.selectedListId();
    }
    in.foundIndex = c.found->currentIndex();
    in.distanceIndex = c.distance->currentIndex();
    in.distanceItem = c.distance->currentText();
    in.directionIndex = c.direction->currentIndex();
    in.locationText = c.location->text();
    in.measurementSystem = gv::measurementSystem;
    in.showLimit = gv::showLimit;
    return in;
}

}  // namespace

void MainList::updateList()
{
    if (!loaded)
        return;
    const std::shared_ptr<Database> db = gv::theDatabase;
    // A library that cannot be read (a disk that failed) fails every
    // refresh alike: the user is told once, not at every refresh, until a
    // refresh succeeds again. The message box lets timers refresh meanwhile.
    // A library whose creation failed, or whose last change failed, has
    // said why already.
    QString failure;
    bool toldAlready = false;
    if (db) {
        // The old listing goes before the new one is read, so that the two
        // are never held at once.
        listModel()->clear();
        geocaches.clear();
        toldAlready = db->failureShown() || db->actionFailed();
        if (!geocaches.read(*db, queryInput(m_c, m_hooks)))
            failure = LibraryDatabase::readFailureText(db.get());
    } else {
        failure = LibraryDatabase::readFailureText(nullptr);
    }
    const bool tell = !failure.isEmpty() && !m_refreshFailureShown && !toldAlready;
    m_refreshFailureShown = !failure.isEmpty();
    if (tell)
        beepAndMessage(failure);
    updateListBox();
}

void MainList::updateDistancePopup()
{
    const int selected = m_c.distance->currentIndex();
    // The items change under the selection: the change handler runs once,
    // for the restored selection, as a choice of the user would.
    {
        const QSignalBlocker quiet(m_c.distance);
        m_c.distance->clear();
        m_c.distance->addItems(ListQuery::distancePopupItems(gv::measurementSystem));
        m_c.distance->setCurrentIndex(-1);
    }
    m_c.distance->setCurrentIndex(selected);
}

void MainList::SearchField_TextChange()
{
    m_c.searchTimer->setMode(WindowTimer::ModeOff);
    m_c.searchTimer->setMode(WindowTimer::ModeSingle);
}

bool MainList::SearchField_KeyDown(const QString& key)
{
    if (key == QLatin1String("\r") || key == QLatin1String("\x03")) {
        updateList();
        return true;
    }
    return false;
}

void MainList::SearchTimer_Action()
{
    updateList();
}

void MainList::foundPopup_Change()
{
    if (loaded)
        gv::searchType = m_c.found->currentIndex();
    updateList();
}

void MainList::distancePopup_Change()
{
    if (loaded)
        gv::searchWithin = m_c.distance->currentIndex();
    updateList();
}

void MainList::directionPopup_Change()
{
    if (loaded)
        gv::searchDirection = m_c.direction->currentIndex();
    updateList();
}
