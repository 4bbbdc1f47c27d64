#pragma once

#include <QPixmap>
#include <QString>

// The program's pictures: PNG files in the resources folder, each read by its
// own loader on first use and kept for the rest of the run. A picture that
// cannot be read gives a null pixmap, is not kept, and is tried again on the
// next call.
namespace Pictures {

// The loaders read from Folders::resourcesFolder(), looked up afresh while a
// picture is not yet kept.

// For tests: forget every kept picture.
void forgetAllForTesting();

// Loads any of the pictures by its file name (the loaders below use it).
QPixmap byFileName(const QString& fileName);

// The picture for a cache type in the details panel (32 x 32) and for a list
// row (16 x 16; found caches of unpictured types show the found picture).
QPixmap forCacheType(const QString& type);
QPixmap smallForCacheType(const QString& type, bool found);

QPixmap stars1();
QPixmap stars1_5();
QPixmap stars2();
QPixmap stars2_5();
QPixmap stars3();
QPixmap stars3_5();
QPixmap stars4();
QPixmap stars4_5();
QPixmap stars5();
QPixmap regularcache();
QPixmap multicache();
QPixmap unknowncache();
QPixmap earthcache();
QPixmap virtualcache();
QPixmap locationcache();
QPixmap webcamcache();
QPixmap cachefound();
QPixmap regularcache_sm();
QPixmap cachefound_sm();
QPixmap multicache_sm();
QPixmap unknowncache_sm();
QPixmap earthcache_sm();
QPixmap virtualcache_sm();
QPixmap locationcache_sm();
QPixmap webcamcache_sm();
QPixmap downarrow();
QPixmap appicon();  // "app icon.png"
QPixmap import_icon();
QPixmap export_icon();
QPixmap add_icon();
QPixmap delete_icon();
QPixmap location_icon();
QPixmap map_icon();
QPixmap logs_icon();
QPixmap notes_icon();
QPixmap web_icon();
QPixmap fromgps_icon();
QPixmap togps_icon();
QPixmap move_icon();
QPixmap line_icon();
QPixmap rect_icon();
QPixmap range_icon();
QPixmap view_icon();
QPixmap name_icon();
QPixmap zoomout_icon();
QPixmap zoomin_icon();
QPixmap show_icon();
QPixmap travelbug();  // the travel-bug button of the details panel

// The file names of all the pictures.
QStringList allFileNames();

}  // namespace Pictures
