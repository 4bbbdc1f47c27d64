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
        : QFileDialog(parent, title, QDir::home().filePath(defaultName), filter),
          m_suffix(QFileInfo(defaultName).suffix())
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setDefaultSuffix(m_suffix);
    }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !m_suffix.isEmpty()) {
            const QFileInfo typed(files.constFirst());
            if (!typed.isDir()
                && !typed.fileName().endsWith(QLatin1Char('.') + m_suffix, Qt::CaseInsensitive)) {
                // The dialog leaves the name field as it is while the field
                // has the focus.
                QWidget* typing = focusWidget();
                if (typing)
                    typing->clearFocus();
                selectFile(typed.filePath() + QLatin1Char('.') + m_suffix);
                if (typing)
                    typing->setFocus();
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_suffix;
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
