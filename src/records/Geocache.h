#pragma once

#include "records/TravelBug.h"
#include "records/UserLog.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Database;
class DatabaseRecord;
struct KnownCacheTexts;
class RecordSet;
class WebInfo;

class Geocache;
using GeocacheRef = std::shared_ptr<Geocache>;

// The in-memory record of one geocache. Shared by reference: make it with
// std::make_shared so that it can hand itself to the lookup queue.
//
// A cache read from a row that lacks some columns (the list query selects no
// descriptions, hint, address or logs) is "details pending": those fields
// hold their initial values until loadDetails() reads them. Call
// loadDetails() before using shortdescription, longdescription, hint, URL,
// logs, the travel bug (the main list reads none) or any field whose column
// the select left out.
class Geocache : public std::enable_shared_from_this<Geocache> {
public:
    Geocache();
    Geocache(const QString& name, const QString& gccode, int size, double difficulty, double terrain);

    QString name;
    QString gccode;
    int size = 0;  // 0 none given, 1 micro, 2 small, 3 regular, 4 large, 5 other
    double difficulty = 0;
    double terrain = 0;
    double latitude = 0;
    double longitude = 0;
    bool infoLoaded = false;
    // The web lookup in flight for this cache. Whoever creates it should give
    // the shared_ptr a deleter that uses deleteLater(), since the lookup drops
    // this reference from inside its own reply handler.
    std::shared_ptr<WebInfo> thewebInfo;
    QString shortdescription;
    QString hint;
    QString owner;
    double elevation = 0;
    QString type;
    QString longdescription;
    QString URL;
    QString country;
    QString state;
    QDateTime created;  // wall clock (records/WallClock.h); invalid: none
    bool isSelected = false;
    QList<UserLog> logs;
    QStringList cacheList;  // ids of the cache lists that hold the cache ("0" is "Last Import")
    QString placedby;
    qint64 id = 0;
    bool available = false;
    bool archived = false;
    qint64 ownerid = 0;
    std::optional<TravelBug> theTravelBug;
    double distance = 0;
    QDateTime foundDate;  // wall clock; invalid: none
    QString notes;
    bool visibleOnMap = false;

    // Starts the web lookup of this cache's details (through the cache host).
    void LoadInfo();
    // Rewrites this cache's row of the main list (through the cache host).
    void updateDisplay();
    // Distance from (lat, lon) in the user's unit: miles, kilometres, or 0
    // for an unknown measurement system. Never NaN.
    double CalculateDistance(double lat, double lon) const;
    // The same for a cache at (cacheLatitude, cacheLongitude).
    static double distanceOf(double cacheLatitude, double cacheLongitude, double lat, double lon);
    // The same in the given measurement system (1 U.S., 2 metric).
    static double distanceOf(double cacheLatitude, double cacheLongitude, double lat, double lon,
                             int measurementSystem);
    // Rot13 outside square brackets, everything lower case.
    static QString decryptHint(const QString& s);
    // The form in which a GC code is stored: "GC" put in front unless its
    // first two characters are "GC" (in any case). "" gives "GC".
    static QString storedCode(const QString& gccode);

    void setFound(bool b);
    bool getFound() const { return found; }

    // Row format (storage/CacheRows.cpp).
    // The record of every column of table geocaches, for an insert. known,
    // when given, holds long texts' UTF-8 as they were read.
    DatabaseRecord write(const KnownCacheTexts* known = nullptr);
    // Fills a new cache from the cursor's row of rs.
    void read(const RecordSet& rs);
    // Reads the columns that read() did not get, once. A field given a value
    // since read() keeps it. False when they could not be read.
    bool loadDetails();
    bool detailsPending() const { return m_missingColumns != 0; }
    // The rowid of the row this cache was read from, or -1.
    qint64 rowid() const { return m_rowid; }

private:
    friend class CacheRowCodec;

    static double deg2rad(double x);
    static double rad2deg(double x);

    bool found = false;
    qint64 m_rowid = -1;
    quint32 m_missingColumns = 0;   // bit per column that read() did not get
    std::weak_ptr<Database> m_source;  // the database the row came from
};
