/*
 * Builds the paths the program keeps its files under from Qt's writable standard locations, and
 * makes folders on demand. makeFolder describes a failure as a short phrase, worked out from what
 * is on disk after the attempt and from the error the filesystem call left. The resources folder
 * comes from a stored override when one is set, and otherwise from the executable's location.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace Folders {

namespace {
// This is a function-local static, so it is created on first use and needs no ordering against
// other statics.
QString& resourcesOverride()
{
    static QString path;
    return path;
}
}  // namespace

QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString libraryFolder()
{
    return QDir(appDataFolder()).filePath(QStringLiteral("Trailvault"));
}

QString defaultLibraryPath()
{
    return QDir(libraryFolder()).filePath(QStringLiteral("Geocache Library.rsd"));
}

QString makeFolder(const QString& folder)
{
    // The path is made absolute and cleaned, so a relative folder counts from the current folder
    // and the climb below ends at the root.
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::error_code failed;
    // The error is kept, not thrown; success is judged by what is on disk afterwards rather than
    // by failed.
    std::filesystem::create_directories(QFile::encodeName(target).toStdString(), failed);
    if (QFileInfo(target).isDir())
        return {};
    if (QFileInfo::exists(target))
        return QStringLiteral("a file of that name is in the way");
    // The nearest part of the path that is there decides: a file where a
    // folder must be, or a folder in which nothing may be made.
    QString above = QFileInfo(target).absolutePath();
    // Climbs until it reaches a path that exists or the root, whose parent is itself. For /a/b/c
    // with only /a present, above starts at /a/b and then stops at /a.
    while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above)
        above = QFileInfo(above).absolutePath();
    const QString shown = QDir::toNativeSeparators(above);
    if (QFileInfo::exists(above) && !QFileInfo(above).isDir())
        return QStringLiteral("the file \"%1\" is in the way").arg(shown);
    if (failed == std::errc::permission_denied || failed == std::errc::operation_not_permitted)
        return QStringLiteral("the folder \"%1\" above it cannot be written").arg(shown);
    if (failed == std::errc::read_only_file_system)
        return QStringLiteral("the disk may only be read");
    if (failed == std::errc::no_space_on_device)
        return QStringLiteral("the disk is full");
    // There is no error and yet no folder: the call reported success, but the check above found
    // nothing there.
    if (!failed)
        return QStringLiteral("it went as soon as it was made");
    // The system's own words for the rest (too many links, a name too long).
    QString words = QString::fromLocal8Bit(failed.message().c_str());
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

QString resourcesFolder()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    QDir dir(QCoreApplication::applicationDirPath());
    // For example, an executable in /opt/x/bin gives /opt/x/Resources.
    return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../Resources")));
}

void setResourcesFolder(const QString& path)
{
    resourcesOverride() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

}  // namespace Folders
