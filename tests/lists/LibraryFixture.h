#pragma once

#include "platform/Database.h"
#include "platform/Notifier.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/CacheRows.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A fresh library file in a temporary folder, opened as the program opens
// it, with helpers to store caches and read back what is stored.
struct LibraryFixture {
    QTemporaryDir dir;
    RecordingNotifier notifier;
    std::shared_ptr<Database> db;

    LibraryFixture()
    {
        Notifier::install(&notifier);
        Global_variables::createDatabase(path());
        db = Global_variables::theDatabase;
    }
    ~LibraryFixture()
    {
        if (db)
            db->close();
        Global_variables::theDatabase.reset();
        Notifier::install(nullptr);
    }

    QString path() const { return dir.filePath(QStringLiteral("Geocache Library.rsd")); }

    // Stores a cache with details (difficulty and terrain set unless asked
    // otherwise); returns its rowid.
    qint64 add(const QString& gccode, const QStringList& lists, double difficulty = 1.5,
               double terrain = 2, const QString& name = QString())
    {
        Geocache g(name.isEmpty() ? QStringLiteral("Cache ") + gccode : name, gccode, 2, difficulty, terrain);
        g.latitude = 47.5;
        g.longitude = 8.25;
        g.shortdescription = QStringLiteral("short of ") + gccode;
        g.cacheList = lists;
        if (!db->insertRecord(QStringLiteral("geocaches"), g.write()))
            return -1;
        return db->lastInsertRowid();
    }

    // The list-membership text of every row, by GC code (duplicates in row order).
    QStringList memberships(const QString& gccode) const
    {
        QStringList out;
        const RecordSet rs = db->select(QStringLiteral("SELECT cachelist FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                                        {gccode});
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0);
        return out;
    }
    QString membership(const QString& gccode) const { return memberships(gccode).value(0); }

    QStringList codes() const
    {
        QStringList out;
        const RecordSet rs = db->select(QStringLiteral("SELECT gccode FROM geocaches ORDER BY rowid"));
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0);
        return out;
    }

    // What another connection sees: only what was committed.
    QStringList committedCodes() const
    {
        Database other(path());
        if (!other.connect())
            return {QStringLiteral("<no connection>")};
        QStringList out;
        const RecordSet rs = other.select(QStringLiteral("SELECT gccode, cachelist FROM geocaches ORDER BY rowid"));
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.asText(r, 0) + rs.asText(r, 1);
        other.close();
        return out;
    }

    // The cache as the list shows it (rowid and list columns only).
    GeocacheRef listed(const QString& gccode) const
    {
        const RecordSet rs = db->select(QStringLiteral("SELECT ") + CacheRows::listColumns
                                            + QStringLiteral(" FROM geocaches WHERE gccode = ? ORDER BY rowid"),
                                        {gccode});
        const QList<GeocacheRef> all = CacheRows::readAll(rs);
        return all.value(0);
    }
};

// Records the caches that rows hand to the background lookups.
struct RecordingCacheHost : CacheHost {
    QStringList queued;
    RecordingCacheHost() { CacheHost::install(this); }
    ~RecordingCacheHost() override { CacheHost::install(nullptr); }
    void queueForDetails(const GeocacheRef& cache) override { queued << cache->gccode; }
    void updateRowOf(const Geocache*) override {}
    void startLookup(const GeocacheRef&) override {}
};
