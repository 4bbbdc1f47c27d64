#pragma once

#include <QString>
#include <QStringList>

// The open and save dialogs, behind one seam: the application installs one
// that shows the platform's dialogs; tests install a ScriptedFileChooser.
// An empty result means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // filter: a dialog name filter such as "Supported Formats (*.gpx *.loc)";
    // several filters are separated by ";;". folder: where the open dialog
    // starts; empty for the home folder.
    virtual QString openFile(const QString& title, const QString& filter, const QString& folder = QString()) = 0;
    // A name that does not end in defaultName's extension gets it before the
    // dialog asks whether to replace an existing file: the question is about
    // the file returned.
    virtual QString saveFile(const QString& title, const QString& defaultName, const QString& filter) = 0;

    // typed with defaultName's extension added when it does not end in it
    // already: the file a save dialog hands back.
    static QString withSuffixOf(const QString& typed, const QString& defaultName);

    // The installed chooser (never null: a default that answers "cancel").
    static FileChooser& instance();
    // Installs c (not owned); nullptr restores the default.
    static void install(FileChooser* c);
};

// Answers from a queue of prepared paths (empty when the queue is empty,
// that is a cancel) and records what was asked; for tests.
class ScriptedFileChooser : public FileChooser {
public:
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& defaultName, const QString& filter) override;

    QStringList answers;    // taken from the front, one per dialog
    QStringList titles;     // the title of every dialog shown
    QStringList filters;    // the filter of every dialog shown
    QStringList defaultNames;
};
