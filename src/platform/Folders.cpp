#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace Folders {

namespace {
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

QString resourcesFolder()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    QDir dir(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../Resources")));
}

void setResourcesFolder(const QString& path)
{
    resourcesOverride() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

}  // namespace Folders
