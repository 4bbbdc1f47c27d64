/*
 * Shows the platform's file dialogs, to choose a file to open or a name to save under.
 */
#pragma once

#include "platform/FileChooser.h"

// The platform's open and save dialogs.
class DialogFileChooser : public FileChooser {
public:
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& defaultName, const QString& filter) override;
};
