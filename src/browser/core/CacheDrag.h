#pragma once

#include <QString>

// Rows dragged out of the main list carry private data of the type "Tvlt"
// holding the text "Geocache". The data names no cache: the receiver takes
// the main list's selected rows.
namespace CacheDrag {

inline QString mimeType() { return QStringLiteral("application/x-trailvault-tvlt"); }
inline QByteArray content() { return QByteArrayLiteral("Geocache"); }

// The importer a dropped file goes to, by the end of its name (any case):
// 1 GPX, 2 LOC, 0 none.
inline int importKind(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".loc"), Qt::CaseInsensitive))
        return 2;
    if (fileName.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive))
        return 1;
    return 0;
}

}  // namespace CacheDrag
