#pragma once

#include <QList>
#include <QString>
#include <memory>

class Database;
class Shape;

// Program-wide state: the open library and every setting the user chooses
// somewhere and that survives a restart. Writers set a setting directly,
// readers read it directly; nothing is notified.
namespace Global_variables {

// The open library; replaced by File > Open Library.
extern std::shared_ptr<Database> theDatabase;

extern int measurementSystem;   // 1 U.S. (miles, feet), 2 metric (km, m)
extern int showLimit;           // most rows the list query returns; <= 0 no limit
extern int GPSInputDevice;      // 1 Garmin, 2 Magellan, 0 not chosen
extern QString GPSInputType;    // "USB" or a serial port's name
extern bool moreInfoVisible;
extern bool hintVisible;
extern int mainWindowLeft;
extern int mainWindowTop;
extern int mainWindowWidth;
extern int mainWindowHeight;
extern QString currentLocation;
extern int searchType;
extern int searchWithin;
extern bool isMaximized;
extern int searchDirection;
extern QList<std::shared_ptr<Shape>> regions;
extern int map_distance;
extern int map_view_type;
extern bool map_hidenames;
extern int export_nametype;
extern int export_name_length;
extern int export_logs;
extern bool export_stripgc;
extern bool export_size;
extern bool export_difficulty;
extern bool export_terrain;
extern bool export_description;
extern bool export_hints;
extern bool export_remove_extra;

// Puts every setting back to its default (start-up, tests).
void resetSettings();

// The preferences file "Trailvault Prefs.pref" in the preferences folder.
QString prefsFilePath();
void loadPrefs();
bool savePrefs();

// Opens (creating or upgrading as needed) the library at its default place,
// or at path when one is given. Reports failures to the user; theDatabase
// always holds an object afterwards, connected or not.
void createDatabase(const QString& path = QString());

// Fixed-decimal text of x, decimals cut (not rounded).
QString numberToString(double x, int digits);

}  // namespace Global_variables
