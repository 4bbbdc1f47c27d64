#include "app/MessageBoxNotifier.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxNotifier::beep() { QApplication::beep(); }

void MessageBoxNotifier::message(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
