/*
 * Defines the open-library pointer and every setting with its start-up value, and resetSettings,
 * which writes those same values back.
 */
#include "records/Global_variables.h"

namespace Global_variables {

// Starts out null; the header has createDatabase leave an object here afterwards, connected or
// not.
std::shared_ptr<Database> theDatabase;

// 1 means U.S. units; Geocache::distanceOf returns 0 for any value other than 1 or 2.
int measurementSystem = 1;
int showLimit = 1000;
int GPSInputDevice = 0;
QString GPSInputType;
bool moreInfoVisible = false;
bool hintVisible = false;
int mainWindowLeft = 0;
int mainWindowTop = 0;
int mainWindowWidth = 0;
int mainWindowHeight = 0;
QString currentLocation;
int searchType = 0;
int searchWithin = 0;
bool isMaximized = false;
int searchDirection = 0;
QList<std::shared_ptr<Shape>> regions;
int map_distance = 0;
int map_view_type = 0;
bool map_hidenames = false;
int export_nametype = 0;
int export_name_length = 25;
int export_logs = 5;
bool export_stripgc = true;
bool export_size = true;
bool export_difficulty = true;
bool export_terrain = false;
bool export_description = true;
bool export_hints = true;
bool export_remove_extra = true;

// Each value here must match its initializer above, or a reset and a fresh start would give
// different settings; as written, every one does.
void resetSettings()
{
    measurementSystem = 1;
    showLimit = 1000;
    GPSInputDevice = 0;
    GPSInputType.clear();
    moreInfoVisible = false;
    hintVisible = false;
    mainWindowLeft = 0;
    mainWindowTop = 0;
    mainWindowWidth = 0;
    mainWindowHeight = 0;
    currentLocation.clear();
    searchType = 0;
    searchWithin = 0;
    isMaximized = false;
    searchDirection = 0;
    regions.clear();
    map_distance = 0;
    map_view_type = 0;
    map_hidenames = false;
    export_nametype = 0;
    export_name_length = 25;
    export_logs = 5;
    export_stripgc = true;
    export_size = true;
    export_difficulty = true;
    export_terrain = false;
    export_description = true;
    export_hints = true;
    export_remove_extra = true;
}

}  // namespace Global_variables
