// The current-location field and its pop-up menu.
#include "browser/MainList.h"

#include "browser/core/CurrentLocation.h"
#include "browser/core/ListText.h"
#include "browser/core/PositionText.h"
#include "mainwindow/CacheListModel.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QComboBox>
#include <QLineEdit>

void MainList::currentLocationField_TextChange()
{
    CurrentLocation::textChanged(m_c.location->text(), loaded);
}

bool MainList::currentLocationField_KeyDown(const QString& key)
{
    // The keypad's Enter ("\x03") goes with Return, as in the search field.
    if (key != QLatin1String("\r") && key != QLatin1String("\x03"))
        return false;
    updateCacheDistance();
    return true;
}

void MainList::currentLocationField_LostFocus()
{
    saveSelection();
    updateList();
    restoreSelection();
}

void MainList::locationPopup_Open()
{
    m_c.locations->addItem(QStringLiteral("Save..."));
    m_c.locations->setCurrentIndex(-1);
}

void MainList::locationPopup_Change()
{
    if (m_c.locations->currentIndex() == m_c.locations->count() - 1) {
        // No stored locations yet: the menu offers nothing to save into.
        m_c.locations->setCurrentIndex(-1);
        Notifier::instance().beep();
    }
}

void MainList::updateCacheDistance()
{
    // A distance limit's box depends on the location: fetch the rows anew.
    if (m_c.distance->currentIndex() > 0) {
        updateList();
        return;
    }
    // Otherwise no query: new distances in memory, the distance column
    // rewritten, and the rows sorted again.
    const QString text = m_c.location->text();
    CurrentLocation::updateDistances(geocaches, PositionText::convertMinutesDisplaytoDecimal(text, 1),
                                     PositionText::convertMinutesDisplaytoDecimal(text, 2));
    CacheListModel* model = listModel();
    model->setMeasurementSystem(Global_variables::measurementSystem);
    model->refreshDistances();
    model->resort();
}
