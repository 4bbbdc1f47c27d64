#include "app/DialogFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

QString DialogFileChooser::openFile(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QDir::homePath(), filter);
}

QString DialogFileChooser::saveFile(const QString& title, const QString& defaultName, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QDir::home().filePath(defaultName),
                                        filter);
}
