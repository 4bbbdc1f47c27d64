/*
 * Loads PNG pictures from the resources folder on demand and keeps them by file name in one hash
 * that lasts for the run. Every named loader, generated by the macro, goes through byFileName: it
 * checks the hash first, then the folder, then reads the file, and stores only pictures that were
 * read. The cache-type lookups map a trimmed, lower-cased type name onto these loaders.
 * allFileNames gives the same names the macro uses, with ".png" added.
 */
#include "app/Pictures.h"

#include "platform/Folders.h"

#include <QDir>
#include <QHash>

namespace Pictures {

namespace {

// A function-local static, so the hash is built on first use and shared by every loader.
QHash<QString, QPixmap>& store()
{
    static QHash<QString, QPixmap> kept;
    return kept;
}

}  // namespace

// After this, each loader reads its file again on its next call.
void forgetAllForTesting() { store().clear(); }

QPixmap byFileName(const QString& fileName)
{
    auto& kept = store();
    const auto it = kept.constFind(fileName);
    // A kept picture comes back without a folder lookup, so a different resources folder later in
    // the run does not change pictures already kept.
    if (it != kept.constEnd())
        return it.value();
    const QString folder = Folders::resourcesFolder();
    // An empty folder would make QDir resolve the name against the working directory, so the
    // lookup stops here.
    if (folder.isEmpty())
        return QPixmap();
    QPixmap picture;
    // The format is forced to PNG, so a file of that name in another format fails to load rather
    // than being read by its content.
    if (!picture.load(QDir(folder).filePath(fileName), "PNG"))
        return QPixmap();
    kept.insert(fileName, picture);
    return picture;
}

// Each expansion defines one loader: TV_PICTURE(stars1, "stars1.png") gives stars1() returning
// byFileName("stars1.png").
#define TV_PICTURE(name, file) \
    QPixmap name() { return byFileName(QStringLiteral(file)); }

TV_PICTURE(stars1, "stars1.png")
TV_PICTURE(stars1_5, "stars1_5.png")
TV_PICTURE(stars2, "stars2.png")
TV_PICTURE(stars2_5, "stars2_5.png")
TV_PICTURE(stars3, "stars3.png")
TV_PICTURE(stars3_5, "stars3_5.png")
TV_PICTURE(stars4, "stars4.png")
TV_PICTURE(stars4_5, "stars4_5.png")
TV_PICTURE(stars5, "stars5.png")
TV_PICTURE(regularcache, "regularcache.png")
TV_PICTURE(multicache, "multicache.png")
TV_PICTURE(unknowncache, "unknowncache.png")
TV_PICTURE(earthcache, "earthcache.png")
TV_PICTURE(virtualcache, "virtualcache.png")
TV_PICTURE(locationcache, "locationcache.png")
TV_PICTURE(webcamcache, "webcamcache.png")
TV_PICTURE(cachefound, "cachefound.png")
TV_PICTURE(regularcache_sm, "regularcache_sm.png")
TV_PICTURE(cachefound_sm, "cachefound_sm.png")
TV_PICTURE(multicache_sm, "multicache_sm.png")
TV_PICTURE(unknowncache_sm, "unknowncache_sm.png")
TV_PICTURE(earthcache_sm, "earthcache_sm.png")
TV_PICTURE(virtualcache_sm, "virtualcache_sm.png")
TV_PICTURE(locationcache_sm, "locationcache_sm.png")
TV_PICTURE(webcamcache_sm, "webcamcache_sm.png")
TV_PICTURE(downarrow, "downarrow.png")
TV_PICTURE(appicon, "app icon.png")
TV_PICTURE(import_icon, "import_icon.png")
TV_PICTURE(export_icon, "export_icon.png")
TV_PICTURE(add_icon, "add_icon.png")
TV_PICTURE(delete_icon, "delete_icon.png")
TV_PICTURE(location_icon, "location_icon.png")
TV_PICTURE(map_icon, "map_icon.png")
TV_PICTURE(logs_icon, "logs_icon.png")
TV_PICTURE(notes_icon, "notes_icon.png")
TV_PICTURE(web_icon, "web_icon.png")
TV_PICTURE(fromgps_icon, "fromgps_icon.png")
TV_PICTURE(togps_icon, "togps_icon.png")
TV_PICTURE(move_icon, "move_icon.png")
TV_PICTURE(line_icon, "line_icon.png")
TV_PICTURE(rect_icon, "rect_icon.png")
TV_PICTURE(range_icon, "range_icon.png")
TV_PICTURE(view_icon, "view_icon.png")
TV_PICTURE(name_icon, "name_icon.png")
TV_PICTURE(zoomout_icon, "zoomout_icon.png")
TV_PICTURE(zoomin_icon, "zoomin_icon.png")
TV_PICTURE(show_icon, "show_icon.png")
TV_PICTURE(travelbug, "travelbug.png")

#undef TV_PICTURE

QPixmap forCacheType(const QString& type)
{
    // Matching ignores surrounding spaces and case, so " Multi-Cache " picks the multi-cache
    // picture; "mystery cache" and "puzzle cache" share one picture, and any unlisted or empty
    // type gets the regular one.
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("multi-cache"))
        return multicache();
    if (t == QLatin1String("mystery cache") || t == QLatin1String("puzzle cache"))
        return unknowncache();
    if (t == QLatin1String("earth cache"))
        return earthcache();
    if (t == QLatin1String("virtual cache"))
        return virtualcache();
    if (t == QLatin1String("location cache"))
        return locationcache();
    if (t == QLatin1String("webcam cache"))
        return webcamcache();
    return regularcache();
}

QPixmap smallForCacheType(const QString& type, bool found)
{
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("multi-cache"))
        return multicache_sm();
    if (t == QLatin1String("mystery cache") || t == QLatin1String("puzzle cache"))
        return unknowncache_sm();
    if (t == QLatin1String("earth cache"))
        return earthcache_sm();
    if (t == QLatin1String("virtual cache"))
        return virtualcache_sm();
    if (t == QLatin1String("location cache"))
        return locationcache_sm();
    if (t == QLatin1String("webcam cache"))
        return webcamcache_sm();
    // found only matters for the fallback: a found multi-cache still shows the multi-cache
    // picture, while a found traditional one shows cachefound_sm.
    return found ? cachefound_sm() : regularcache_sm();
}

QStringList allFileNames()
{
    QStringList names;
    // Same names in the same order as the TV_PICTURE lines; nothing is loaded here, and "app icon"
    // becomes "app icon.png".
    for (const char* n : {"stars1", "stars1_5", "stars2", "stars2_5", "stars3", "stars3_5", "stars4", "stars4_5",
                          "stars5", "regularcache", "multicache", "unknowncache", "earthcache", "virtualcache",
                          "locationcache", "webcamcache", "cachefound", "regularcache_sm", "cachefound_sm",
                          "multicache_sm", "unknowncache_sm", "earthcache_sm", "virtualcache_sm",
                          "locationcache_sm", "webcamcache_sm", "downarrow", "app icon", "import_icon",
                          "export_icon", "add_icon", "delete_icon", "location_icon", "map_icon", "logs_icon",
                          "notes_icon", "web_icon", "fromgps_icon", "togps_icon", "move_icon", "line_icon",
                          "rect_icon", "range_icon", "view_icon", "name_icon", "zoomout_icon", "zoomin_icon",
                          "show_icon", "travelbug"})
        names << QString::fromLatin1(n) + QStringLiteral(".png");
    return names;
}

}  // namespace Pictures
