// The current-location field and its pop-up menu.
#include "browser/core/CurrentLocation.h"
#include "mainwindow/MainWindow.h"
#include "platform/Notifier.h"

#include <QComboBox>
#include <QLineEdit>

void MainWindow::currentLocationField_TextChange()
{
    CurrentLocation::textChanged(currentLocationField->text(), loaded);
}

bool MainWindow::currentLocationField_KeyDown(const QString& key)
{
    if (key != QLatin1String("\r"))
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
