#pragma once

// What the lookup tests share: a library and a local cache site, the cache
// page fixture for a site host, and a library row of a cache that lacks its
// details.

#include "TestHttpServer.h"
#include "common/LocalServices.h"
#include "platform/Database.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"
#include "records/WallClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A library in a temporary folder, and a listening local site that the
// lookups go to (its variable is put back when site goes).
inline bool openLibraryAndSite(std::unique_ptr<QTemporaryDir>& dir, std::unique_ptr<TestHttpServer>& server,
                               std::unique_ptr<ServiceScope>& site)
{
    dir = std::make_unique<QTemporaryDir>();
    Global_variables::createDatabase(dir->filePath(QStringLiteral("Lib.rsd")));
    if (!Global_variables::theDatabase || !Global_variables::theDatabase->isConnected())
        return false;
    server = std::make_unique<TestHttpServer>();
    if (!server->listen())
        return false;
    site = std::make_unique<ServiceScope>(LocalServices::kCacheSite, server->host().toUtf8());
    return true;
}

inline QByteArray cachePageFixture(const QString& host)
{
    QFile file(QStringLiteral(TV_TEST_DATA "/cache_page.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace("{{HOST}}", host.toUtf8());
}

// The cache as a LOC file leaves it: code, name, owner, position; plus a note
// and a log, which the lookup must keep.
inline GeocacheRef undetailedCache(const QString& code = QStringLiteral("GC1F00D"))
{
    auto cache = std::make_shared<Geocache>(QStringLiteral("Fern Hollow"), code, 0, 0, 0);
    cache->owner = QStringLiteral("Fern Owner");
    cache->latitude = 47.5;
    cache->longitude = -8.25;
    cache->notes = QStringLiteral("bring a torch");
    UserLog log;
    log.type = QStringLiteral("Found it");
    log.name = QStringLiteral("finder");
    log.comment = QStringLiteral("TFTC");
    log.theDate = WallClock::at(QDate(2023, 5, 1), QTime(12, 0));
    cache->logs = {log};
    return cache;
}

inline bool insertCache(const GeocacheRef& cache)
{
    return Global_variables::theDatabase->insertRecord(QStringLiteral("geocaches"), cache->write());
}

// The caches as the main list reads them: without descriptions, notes and logs.
inline QList<GeocacheRef> listedCaches()
{
    const RecordSet rs = Global_variables::theDatabase->select(
        QStringLiteral("SELECT ") + CacheRows::listColumns + QStringLiteral(" FROM geocaches"));
    return CacheRows::readAll(rs);
}

// The stored row of a code, read afresh.
inline GeocacheRef storedCache(const QString& code)
{
    const RecordSet rs = findCache(code);
    if (!rs.isValid() || rs.rowCount() < 1)
        return nullptr;
    return CacheRows::readAll(rs).value(0);
}
