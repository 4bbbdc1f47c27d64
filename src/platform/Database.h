#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class Database;
struct sqlite3;

// The columns of one row to insert or update: only the columns given are
// written. Setting a column twice replaces its value.
class DatabaseRecord {
public:
    void setText(const QString& column, const QString& value);
    void setInteger(const QString& column, qint64 value);
    void setDouble(const QString& column, double value);
    void setBoolean(const QString& column, bool value);
    void setDate(const QString& column, const QDateTime& value);  // invalid date: no value
    void setNull(const QString& column);
    void setValue(const QString& column, const QVariant& value);
    // For a writer that sets each column once: the setters append without
    // looking for the column first.
    void setDistinctColumns(bool distinct) { m_distinct = distinct; }
    // Room for columns that are about to be set (a row writer knows how many).
    void reserve(int columns) { m_columns.reserve(columns); }

    int count() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }
    QString columnName(int i) const { return m_columns.at(i).first; }
    QVariant value(int i) const { return m_columns.at(i).second; }
    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    QVariant value(const QString& column) const;  // null when not set
    QStringList columnNames() const;

private:
    int indexOf(const QString& column) const;
    QList<QPair<QString, QVariant>> m_columns;
    bool m_distinct = false;
};

// The rows of a select, held in memory. A failed select gives a result that
// is not valid, which callers tell from a valid result without rows.
// Column names are matched without regard to case. Copies share the rows.
// The cursor starts on the first row.
class RecordSet {
public:
    RecordSet() = default;  // not valid

    bool isValid() const { return m_data != nullptr; }
    int rowCount() const { return m_data ? m_data->rowCount : 0; }
    int columnCount() const { return m_data ? int(m_data->names.size()) : 0; }
    QString columnName(int column) const { return m_data->names.at(column); }
    int columnIndex(const QString& name) const;  // -1 when the result has no such column
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    // Cursor.
    int position() const { return m_row; }
    void moveFirst() { m_row = 0; }
    void moveNext() { ++m_row; }
    void moveTo(int row) { m_row = row; }
    bool eof() const { return m_row < 0 || m_row >= rowCount(); }

    // Fields of the cursor's row by column name. A missing column, a row past
    // the end or a column without a value read as null: empty text, 0, false,
    // an invalid date.
    QVariant value(const QString& name) const { return value(m_row, columnIndex(name)); }
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QString asText(const QString& name) const { return toText(value(name)); }
    qint64 asInt(const QString& name) const { return toInt(value(name)); }
    double asDouble(const QString& name) const { return toDouble(value(name)); }
    bool asBool(const QString& name) const { return toBool(value(name)); }
    QDateTime asDate(const QString& name) const { return toDate(value(name)); }

    // Fields by row and column index.
    QVariant value(int row, int column) const { return cell(row, column); }
    // (The typed readers take the value where it is: readers of many rows
    // call them for every cell.)
    QString asText(int row, int column) const { return toText(cell(row, column)); }
    qint64 asInt(int row, int column) const { return toInt(cell(row, column)); }
    double asDouble(int row, int column) const { return toDouble(cell(row, column)); }
    bool asBool(int row, int column) const { return toBool(cell(row, column)); }
    QDateTime asDate(int row, int column) const { return toDate(cell(row, column)); }

    // The database the rows came from (empty when it was not held by a shared_ptr).
    std::weak_ptr<Database> source() const { return m_data ? m_data->source : std::weak_ptr<Database>(); }

    // Scratch data that a reader keeps with the rows (shared by copies), so
    // that what it works out once per result, such as where its columns
    // are, is not worked out again on every row. key: any address of the reader's.
    std::shared_ptr<const void> memo(const void* key) const;
    void setMemo(const void* key, std::shared_ptr<const void> value) const;

    static QString toText(const QVariant& v);
    static qint64 toInt(const QVariant& v);
    static double toDouble(const QVariant& v);
    static bool toBool(const QVariant& v);
    static QDateTime toDate(const QVariant& v);

private:
    friend class Database;
    friend class RowReader;
    // The value itself, or a null value for a row or column that is not there.
    const QVariant& cell(int row, int column) const;
    struct Data {
        QStringList names;
        QHash<QString, int> index;  // lower-case name -> first column of that name
        QList<QVariant> cells;  // row-major (QList moves QVariants by memmove as it grows)
        int rowCount = 0;
        std::weak_ptr<Database> source;
        mutable QList<QPair<const void*, std::shared_ptr<const void>>> memos;
    };
    std::shared_ptr<const Data> m_data;
    int m_row = 0;
};

// A select read forward only: the rows are handed out in parts as they
// come from the engine, so that a result of any size is never held whole.
// Each part is a RecordSet of its own (the rows of one part are there at
// once). A failure while stepping ends the reading with the database's
// error state set. A reader is used while its database is open.
class RowReader {
public:
    RowReader() = default;  // not valid
    RowReader(RowReader&&) noexcept;
    RowReader& operator=(RowReader&&) noexcept;
    ~RowReader();

    bool isValid() const { return m_query != nullptr; }
    bool failed() const { return m_failed; }
    // The next rows, at most maxRows of them; a result without rows at the
    // end, one that is not valid after a failure.
    RecordSet nextRows(int maxRows);

private:
    friend class Database;
    Database* m_db = nullptr;
    std::unique_ptr<class QSqlQuery> m_query;
    std::shared_ptr<const RecordSet::Data> m_columns;  // names and index, shared by every part
    bool m_end = false;
    bool m_failed = false;
};

// One connection to a single-file SQLite database (QtSql QSQLITE), on a
// connection of its own that is removed with the object. Every statement
// takes its values as bound parameters ("?" in the text, values in order).
// The connection runs in autocommit; begin() opens an explicit transaction.
// Each statement sets the error state afresh. Whether a transaction is open
// is asked of the engine, which ends one by itself after an I/O error or a
// full disk. While a write action is open (storage/WriteAction), commits
// wait for its end, and after its first failed statement no other statement
// runs until it ends.
//
// Another program may hold the library (a writer keeps every other writer
// out, a reader keeps its pages from being written): the connection waits
// for it at most kBusyWaitMs in all for one write action the user started,
// and as long for a statement outside an action; a write action the program
// started on its own does not wait at all. A write action takes the write
// lock when it begins: the engine waits for another writer only there, never
// to turn a transaction that has read into one that writes. A write action
// whose wait ran out fails with SQLITE_BUSY, also when the engine itself
// went on without writing its pages out; when the wait ran out at its
// start, it fails at its first write, so that one that only reads is not
// refused.
class Database : public std::enable_shared_from_this<Database> {
public:
    static constexpr int kBusyWaitMs = 3000;

    Database();
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseFile(const QString& path) { m_path = path; }
    QString databaseFile() const { return m_path; }

    // Connects an existing file. Fails when the file is missing or is not an
    // SQLite database that can be read (SQLite itself opens any file).
    bool connect();
    // Creates the file (fails when it exists or cannot be created) and connects.
    bool createDatabaseFile();
    // Commits an open transaction and closes the connection.
    void close();
    bool isConnected() const;

    bool execute(const QString& sql, const QVariantList& params = {});
    RecordSet select(const QString& sql, const QVariantList& params = {});
    // The same select read forward only, in parts (see RowReader); not valid
    // when the statement fails. Other statements may run while it is read.
    RowReader readForward(const QString& sql, const QVariantList& params = {});
    bool insertRecord(const QString& table, const DatabaseRecord& record);
    bool updateByRowid(const QString& table, qint64 rowid, const DatabaseRecord& record);
    bool deleteByRowid(const QString& table, qint64 rowid);
    qint64 lastInsertRowid() const { return m_lastInsertRowid; }

    // Takes the write lock and opens a transaction; true when a transaction
    // is open afterwards (a new one or the one open).
    bool begin();
    // Commits the open transaction, if any; true when there is none. Inside
    // a write action nothing is committed: false once the action has failed.
    // A COMMIT that fails is rolled back, so no later statement runs in a
    // transaction that nobody will commit.
    bool commit();
    bool rollback();  // inside a write action, the action fails
    bool inTransaction() const;

    // The open write action (see storage/WriteAction).
    bool actionOpen() const { return m_action.depth > 0; }
    // Whether the open write action, or else the last one, failed.
    bool actionFailed() const { return m_action.failed; }
    int actionErrorCode() const { return m_action.errorCode; }
    QString actionErrorMessage() const { return m_action.errorMessage; }
    // Runs write at once when no write action is open; otherwise once the
    // open one has ended and no box is up (posted to context's thread, and
    // dropped when context is gone), so that a change of its own is never
    // stored or rolled back with another one, nor run inside a box's loop.
    void runOutsideActions(QObject* context, std::function<void()> write);

    bool error() const { return m_error; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }
    // "Error " + code + ":" + message, as failures are shown to the user.
    QString errorText() const;

    // Why this object has no connection has been told to the user already
    // (a library that could not be made): the list's queries on it stay
    // quiet rather than add "not connected" to that message.
    void setFailureShown() { m_failureShown = true; }
    bool failureShown() const { return m_failureShown && !m_connected; }

    // How dates are stored: text "yyyy-MM-dd HH:mm:ss" in UTC; invalid: no value.
    static QVariant dateValue(const QDateTime& date);

    // The engine's own connection under QtSql's (platform/SqliteRows), or
    // null when not connected.
    sqlite3* engineHandle() const;

private:
    friend class RowReader;
    friend class SqliteRows;
    friend class WriteAction;
    // Closes and drops the QtSql connection; the object stays usable as a
    // connection-less one. Run for every live object when the application
    // object goes, while QtSql can still remove connections: the library
    // object is a global that outlives QtSql's own statics at exit.
    void release();
    static void releaseAll();

    bool open(bool create);
    bool prepareCached(const QString& sql, const QVariantList& params, class QSqlQuery*& query);
    void clearError();
    void setError(const class QSqlError& err);
    void setError(int code, const QString& message);
    // The course of a write action, as storage/WriteAction runs it.
    // Joins the open action, or opens one and its transaction; true when
    // the action opened is the outermost.
    bool startAction(bool neverWaits);
    // Ends an action: the outermost commits its transaction or, once a
    // statement has failed or when it was not finished, rolls back. True
    // when nothing of the action failed.
    bool endAction(bool outermost, bool finished);
    // Ends an action that changed nothing without ending the transaction
    // it took over.
    void leaveActionOpen();
    // The outermost action's transaction, holding the write lock.
    void beginAction();

    // Inside a failed action: sets the action's error and says so.
    bool refusedByFailedAction();
    void failAction(int code, const QString& message);
    // A statement of an action whose wait for another program ran out
    // fails, also when the engine went on without writing pages out.
    bool keptByAction(bool ok);
    // The engine's busy handler: whether to wait once more for the lock.
    static int busyHandler(void* self, int count);
    bool waitWhileBusy(int count);
    // Posts the writes that waited for the action that has just ended.
    void releaseWaitingWrites();

    QString m_path;
    QString m_connectionName;
    bool m_connected = false;
    bool m_released = false;
    bool m_failureShown = false;
    // The open write action and those joined to it, or else the last one.
    struct Action {
        int depth = 0;  // 0: none is open
        bool neverWaits = false;  // one the program started on its own
        bool committing = false;  // the outermost one's COMMIT runs
        qint64 busyWaited = 0;  // ms, for the whole action
        bool busyGaveUp = false;  // its wait for another program ran out
        bool failed = false;
        int errorCode = 0;
        QString errorMessage;
    };
    Action m_action;
    qint64 m_statementBusyWaited = 0;  // ms, for the statement outside an action
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_waitingWrites;
    bool m_error = false;
    int m_errorCode = 0;
    QString m_errorMessage;
    qint64 m_lastInsertRowid = 0;
    struct Statements;
    std::unique_ptr<Statements> m_statements;

    // --- kept with the library ---
public:
    // What another part keeps for this library alone and lets go with it
    // (the cache pages that wait to be stored here): one slot per key (any
    // address of that part's), empty until that part fills it.
    std::shared_ptr<void>& keptWith(const void* key) { return m_keptWith[key]; }

private:
    QHash<const void*, std::shared_ptr<void>> m_keptWith;
};
