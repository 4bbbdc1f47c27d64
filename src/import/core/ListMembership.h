#pragma once

#include <QList>
#include <QSet>
#include <QString>

class Database;

// How an import or an Add empties "Last Import" ("0") of the caches it held
// before: the rows are found first, the new caches are taken in, and then
// the former members that were not written anyway lose the membership. Only
// the membership column is rewritten (the other columns of a member would
// be written back unchanged), and a member written by the import takes its
// new membership with that one write.
namespace ListMembership {

// The rows of a list's members.
QSet<qint64> memberRows(Database& db, const QString& listId);

// Takes listId out of the membership text of the given rows, without a
// commit of its own; members without difficulty and terrain are read and
// handed to the background lookup again. Returns the error text ("Error " +
// code + ":" + message) of the first statement that failed, or "".
// Rows given in ascending order are rewritten a run of consecutive rows at
// a time, which is quicker.
QString removeFromRows(Database& db, const QString& listId, const QList<qint64>& rowids);

}  // namespace ListMembership
