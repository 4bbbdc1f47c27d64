#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;
struct sqlite3_stmt;
struct sqlite3_value;

// One value of a row being read (SqliteRows::column): a single call into the
// engine fetches it, and the questions below are answered from the value
// itself, which matters to readers of many rows. It lasts until the next
// step; it belongs to the reading thread. A column that is not there reads
// as null.
class SqliteValue {
public:
    explicit SqliteValue(sqlite3_value* value = nullptr) : m_value(value) {}
    bool isNull() const;
    // As SqliteRows reads a column (see there).
    QVariant value() const;
    bool utf8(QByteArrayView* bytes) const;
    QString text() const;
    qint64 integer() const;
    double number() const;
    bool boolean() const;

private:
    int type() const;
    sqlite3_value* m_value;
};

// A text whose UTF-8 bytes are at hand (such as Base64 made as bytes): bound
// as text without passing through a QString. In a QVariant it converts to
// its QString, so anything that reads the value as a string still can.
struct Utf8Text {
    QByteArray bytes;
    // The value holding bytes (an empty text, never a null one).
    static QVariant variant(QByteArray bytes);
};
// Movable in memory like its QByteArray: a QVariant then holds it in place
// rather than in an allocation of its own (a row binds a dozen of them).
Q_DECLARE_TYPEINFO(Utf8Text, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Utf8Text)

// One select run straight on the engine under a Database's connection,
// read forward row by row with texts as the engine's own UTF-8 bytes: for
// readers of many rows that keep texts as bytes rather than a QString per
// value. The values are the ones QtSql would give (value()), and the typed
// readers convert as RecordSet does. A failure sets the database's error
// state. The statement ends with the object; use it while the database is
// open.
class SqliteRows {
public:
    SqliteRows(Database& db, const QString& sql, const QVariantList& params = {});
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Steps to the next row: false at the end and on a failure.
    bool next();
    bool failed() const { return m_failed; }

    int columnCount() const;
    // The first column of that name (without regard to case), or -1.
    int columnIndex(const char* name) const;

    // The value of a column of the current row, to read several ways.
    SqliteValue column(int column) const;

    bool isNull(int column) const;
    // The value as QtSql reads it: qint64, double, QString, QByteArray or a
    // null QString.
    QVariant value(int column) const;
    // The text of a value that the engine holds as text, as its UTF-8
    // bytes when they are well formed; false (and nothing) for any other
    // value or malformed text, which value() reads as QtSql would. The bytes
    // last until the next step.
    bool utf8(int column, QByteArrayView* bytes) const;
    // As RecordSet::toText, toInt, toDouble and toBool read value().
    QString text(int column) const;
    qint64 integer(int column) const;
    double number(int column) const;
    bool boolean(int column) const;

    // Binds a value to parameter `at` (from 1) as QtSql binds it, texts as
    // UTF-8: null values as NULL, numbers and bools as numbers, byte arrays
    // as blobs, everything else as text (a Utf8Text as its bytes). Returns the engine's result code.
    // With keep, a text's bytes are kept there (and not copied by the
    // engine): keep must outlive the statement's next step.
    static int bind(sqlite3_stmt* stmt, int at, const QVariant& value, QByteArray* keep = nullptr);

    // Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or
    // code points past U+10FFFF).
    static bool isWellFormedUtf8(QByteArrayView bytes);

private:
    void fail();
    Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_columns = 0;
    bool m_failed = false;
};

// While it lives, the connection's page cache holds at most `pages` pages;
// then it gets back the size it had. For one pass over a table whose pages
// are not read again: a small cache serves it as well, and stays in the
// processor's cache. Leaves the database's error state as it finds it.
class ScanPageCache {
public:
    ScanPageCache(Database& db, int pages);
    ~ScanPageCache();
    ScanPageCache(const ScanPageCache&) = delete;
    ScanPageCache& operator=(const ScanPageCache&) = delete;

private:
    struct sqlite3* m_handle = nullptr;
    qint64 m_before = 0;
};
