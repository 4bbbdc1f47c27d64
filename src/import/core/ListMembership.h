#pragma once

#include <QList>
#include <QSet>
#include <QString>

class Database;
class Geocache;

// The membership edits an import makes: a cache joins a list in memory (the
// caller stores it), and a list is emptied in the library before an import
// or an Add fills "Last Import" ("0") anew.
namespace ListMembership {

// Appends listId to the cache's lists unless it is there already.
void addToList(Geocache& cache, const QString& listId);

// Takes listId out of the membership text of every stored cache that holds
// it, in one transaction committed at the end (nothing is committed when the
// list has no member). Members without difficulty and terrain are read and
// handed to the background lookup again, as every reading of such a row
// does. Only the membership column is rewritten: the other columns of a
// member would be written back unchanged. Returns the number of members.
int emptyList(Database& db, const QString& listId);

// The rows of a list's members.
QSet<qint64> memberRows(Database& db, const QString& listId);

// Takes listId out of the membership text of the given rows, without a
// commit of its own; members without difficulty and terrain are read and
// handed to the background lookup again. Returns the error text ("Error " +
// code + ":" + message) of the first statement that failed, or "".
QString removeFromRows(Database& db, const QString& listId, const QList<qint64>& rowids);

// The LIKE pattern of a list's members: "%," + id + ",%".
QString membershipPattern(const QString& listId);

}  // namespace ListMembership
