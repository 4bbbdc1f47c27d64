#pragma once

#include <QString>

// The cache-listing web site: its host (TRAILVAULT_CACHE_SITE, host[:port],
// else the default) and the addresses the program opens or fetches there.
namespace ServiceHosts {

QString cacheSiteHost();
// "http://" + host + "/seek/cache_details.aspx?wp=" + the code (escaped).
QString cacheDetailsAddress(const QString& gccode);
// "http://" + host + "/track/details.aspx?tracker=" + the reference (escaped).
QString travelBugAddress(const QString& reference);

// The static map image service: its host (TRAILVAULT_MAP_SERVICE,
// host[:port], else the default) and its key (TRAILVAULT_MAP_KEY, else the
// built-in one). The key goes into every map request and nowhere else: it is
// never logged.
QString mapServiceHost();
QString mapServiceKey();

}  // namespace ServiceHosts
