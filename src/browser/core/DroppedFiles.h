#pragma once

class QMimeData;

// Whether a drag carries something to import: at least one local file whose
// name ends in ".gpx" or ".loc" (any case). The main list and the sidebar
// accept a file drag only then.
namespace DroppedFiles {

bool hasImportable(const QMimeData* data);

}  // namespace DroppedFiles
