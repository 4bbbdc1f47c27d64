#pragma once

#include "records/Geocache.h"

#include <QRandomGenerator>
#include <QString>

// Synthetic caches as a pocket query brings them (descriptions of a few KB
// with escaped HTML and non-ASCII text, logs, a travel bug on every tenth),
// and libraries made of them. The same seed gives the same caches.
namespace SyntheticLibrary {

GeocacheRef cache(QRandomGenerator& rng, int i, int logs);

// Creates the library at path with count caches of `logs` logs each and
// leaves it open as Global_variables::theDatabase. Prints what it wrote.
void build(const QString& path, int count, int logs);

// Opens the library at path when the file is there (printing that it is
// reused), else builds it as build() does.
void openOrBuild(const QString& path, int count, int logs);

// The number of caches in the open library.
int cacheCount();

// The program's peak resident size (VmHWM) and its resident size now
// (VmRSS), in KB; -1 when unknown.
long peakMemoryKb();
long residentKb();
// Sets the peak back to the resident size now, so that a later peak
// belongs to what ran since. False when the system does not allow it.
bool resetPeak();

}  // namespace SyntheticLibrary
