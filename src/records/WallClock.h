#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Times as the program keeps them: the wall-clock time a file or the user
// gave, never converted between zones. Such a time is held in a QDateTime of
// Qt::UTC whose date and time fields are the wall-clock fields, so that no
// time-zone rule (a clock change, a move of the user's zone) can shift it;
// its seconds since the epoch are the wall-clock time counted as if it were
// UTC, which is how the log blob stores it.
namespace WallClock {

QDateTime at(QDate date, QTime time);

// The local wall clock now.
QDateTime now();

// The wall-clock time a QDateTime shows: its own date and time fields,
// whatever its kind of time.
QDateTime of(const QDateTime& time);

// The wall-clock time of a library date read through the database layer,
// which hands back the stored text's fields as a UTC instant in local time.
QDateTime fromStored(const QDateTime& stored);

// Seconds from 1970-01-01 00:00 of the wall-clock time (0 for no time), and back.
double seconds(const QDateTime& time);
QDateTime fromSeconds(double seconds);

}  // namespace WallClock
