#pragma once

// Files of many caches for the tests of failing writes: waypoints GC<from>
// to GC<to - 1>, large enough that importing them writes pages while the
// import runs when the page cache is small.

#include <QByteArray>
#include <QString>

// GPX with the cache extension, each with a 300-character description.
inline QByteArray gpxOf(int from, int to)
{
    QByteArray gpx = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\">";
    for (int i = from; i < to; ++i)
        gpx += QStringLiteral("<wpt lat=\"47.%1\" lon=\"8.%1\"><name>GC%1</name><sym>Geocache</sym>"
                              "<groundspeak:cache id=\"%1\" available=\"True\" archived=\"False\">"
                              "<groundspeak:name>Cache %1</groundspeak:name>"
                              "<groundspeak:difficulty>2</groundspeak:difficulty>"
                              "<groundspeak:terrain>3</groundspeak:terrain>"
                              "<groundspeak:long_description html=\"False\">%2</groundspeak:long_description>"
                              "</groundspeak:cache></wpt>")
                   .arg(i)
                   .arg(QString(300, QLatin1Char('a' + i % 26)))
                   .toUtf8();
    return gpx + "</gpx>\n";
}

// LOC, each waypoint with a long name and owner.
inline QByteArray locOf(int from, int to)
{
    QByteArray loc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\" src=\"Groundspeak\">\n";
    for (int i = from; i < to; ++i)
        loc += QStringLiteral("<waypoint><name id=\"GC%1\"><![CDATA[Cache %1 %2 by Owner %1]]></name>"
                              "<coord lat=\"47.%1\" lon=\"8.%1\"/><type>Geocache</type></waypoint>\n")
                   .arg(i)
                   .arg(QString(200, QLatin1Char('a' + i % 26)))
                   .toUtf8();
    return loc + "</loc>\n";
}
