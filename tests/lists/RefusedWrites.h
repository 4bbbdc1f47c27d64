#pragma once

#include "platform/Database.h"

#include <QString>
#include <QTest>

// A library that refuses one write part-way through an action, as a
// constraint does: the engine undoes that statement alone and leaves the
// transaction open, so only the action's own rollback keeps what it wrote
// before from being stored. Temporary triggers on the connection count the
// rows written to geocaches and cachelist and refuse the nth; the library
// file itself is not changed.
namespace RefusedWrites {

// From now on the nth row written (1 = the next) is refused; 0 refuses none
// and only counts.
inline void arm(Database& db, int nth)
{
    QVERIFY(db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS refusal(seen INTEGER, refuse INTEGER)")));
    QVERIFY(db.execute(QStringLiteral("DELETE FROM refusal")));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO refusal VALUES (0, ?)"), {nth}));
    for (const char* table : {"geocaches", "cachelist"}) {
        for (const char* what : {"INSERT", "UPDATE", "DELETE"}) {
            const QString name = QStringLiteral("refuse_%1_%2").arg(QLatin1String(what), QLatin1String(table));
            QVERIFY(db.execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + name));
            QVERIFY(db.execute(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON main.%3 BEGIN "
                                              "UPDATE refusal SET seen = seen + 1; "
                                              "SELECT RAISE(ABORT, 'refused') FROM refusal WHERE seen = refuse; "
                                              "END")
                                   .arg(name, QLatin1String(what), QLatin1String(table))));
        }
    }
}

// The rows written since arm() and stored (a refused or rolled-back write
// is not counted).
inline int seen(Database& db)
{
    const RecordSet rs = db.select(QStringLiteral("SELECT seen FROM refusal"));
    return rs.isValid() && rs.rowCount() == 1 ? int(rs.asInt(0, 0)) : -1;
}

}  // namespace RefusedWrites
