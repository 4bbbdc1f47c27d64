// Prepares a home folder for measuring the program from outside: the default
// library there holds the given number of synthetic caches (made when it is
// missing or holds another number), and the preferences file sets the list
// limit to 0 (no limit), written by the program's own settings code.
//
// Usage: HOME=<folder> bench_make_library [caches=100000] [logs=3]
// Prints the library's path on its last line.
#include "common/SyntheticLibrary.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace gv = Global_variables;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int logs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;

    gv::resetSettings();
    gv::loadPrefs();
    const QString path = Folders::defaultLibraryPath();
    QDir().mkpath(Folders::libraryFolder());
    if (QFile::exists(path)) {
        gv::createDatabase(path);
        if (SyntheticLibrary::cacheCount() != count) {
            gv::theDatabase->close();
            gv::theDatabase.reset();
            QFile::remove(path);
        }
    }
    if (!QFile::exists(path) || !gv::theDatabase)
        SyntheticLibrary::build(path, count, logs);
    else
        std::printf("library: reusing %s (%d caches)\n", qPrintable(path), count);
    gv::theDatabase->close();

    gv::showLimit = 0;
    if (!gv::savePrefs()) {
        std::printf("could not write %s\n", qPrintable(gv::prefsFilePath()));
        return 1;
    }
    if (!notifier.messages.isEmpty()) {
        std::printf("messages: %s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
