#pragma once

#include <QString>

// The travel bug that a cache holds.
struct TravelBug {
    QString name;
    qint64 id = 0;  // 64-bit, like the library's other ids
    QString reference;  // the key of the travel bug's web page
};
