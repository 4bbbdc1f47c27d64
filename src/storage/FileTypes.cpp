/*
 * Describes each document kind once, as a function-local static built on first call. Filter texts
 * are split on ";" into type names, and each name is looked up case-insensitively among those
 * types. The matching types are then turned into dialog filter entries or used to check a file
 * name against their extensions. Names that match no type are skipped.
 */
#include "storage/FileTypes.h"

namespace {

FileType make(const char* name, const char* extensions)
{
    // Every type carries the creator code and an empty Mac type.
    return FileType{QString::fromLatin1(name), QString::fromLatin1(extensions), QString(),
                    QStringLiteral("Tvlt")};
}

QStringList namesOf(const QString& filterText)
{
    QStringList names;
    // Each part is trimmed, and empty parts are dropped, so the trailing ";" in "GPX;Geocache
    // LOC;" adds no name.
    for (const QString& part : filterText.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

}  // namespace

QStringList FileType::extensionList() const
{
    QStringList list;
    for (const QString& part : extensions.split(u';')) {
        if (!part.isEmpty())
            list << part;
    }
    return list;
}

bool FileType::matches(const QString& fileName) const
{
    // Extensions keep their leading dot, so ".gpx" matches "track.GPX" but not "trackgpx".
    for (const QString& ext : extensionList()) {
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString FileType::dialogFilter() const
{
    QStringList patterns;
    for (const QString& ext : extensionList())
        patterns << QLatin1Char('*') + ext;
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

namespace FileTypes1 {
const FileType& pDatabase()
{
    // The static is built once, and every call returns the same object; all() keeps these
    // addresses.
    static const FileType type = make("database", ".rsd");
    return type;
}
const FileType& ppref()
{
    static const FileType type = make("pref", ".pref");
    return type;
}
}  // namespace FileTypes1

namespace SupportedFileTypes {
const FileType& psupportedformats()
{
    static const FileType type = make("Supported Formats", ".gpx;.loc");
    return type;
}
const FileType& pGPX()
{
    static const FileType type = make("GPX", ".gpx");
    return type;
}
const FileType& pGeocacheLOC()
{
    static const FileType type = make("Geocache LOC", ".loc");
    return type;
}
QString All() { return QStringLiteral("Supported Formats;GPX;Geocache LOC;"); }
}  // namespace SupportedFileTypes

namespace FileTypes {

const QList<const FileType*>& all()
{
    // The order here is the order byName searches and the order of the returned list.
    static const QList<const FileType*> list{
        &FileTypes1::pDatabase(), &FileTypes1::ppref(), &SupportedFileTypes::psupportedformats(),
        &SupportedFileTypes::pGPX(), &SupportedFileTypes::pGeocacheLOC()};
    return list;
}

const FileType* byName(const QString& name)
{
    for (const FileType* type : all()) {
        // The first type in all() whose name compares equal wins.
        if (type->name.compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return nullptr;
}

QString dialogNameFilter(const QString& filterText)
{
    QStringList entries;
    for (const QString& name : namesOf(filterText)) {
        // Unknown names add nothing, so a text naming no known type gives an empty string.
        if (const FileType* type = byName(name))
            entries << type->dialogFilter();
    }
    return entries.join(QStringLiteral(";;"));
}

bool filterAccepts(const QString& filterText, const QString& fileName)
{
    for (const QString& name : namesOf(filterText)) {
        const FileType* type = byName(name);
        // Returns at the first named type that matches; an empty filter text gives false.
        if (type && type->matches(fileName))
            return true;
    }
    return false;
}

}  // namespace FileTypes
