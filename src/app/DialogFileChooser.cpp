#include "app/DialogFileChooser.h"

#include "app/OwnerWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString DialogFileChooser::openFile(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(ownerWindow(), title, folder.isEmpty() ? QDir::homePath() : folder, filter);
}

QString DialogFileChooser::saveFile(const QString& title, const QString& defaultName, const QString& filter)
{
    QFileDialog dialog(ownerWindow(), title, QDir::home().filePath(defaultName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without the offered name's extension gets it here, before
    // the dialog asks whether to replace an existing file of that name.
    dialog.setDefaultSuffix(QFileInfo(defaultName).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
