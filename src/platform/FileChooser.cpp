/*
 * Holds the one process-wide chooser: instance() hands back whatever install() set, or else a
 * built-in chooser whose two dialogs always return empty, that is a cancel. The scripted chooser
 * records each dialog's title, filter and default name before it answers from its queue.
 */
#include "platform/FileChooser.h"

#include <QFileInfo>

namespace {

class CancellingChooser : public FileChooser {
public:
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
};

CancellingChooser defaultChooser;
FileChooser* installed = nullptr;

}  // namespace

// The installed pointer is not owned; install(nullptr) makes this fall back to defaultChooser
// again.
FileChooser& FileChooser::instance() { return installed ? *installed : defaultChooser; }

void FileChooser::install(FileChooser* c) { installed = c; }

QString FileChooser::withSuffixOf(const QString& typed, const QString& defaultName)
{
    const QString suffix = QFileInfo(defaultName).suffix();
    // The suffix check ignores case. For example, "trip" with default name "a.gpx" becomes
    // "trip.gpx", but "trip.GPX" is returned as typed.
    if (typed.isEmpty() || suffix.isEmpty() || typed.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        return typed;
    return typed + QLatin1Char('.') + suffix;
}

QString ScriptedFileChooser::openFile(const QString& title, const QString& filter, const QString&)
{
    titles << title;
    filters << filter;
    // An empty entry for the open dialog keeps the three lists the same length, so index i
    // describes the same dialog in each.
    defaultNames << QString();
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString ScriptedFileChooser::saveFile(const QString& title, const QString& defaultName, const QString& filter)
{
    titles << title;
    filters << filter;
    defaultNames << defaultName;
    return answers.isEmpty() ? QString() : withSuffixOf(answers.takeFirst(), defaultName);
}
