/*
 * Builds the cache site and map service addresses from environment overrides, falling back to
 * built-in hosts and a built-in key when a variable is unset or only blanks.
 */
#include "platform/ServiceHosts.h"

#include <QUrl>

namespace ServiceHosts {

QString cacheSiteHost()
{
    const QString host = qEnvironmentVariable("TRAILVAULT_CACHE_SITE").trimmed();
    return host.isEmpty() ? QStringLiteral("www.geocaching.com") : host;
}

QString cacheDetailsAddress(const QString& gccode)
{
    // The code is trimmed, then percent-encoded, so spaces or '&' in it cannot break the query; "
    // GC12AB " gives wp=GC12AB.
    return QStringLiteral("http://") + cacheSiteHost() + QStringLiteral("/seek/cache_details.aspx?wp=") +
           QString::fromLatin1(QUrl::toPercentEncoding(gccode.trimmed()));
}

QString travelBugAddress(const QString& reference)
{
    return QStringLiteral("http://") + cacheSiteHost() + QStringLiteral("/track/details.aspx?tracker=") +
           QString::fromLatin1(QUrl::toPercentEncoding(reference.trimmed()));
}

QString mapServiceHost()
{
    const QString host = qEnvironmentVariable("TRAILVAULT_MAP_SERVICE").trimmed();
    return host.isEmpty() ? QStringLiteral("maps.google.com") : host;
}

QString mapServiceKey()
{
    // A key of only blanks counts as unset, as the hosts do.
    const QString key = qEnvironmentVariable("TRAILVAULT_MAP_KEY").trimmed();
    if (!key.isEmpty())
        return key;
    // The built-in key: 86 characters of the URL-safe Base64 alphabet.
    return QStringLiteral("ABQIAAAATrailvaultPlannerMapKey-0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ");
}

}  // namespace ServiceHosts
