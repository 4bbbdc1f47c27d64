/*
 * Scans a drag's URLs and answers true at the first local file whose importKind is not 0; other
 * URLs are passed over.
 */
#include "browser/core/DroppedFiles.h"

#include "browser/core/CacheDrag.h"

#include <QMimeData>
#include <QUrl>

namespace DroppedFiles {

bool hasImportable(const QMimeData* data)
{
    // Null data, or data without URLs, has nothing to import.
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && CacheDrag::importKind(url.toLocalFile()) != 0)
            return true;
    return false;
}

}  // namespace DroppedFiles
