#pragma once

#include <QDateTime>
#include <QString>

// One log entry of a cache.
struct UserLog {
    QString name;       // the finder's name
    QString comment;    // the text of the log
    QDateTime theDate;  // wall clock (records/WallClock.h); invalid: no date
    qint64 id = 0;
    QString type;       // e.g. "Found it"
    qint64 finderid = 0;
};
