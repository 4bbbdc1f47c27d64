/*
 * Keeps wall-clock times as UTC-tagged fields: now and of copy date and time fields into that
 * form, fromStored converts to UTC, and seconds and fromSeconds map to and from epoch seconds.
 */
#include "records/WallClock.h"

#include <cmath>

namespace WallClock {

QDateTime at(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime now()
{
    const QDateTime local = QDateTime::currentDateTime();
    return at(local.date(), local.time());
}

QDateTime of(const QDateTime& time)
{
    // An invalid or UTC time is returned as it is; any other kind keeps its fields, not its
    // instant.
    if (!time.isValid() || time.timeSpec() == Qt::UTC)
        return time;
    return at(time.date(), time.time());
}

QDateTime fromStored(const QDateTime& stored)
{
    return stored.isValid() ? stored.toUTC() : QDateTime();
}

double seconds(const QDateTime& time)
{
    return time.isValid() ? double(of(time).toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime fromSeconds(double seconds)
{
    // A damaged blob may hold any double; beyond some 300,000 years it is no date.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        seconds = 0;
    // Rounded to whole milliseconds; a cleared value gives the epoch itself.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

}  // namespace WallClock
