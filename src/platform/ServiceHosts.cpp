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
    return QStringLiteral("http://") + cacheSiteHost() + QStringLiteral("/seek/cache_details.aspx?wp=") +
           QString::fromLatin1(QUrl::toPercentEncoding(gccode.trimmed()));
}

QString travelBugAddress(const QString& reference)
{
    return QStringLiteral("http://") + cacheSiteHost() + QStringLiteral("/track/details.aspx?tracker=") +
           QString::fromLatin1(QUrl::toPercentEncoding(reference.trimmed()));
}

}  // namespace ServiceHosts
