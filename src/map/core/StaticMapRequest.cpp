/*
 * Builds the text of the static map image request for a map view. The request is made from the
 * view's centre, its longitude span and its canvas size, plus a map type word and a
 * percent-encoded key. addressFor adds the scheme and host in front of the path from pathFor.
 */
#include "map/core/StaticMapRequest.h"

#include "map/core/MapView.h"
#include "records/Global_variables.h"

#include <QUrl>

namespace StaticMapRequest {

QString mapTypeWord(int mapViewType)
{
    switch (mapViewType) {
    case 0:
        return QStringLiteral("mobile");
    case 1:
        return QStringLiteral("satellite");
    case 2:
        return QStringLiteral("hybrid");
    case 3:
        return QStringLiteral("terrain");
    default:
        // An unknown type leaves "maptype=" with nothing after it in the query.
        return QString();
    }
}

QString keyForQuery(const QString& key)
{
    // Letters, digits and the other characters Qt leaves unencoded pass unchanged, as do '-' and
    // '_'; everything else becomes %XX.
    return QString::fromLatin1(QUrl::toPercentEncoding(key, QByteArray("-_")));
}

QString pathFor(const MapView& view, int mapViewType, const QString& key)
{
    using Global_variables::numberToString;
    // The latitude span is always sent as zero, and the longitude span is rangeLon divided by
    // MapView::LonFactor. The size is the view's W and H, so syncCanvasSize must run before a
    // request is built.
    return QStringLiteral("/staticmap?center=") + numberToString(view.Latitude, 6) + QLatin1Char(',')
           + numberToString(view.Longitude, 6) + QStringLiteral("&maptype=") + mapTypeWord(mapViewType)
           + QStringLiteral("&span=0.000000,") + numberToString(view.rangeLon / MapView::LonFactor, 6)
           + QStringLiteral("&size=") + QString::number(view.W) + QLatin1Char('x') + QString::number(view.H)
           + QStringLiteral("&key=") + keyForQuery(key);
}

QString addressFor(const QString& host, const MapView& view, int mapViewType, const QString& key)
{
    return QStringLiteral("http://") + host + pathFor(view, mapViewType, key);
}

}  // namespace StaticMapRequest
