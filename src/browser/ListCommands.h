#pragma once

#include "records/Geocache.h"

#include <QStringList>
#include <functional>

class MainWindowInterface;
class QMimeData;

// The main list's commands that open other windows, and the imports of
// dropped files shared by the main list and the sidebar.
namespace ListCommands {

// The map planner installs itself here; until it does, Show Map does nothing.
inline std::function<void()> openMapPlanner;

// The local files of a drop, in order.
QStringList droppedFiles(const QMimeData* data);

// Imports each ".gpx" and ".loc" file (any case) into the list, one after
// the other, asking at the first duplicate; other files are skipped.
// Stops when the window closes during an import.
void importFiles(MainWindowInterface& window, const QStringList& files, const QString& listId);

}  // namespace ListCommands
