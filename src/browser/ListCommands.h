#pragma once

#include "records/Geocache.h"

#include <QStringList>
#include <functional>

class MainWindow;
class QMimeData;

// The main list's commands that open other windows, and the imports of
// dropped files shared by the main list and the sidebar.
namespace ListCommands {

// The log window and the map planner install themselves here; until they
// do, the commands do nothing.
inline std::function<void(const GeocacheRef& cache)> openLogWindow;
inline std::function<void()> openMapPlanner;

// The local files of a drop, in order.
QStringList droppedFiles(const QMimeData* data);

// Imports each ".gpx" and ".loc" file (any case) into the list, one after
// the other, asking at the first duplicate; other files are skipped.
void importFiles(MainWindow* w, const QStringList& files, const QString& listId);

}  // namespace ListCommands
