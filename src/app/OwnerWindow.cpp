/*
 * Tries the active window, then the modal widget in front, then the main window, taking each only
 * if visible; with none visible it returns null.
 */
#include "app/OwnerWindow.h"

#include "mainwindow/MainWindowInterface.h"

#include <QApplication>
#include <QWidget>

QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* main = MainWindowInterface::currentDialogParent();
    return main && main->isVisible() ? main : nullptr;
}
