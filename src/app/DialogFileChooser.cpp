#include "app/DialogFileChooser.h"

#include "app/OwnerWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The save dialog. A name that does not end in the offered name's extension
// gets it before the dialog asks whether to replace a file, so that the
// question is about the file that will be written: "foo.txt" becomes
// "foo.txt.gpx", which the dialog's own default suffix would leave alone.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& defaultName, const QString& filter)
        : QFileDialog(parent, title, QDir::home().filePath(defaultName), filter), m_defaultName(defaultName)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setDefaultSuffix(QFileInfo(defaultName).suffix());
    }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo(files.constFirst()).isDir()) {
            const QString named = FileChooser::withSuffixOf(files.constFirst(), m_defaultName);
            if (named != files.constFirst()) {
                // The dialog leaves the name field as it is while the field
                // has the focus.
                QWidget* typing = focusWidget();
                if (typing)
                    typing->clearFocus();
                selectFile(named);
                if (typing)
                    typing->setFocus();
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_defaultName;
};

}  // namespace

QString DialogFileChooser::openFile(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(ownerWindow(), title, folder.isEmpty() ? QDir::homePath() : folder, filter);
}

QString DialogFileChooser::saveFile(const QString& title, const QString& defaultName, const QString& filter)
{
    SaveDialog dialog(ownerWindow(), title, defaultName, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
