/*
 * Shows warnings and questions as application-modal message boxes, titled with the program's name,
 * over the window ownerWindow() picks; the beep is the platform's own.
 */
#include "app/MessageBoxNotifier.h"

#include "app/OwnerWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void MessageBoxNotifier::beep() { QApplication::beep(); }

void MessageBoxNotifier::message(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), text, QMessageBox::Ok, ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool MessageBoxNotifier::ask(const QString& text, const QString& proceed, const QString& keep)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), text, QMessageBox::NoButton, ownerWindow());
    QPushButton* go = box.addButton(proceed, QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(keep, QMessageBox::RejectRole);
    // Default and Escape both fall on the keep button, so Return, Escape or the close box all
    // answer false; only a click on proceed returns true.
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == go;
}
