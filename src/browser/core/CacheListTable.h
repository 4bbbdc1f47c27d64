#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// One user cache list as the sidebar shows it: its list id (the decimal
// text of table cachelist's id, "3") and its decoded name.
struct CacheListRow {
    QString id;
    QString name;
    bool operator==(const CacheListRow& o) const { return id == o.id && name == o.name; }
};

// Table cachelist(id double, name varchar): the user's cache lists, name
// Base64-encoded with 76-character lines, in insertion order, which is the
// sidebar's order. Ids and names are always bound values. Every change is
// committed.
namespace CacheListTable {

// The list id of a stored id: "3" for 3.0 (no fraction, no exponent).
QString idText(double id);
// The stored number of a list id; nullopt for a text that is not a number.
std::optional<double> idNumber(const QString& listId);

// The stored lists in order; nullopt when the select fails (a library
// upgraded from schema version 0 has no table cachelist).
std::optional<QList<CacheListRow>> readLists(Database& db);

// Creates the table when the library has none. False when it cannot.
bool ensureTable(Database& db);

// A new list: the name "New Cachelist" + n for the first n from 1 that no
// list is called, and the id the first number from that n on that no list
// has and no stored cache carries. Creates table cachelist first when the
// library lacks it. nullopt when nothing could be stored (a failed statement
// is reported to the user).
std::optional<CacheListRow> newCachList(Database& db);

// Stores a new name for the list; false when no stored list has the id.
bool renameList(Database& db, const QString& listId, const QString& name);

// Empties the list (its members stay in the library) and deletes its row,
// with one commit. False, and nothing changed, when no stored list has the
// id, or when a statement fails (the user is told).
bool deleteList(Database& db, const QString& listId);

// Rewrites the stored rows in the given order: the k-th stored row takes
// the id and name of order[k], so memberships stay valid and the next
// reading gives this order, with one commit. Writes nothing, and answers
// false, unless the order holds exactly the stored ids (a list the sidebar
// lost or never showed would otherwise be overwritten), or when the select
// fails.
bool storeOrder(Database& db, const QList<CacheListRow>& order);

}  // namespace CacheListTable
