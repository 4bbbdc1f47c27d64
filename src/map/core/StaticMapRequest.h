#pragma once

#include <QString>

struct MapView;

// The static map image request of a view: the path "/staticmap" and the
// query center, maptype, span, size and key, in this order.
namespace StaticMapRequest {

// "mobile", "satellite", "hybrid", "terrain" for 0 to 3; empty otherwise.
QString mapTypeWord(int mapViewType);

// The path and query for a view on a canvas of its W by H pixels.
QString pathFor(const MapView& view, int mapViewType, const QString& key);

// "http://" + host + pathFor(...).
QString addressFor(const QString& host, const MapView& view, int mapViewType, const QString& key);

// The key as it goes into the query: the URL-safe Base64 alphabet passes
// unchanged; anything else (from a mistyped setting) is percent-encoded so
// that it cannot break the request line.
QString keyForQuery(const QString& key);

}  // namespace StaticMapRequest
