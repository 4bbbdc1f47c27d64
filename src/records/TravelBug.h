#pragma once

#include <QString>

// The travel bug that a cache holds.
struct TravelBug {
    QString name;
    qint32 id = 0;
    QString reference;  // the key of the travel bug's web page
};
