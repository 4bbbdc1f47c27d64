#include "app/MessageBoxNotifier.h"

#include "app/OwnerWindow.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxNotifier::beep() { QApplication::beep(); }

void MessageBoxNotifier::message(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), text, QMessageBox::Ok, ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
