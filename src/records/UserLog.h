#pragma once

#include <QDateTime>
#include <QString>

// One log entry of a cache.
struct UserLog {
    QString name;       // the finder's name
    QString comment;    // the text of the log
    QDateTime theDate;  // invalid: no date
    qint32 id = 0;
    QString type;       // e.g. "Found it"
    qint32 finderid = 0;
};
