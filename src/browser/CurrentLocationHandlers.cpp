// The current-location field and its pop-up menu.
#include "browser/core/CurrentLocation.h"
#include "browser/core/ListText.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainWindow.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QComboBox>
#include <QLineEdit>

void MainWindow::currentLocationField_TextChange()
{
    CurrentLocation::textChanged(currentLocationField->text(), loaded);
}

bool MainWindow::currentLocationField_KeyDown(const QString& key)
{
    // The keypad's Enter ("\x03") goes with Return, as in the search field.
    if (key != QLatin1String("\r") && key != QLatin1String("\x03"))
        return false;
    updateCacheDistance();
    return true;
}

void MainWindow::currentLocationField_LostFocus()
{
    saveSelection();
    updateList();
    restoreSelection();
}

void MainWindow::locationPopup_Open()
{
    locationPopup->addItem(QStringLiteral("Save..."));
    locationPopup->setCurrentIndex(-1);
}

void MainWindow::locationPopup_Change()
{
    if (locationPopup->currentIndex() == locationPopup->count() - 1) {
        // No stored locations yet: the menu offers nothing to save into.
        locationPopup->setCurrentIndex(-1);
        Notifier::instance().beep();
    }
}

void MainWindow::updateCacheDistance()
{
    // A distance limit's box depends on the location: fetch the rows anew.
    if (distancePopup->currentIndex() > 0) {
        updateList();
        return;
    }
    // Otherwise no query: new distances in memory, the distance column
    // rewritten, and the rows sorted again.
    const QString text = currentLocationField->text();
    CurrentLocation::updateDistances(geocaches, convertMinutesDisplaytoDecimal(text, 1),
                                     convertMinutesDisplaytoDecimal(text, 2));
    CacheListModel* model = listModel();
    model->setMeasurementSystem(Global_variables::measurementSystem);
    model->refreshDistances();
    model->resort();
}
