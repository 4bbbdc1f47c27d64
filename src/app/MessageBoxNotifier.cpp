#include "app/MessageBoxNotifier.h"

#include "mainwindow/MainWindowInterface.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxNotifier::beep() { QApplication::beep(); }

namespace {

// The window the message belongs over. A window just hidden (the GPS
// progress window) leaves no active window behind: then the modal dialog
// in front, else the main window, so that the box never opens at the
// screen's centre away from what it speaks of.
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* main = MainWindowInterface::currentDialogParent();
    return main && main->isVisible() ? main : nullptr;
}

}  // namespace

void MessageBoxNotifier::message(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), text, QMessageBox::Ok, ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
