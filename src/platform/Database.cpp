/*
 * Wraps one QtSql SQLite connection with a cache of prepared statements, results held whole or
 * read in parts, typed readers for stored values, and the bookkeeping of write actions. Each
 * statement method clears the error state, checks whether an open action has already failed, runs
 * through prepareCached or the engine's own insert statement, and passes its outcome through
 * keptByAction so that a spent busy wait fails the action. startAction, beginAction and endAction
 * share one outermost transaction between joined actions; writes queued by runOutsideActions are
 * posted through BoxWatch once it ends. Every object joins a live set so that releaseAll can drop
 * its connection when the application object goes.
 */
#include "platform/Database.h"

#include "platform/BoxWatch.h"
#include "platform/SqliteRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include <sqlite3.h>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

std::set<Database*>& liveDatabases()
{
    static auto* live = new std::set<Database*>;  // never destroyed: used during exit
    return *live;
}

// Set once releaseAll has been added as a post routine, so it is added once per application
// object; releaseAll clears it again.
bool releaseAtExitInstalled = false;

QString nextConnectionName()
{
    // Atomic so that objects built on different threads still get different connection names; the
    // pre-increment makes the first name end in 1.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("trailvault-db-%1").arg(++counter);
}

}  // namespace

// ---------------------------------------------------------------- DatabaseRecord

int DatabaseRecord::indexOf(const QString& column) const
{
    // Case-insensitive, so "Name" and "name" are the same column; the first match wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).first.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DatabaseRecord::setValue(const QString& column, const QVariant& value)
{
    // With distinct columns the lookup is skipped, so a column set twice is appended twice.
    const int i = m_distinct ? -1 : indexOf(column);
    if (i >= 0)
        m_columns[i].second = value;
    else
        m_columns.append({column, value});
}

void DatabaseRecord::setText(const QString& column, const QString& value)
{
    // A null QString would bind as SQL NULL; an empty text is stored as text.
    setValue(column, value.isNull() ? QString(QLatin1String("")) : value);
}

void DatabaseRecord::setInteger(const QString& column, qint64 value) { setValue(column, value); }

void DatabaseRecord::setDouble(const QString& column, double value) { setValue(column, value); }

// Stored as the integers 1 and 0, which toBool reads back by value.
void DatabaseRecord::setBoolean(const QString& column, bool value) { setValue(column, int(value ? 1 : 0)); }

void DatabaseRecord::setDate(const QString& column, const QDateTime& value)
{
    // An invalid date gives a null QVariant, so the column is written as NULL rather than left out
    // of the record.
    setValue(column, Database::dateValue(value));
}

void DatabaseRecord::setNull(const QString& column) { setValue(column, QVariant()); }

QVariant DatabaseRecord::value(const QString& column) const
{
    const int i = indexOf(column);
    return i >= 0 ? m_columns.at(i).second : QVariant();
}

QStringList DatabaseRecord::columnNames() const
{
    QStringList names;
    names.reserve(m_columns.size());
    for (const auto& c : m_columns)
        names << c.first;
    return names;
}

// --------------------------------------------------------------------- RecordSet

int RecordSet::columnIndex(const QString& name) const
{
    if (!m_data)
        return -1;
    // The index keys are lower-case, so the name is lowered before the lookup.
    return m_data->index.value(name.toLower(), -1);
}

const QVariant& RecordSet::cell(int row, int column) const
{
    // A static null lets every out-of-range request return a reference that stays valid.
    static const QVariant none;
    if (!m_data || row < 0 || row >= m_data->rowCount || column < 0
        || column >= m_data->names.size())
        return none;
    // Row-major: with 3 columns, row 2 column 1 is cell 2 * 3 + 1 = 7.
    return m_data->cells.at(qsizetype(row) * m_data->names.size() + column);
}

std::shared_ptr<const void> RecordSet::memo(const void* key) const
{
    // Memos live in the shared Data, so copies of this result see what any reader stored; the list
    // is searched linearly by key.
    if (m_data)
        for (const auto& m : m_data->memos)
            if (m.first == key)
                return m.second;
    return {};
}

void RecordSet::setMemo(const void* key, std::shared_ptr<const void> value) const
{
    // On a result that is not valid nothing is kept, and memo() then returns an empty pointer.
    if (!m_data)
        return;
    for (auto& m : m_data->memos)
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    m_data->memos.append({key, std::move(value)});
}

QString RecordSet::toText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

qint64 RecordSet::toInt(const QVariant& v)
{
    if (v.isNull())
        return 0;
    // A REAL value is rounded, not cut: 2.5 gives 3. Values beyond about ±9.2e18 are clamped to
    // the qint64 limits before the conversion could overflow, and NaN or infinity gives 0.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(std::llround(d));
    }
    return v.toLongLong();
}

double RecordSet::toDouble(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

bool RecordSet::toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    // Numbers are tested by value, so 0 and 0.0 read false and 2 reads true.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    default:
        return v.toBool();  // text: anything but "", "0" and "false"
    }
}

QDateTime RecordSet::toDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    // A value already typed as a date is returned as it is, without a change of zone.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // The stored form "yyyy-MM-dd HH:mm:ss", read by position (the general
    // parser is slow enough to matter over many rows).
    if (s.size() == 19 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
        && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':')) {
        bool ok[6];
        const int y = QStringView(s).mid(0, 4).toInt(&ok[0]);
        const int mo = QStringView(s).mid(5, 2).toInt(&ok[1]);
        const int d = QStringView(s).mid(8, 2).toInt(&ok[2]);
        const int h = QStringView(s).mid(11, 2).toInt(&ok[3]);
        const int mi = QStringView(s).mid(14, 2).toInt(&ok[4]);
        const int sec = QStringView(s).mid(17, 2).toInt(&ok[5]);
        // The stored form is in UTC (see dateValue), so the fields are taken as UTC and handed out
        // in local time.
        const QDate date(y, mo, d);
        const QTime time(h, mi, sec);
        // Digits that make no date, such as month 13, fail isValid here and fall through to the
        // ISO parsers below.
        if (std::all_of(ok, ok + 6, [](bool b) { return b; }) && date.isValid() && time.isValid())
            return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    }
    // Other ISO forms (with "T", a zone or a date alone).
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    // Parsed ISO forms are turned to local time as the fixed form is; text neither parser reads
    // gives an invalid date.
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

// ---------------------------------------------------------------------- Database

struct Database::Statements {
    // Prepared queries keyed by their exact SQL text, so a repeated statement is prepared once;
    // prepareCached empties the map when it reaches 64 entries.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> cache;
    // The engine's own insert statement of the last insertRecord().
    sqlite3_stmt* insert = nullptr;
    QString insertTable;
    QStringList insertColumns;
    // Called when the connection closes, since the statement belongs to the engine's connection.
    void finalizeInsert()
    {
        sqlite3_finalize(insert);
        insert = nullptr;
        insertTable.clear();
        insertColumns.clear();
    }
};

// Every object gets its own connection name and joins the live set; the post routine is added only
// when an application object exists, as Qt runs such routines when that object is destroyed.
Database::Database() : m_connectionName(nextConnectionName()), m_statements(new Statements)
{
    liveDatabases().insert(this);
    if (!releaseAtExitInstalled && QCoreApplication::instance()) {
        qAddPostRoutine(&Database::releaseAll);
        releaseAtExitInstalled = true;
    }
}

Database::Database(const QString& path) : Database() { m_path = path; }

Database::~Database()
{
    // release() does nothing a second time, so an object that releaseAll has already released only
    // leaves the live set here.
    release();
    liveDatabases().erase(this);
}

void Database::release()
{
    if (m_released)
        return;
    close();
    // close() returns at once when not connected, so the cached queries are dropped here as well,
    // before the connection name is removed.
    m_statements->cache.clear();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    // From now on open() refuses with the shutting-down error.
    m_released = true;
}

void Database::releaseAll()
{
    for (Database* db : liveDatabases())
        db->release();
    releaseAtExitInstalled = false;  // a later application object installs it again
}

QVariant Database::dateValue(const QDateTime& date)
{
    if (!date.isValid())
        return QVariant();
    // Fixed-width text in UTC: the 19 characters that toDate reads by position.
    return date.toUTC().toString(kDateFormat);
}

QString Database::errorText() const
{
    // Code -1 with "No database file given" reads "Error -1:No database file given".
    return QStringLiteral("Error ") + QString::number(m_errorCode) + QLatin1Char(':') + m_errorMessage;
}

void Database::clearError()
{
    m_error = false;
    m_errorCode = 0;
    m_errorMessage.clear();
}

void Database::setError(int code, const QString& message)
{
    m_error = true;
    m_errorCode = code;
    m_errorMessage = message;
    // Each error is also offered to the open action, which keeps only its first.
    failAction(code, message);
}

void Database::failAction(int code, const QString& message)
{
    // The first failure is the action's: the later ones follow from it.
    if (m_action.depth == 0 || m_action.failed)
        return;
    m_action.failed = true;
    m_action.errorCode = code;
    m_action.errorMessage = message;
}

bool Database::keptByAction(bool ok)
{
    // Only a success inside an action whose busy wait ran out is changed: the statement then
    // reports the action's recorded error and fails.
    if (!ok || m_action.depth == 0 || !m_action.busyGaveUp)
        return ok;
    setError(m_action.errorCode, m_action.errorMessage);
    return false;
}

int Database::busyHandler(void* self, int count)
{
    // self is the object registered in open(); 0 makes the engine give up with SQLITE_BUSY, 1
    // makes it ask again.
    return static_cast<Database*>(self)->waitWhileBusy(count) ? 1 : 0;
}

bool Database::waitWhileBusy(int count)
{
    // The engine asks again for every statement, and it goes on without
    // writing pages out when the answer is no: the wait is counted for the
    // whole action, so that the user waits once, and the action then fails.
    // A change the program makes on its own does not wait at all: the user
    // did not ask for it, and it keeps what it meant to store for later.
    const bool inAction = m_action.depth > 0 || m_action.committing;
    qint64& spent = inAction ? m_action.busyWaited : m_statementBusyWaited;
    // Outside an action, count 0 is the engine's first call for a new wait, so the statement's
    // total starts afresh.
    if (!inAction && count == 0)
        spent = 0;
    // With 2800 ms already spent in a user's action, 200 ms are left; an action the program
    // started itself has none.
    const qint64 left = inAction && m_action.neverWaits ? 0 : kBusyWaitMs - spent;
    if (left <= 0) {
        // During the outermost COMMIT the depth is already 0, so the give-up is not recorded on
        // the action and commit() sees the busy error itself.
        if (m_action.depth > 0) {
            failAction(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
            m_action.busyGaveUp = true;
        }
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // 5 ms for the first four calls, then 25 ms, never more than is left: with 12 ms left on the
    // sixth call the sleep is 12 ms.
    sqlite3_sleep(int(std::min<qint64>(left, count < 4 ? 5 : 25)));
    // At least 1 ms is counted, so that sleeps the timer reports as 0 still use up the wait.
    spent += std::max<qint64>(1, waited.elapsed());
    return true;
}

void Database::runOutsideActions(QObject* context, std::function<void()> write)
{
    // With no action open, the write runs now on the caller's stack, without asking BoxWatch.
    if (m_action.depth == 0) {
        write();
        return;
    }
    // Kept with a QPointer, so a context destroyed before the action ends is skipped when the
    // writes are released.
    m_waitingWrites.append({QPointer<QObject>(context), std::move(write)});
}

void Database::releaseWaitingWrites()
{
    // While an action is still open (leaveActionOpen with a joined one left), the writes go on
    // waiting.
    if (m_action.depth > 0)
        return;
    // The list is taken whole and the member emptied, so each waiting write is posted once.
    const auto waiting = std::move(m_waitingWrites);
    m_waitingWrites.clear();
    for (const auto& w : waiting)
        if (w.first)
            QMetaObject::invokeMethod(
                w.first.data(), [context = w.first, write = w.second] { BoxWatch::whenNoBox(context, write); },
                Qt::QueuedConnection);
}

bool Database::refusedByFailedAction()
{
    // After the action's first failure, each later statement fails at once with the action's error
    // instead of running.
    if (m_action.depth == 0 || !m_action.failed)
        return false;
    setError(m_action.errorCode, m_action.errorMessage);
    return true;
}

bool Database::inTransaction() const
{
    sqlite3* handle = engineHandle();
    // The engine reports autocommit off only inside a transaction, including one it has not yet
    // ended itself.
    return handle && !sqlite3_get_autocommit(handle);
}

void Database::setError(const QSqlError& err)
{
    bool ok = false;
    // The driver's native code comes as text; text that is not a number gives code -1.
    int code = err.nativeErrorCode().toInt(&ok);
    if (!ok)
        code = -1;
    QString message = err.databaseText();
    if (message.isEmpty())
        message = err.driverText();
    setError(code, message);
}

bool Database::isConnected() const { return m_connected; }

sqlite3* Database::engineHandle() const
{
    if (!m_connected)
        return nullptr;
    const QSqlDriver* driver = QSqlDatabase::database(m_connectionName, false).driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver hands the engine's handle out in a QVariant of type "sqlite3*"; any other type
    // gives null instead of a wrong cast.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool Database::open(bool create)
{
    clearError();
    if (m_connected)
        close();
    if (m_released) {
        setError(-1, QStringLiteral("The application is shutting down"));
        return false;
    }
    const QFileInfo info(m_path);
    if (m_path.isEmpty()) {
        setError(-1, QStringLiteral("No database file given"));
        return false;
    }
    if (create && info.exists()) {
        setError(-1, QStringLiteral("The file exists already"));
        return false;
    }
    if (!create && !info.exists()) {
        setError(-1, QStringLiteral("The file does not exist"));
        return false;
    }
    if (!create && info.isDir()) {
        setError(-1, QStringLiteral("The path is a folder"));
        return false;
    }

    // The connection is reused when an earlier open added it, so reopening never adds a second
    // connection under the same name.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid()) {
        setError(-1, QStringLiteral("The SQLite driver is not available"));
        return false;
    }
    db.setDatabaseName(m_path);
    if (!db.open()) {
        setError(db.lastError());
        return false;
    }
    m_connected = true;
    // In place of the driver's wait of its own, which starts afresh for
    // every statement.
    if (sqlite3* handle = engineHandle())
        sqlite3_busy_handler(handle, &Database::busyHandler, this);

    // SQLite opens any file; reading the schema tells whether it is a database.
    // On a new file the probe also makes the engine write the file.
    const bool probed = create ? execute(QStringLiteral("PRAGMA user_version = 0"))
                               : select(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
    // On create, the probe must also have left a file at the path; otherwise the open is undone.
    if (!probed || (create && !QFileInfo::exists(m_path))) {
        // close() can clear the error through commit(), so the probe's error is saved before it
        // and set again after it.
        const bool hadError = m_error;
        const int code = m_errorCode;
        const QString message = m_errorMessage;
        close();
        if (hadError)
            setError(code, message);
        else
            setError(-1, QStringLiteral("The database file could not be created"));
        return false;
    }
    return true;
}

bool Database::connect() { return open(false); }

bool Database::createDatabaseFile() { return open(true); }

void Database::close()
{
    if (!m_connected)
        return;
    if (m_action.depth > 0) {
        // An action cut short by the closing is not stored in part.
        failAction(-1, QStringLiteral("The library was closed"));
        rollback();
    } else if (inTransaction()) {
        // Outside an action an open transaction is committed, so work begun with begin() is kept
        // when the connection closes.
        commit();
    }
    // Queries and the engine's insert statement are dropped before QtSql closes the connection
    // they belong to.
    m_statements->cache.clear();
    m_statements->finalizeInsert();
    {
        // Scoped so that this copy of the connection is gone before any later removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    m_connected = false;
}

bool Database::prepareCached(const QString& sql, const QVariantList& params, QSqlQuery*& query)
{
    query = nullptr;
    if (refusedByFailedAction())
        return false;
    if (!m_connected) {
        setError(-1, QStringLiteral("The database is not connected"));
        return false;
    }
    auto& cache = m_statements->cache;
    auto it = cache.find(sql);
    if (it == cache.end()) {
        // At 64 different texts the whole cache is emptied rather than one entry dropped; later
        // texts are prepared afresh.
        if (cache.size() >= 64)
            cache.clear();
        auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
        // Forward-only, so QtSql does not keep the rows it has stepped past.
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            setError(q->lastError());
            return false;
        }
        it = cache.emplace(sql, std::move(q)).first;
    }
    query = it->second.get();
    // Bound by position 0, 1, …, matching the "?" marks in the order they appear.
    for (int i = 0; i < params.size(); ++i)
        query->bindValue(i, params.at(i));
    return true;
}

bool Database::execute(const QString& sql, const QVariantList& params)
{
    clearError();
    QSqlQuery* q = nullptr;
    if (!prepareCached(sql, params, q))
        return false;
    const bool ok = q->exec();
    if (!ok)
        setError(q->lastError());
    else
        m_lastInsertRowid = q->lastInsertId().toLongLong();
    // finish() ends the read but keeps the query prepared in the cache for the next call.
    q->finish();
    // A success still fails when the action's busy wait has run out.
    return keptByAction(ok);
}

RecordSet Database::select(const QString& sql, const QVariantList& params)
{
    clearError();
    QSqlQuery* q = nullptr;
    if (!prepareCached(sql, params, q))
        return {};
    if (!q->exec()) {
        setError(q->lastError());
        q->finish();
        return {};
    }
    // Names and a lower-case index are built once per result: for SELECT a, A the index maps "a"
    // to column 0 only.
    auto data = std::make_shared<RecordSet::Data>();
    const QSqlRecord rec = q->record();
    const int columns = rec.count();
    for (int c = 0; c < columns; ++c) {
        const QString name = rec.fieldName(c);
        data->names << name;
        const QString key = name.toLower();
        if (!data->index.contains(key))
            data->index.insert(key, c);
    }
    int rows = 0;
    // Every row is copied into one flat list before the result is returned, so the cached query
    // can be finished and reused.
    while (q->next()) {
        for (int c = 0; c < columns; ++c)
            data->cells.append(q->value(c));
        ++rows;
    }
    if (q->lastError().isValid()) {
        // A step that failed part-way (a damaged file): the result is not valid.
        setError(q->lastError());
        q->finish();
        return {};
    }
    q->finish();
    // The rows were read, but a spent action wait still fails the select.
    if (!keptByAction(true))
        return {};
    data->rowCount = rows;
    // Empty when this object is not held by a shared_ptr, and source() then returns it empty.
    data->source = weak_from_this();
    RecordSet result;
    result.m_data = std::move(data);
    return result;
}

RowReader Database::readForward(const QString& sql, const QVariantList& params)
{
    clearError();
    if (refusedByFailedAction())
        return {};
    if (!m_connected) {
        setError(-1, QStringLiteral("The database is not connected"));
        return {};
    }
    // Not cached: each reader owns its query, so another statement may run while this one is still
    // being stepped.
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        setError(q->lastError());
        return {};
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i));
    if (!q->exec()) {
        setError(q->lastError());
        return {};
    }
    if (!keptByAction(true))
        return {};
    // The names and index are built once and shared by every part nextRows hands out.
    auto columns = std::make_shared<RecordSet::Data>();
    const QSqlRecord rec = q->record();
    for (int c = 0; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c);
        columns->names << name;
        const QString key = name.toLower();
        if (!columns->index.contains(key))
            columns->index.insert(key, c);
    }
    columns->source = weak_from_this();
    RowReader reader;
    reader.m_db = this;
    reader.m_query = std::move(q);
    reader.m_columns = std::move(columns);
    return reader;
}

RowReader::RowReader(RowReader&&) noexcept = default;
RowReader& RowReader::operator=(RowReader&&) noexcept = default;
RowReader::~RowReader() = default;

RecordSet RowReader::nextRows(int maxRows)
{
    // A reader that failed, or was never valid, returns a result that is not valid from then on.
    if (!m_query || m_failed)
        return {};
    auto data = std::make_shared<RecordSet::Data>();
    data->names = m_columns->names;
    data->index = m_columns->index;
    data->source = m_columns->source;
    const int columns = int(data->names.size());
    int rows = 0;
    // Once the end has been reached, each further call returns a valid result with no rows.
    if (!m_end) {
        data->cells.reserve(qsizetype(std::max(0, maxRows)) * columns);
        while (rows < maxRows && m_query->next()) {
            for (int c = 0; c < columns; ++c)
                data->cells.append(m_query->value(c));
            ++rows;
        }
        // Fewer rows than asked means the query is used up or failed: 250 rows read 100 at a time
        // come as 100, 100 and 50, the last part marking the end.
        if (rows < maxRows) {
            m_end = true;
            if (m_query->lastError().isValid()) {
                // A step that failed part-way (a damaged file).
                m_failed = true;
                if (m_db)
                    m_db->setError(m_query->lastError());
                m_query->finish();
                return {};
            }
            m_query->finish();
        }
        // Checked for every part, so a spent action wait stops the reading between parts.
        if (m_db && !m_db->keptByAction(true)) {
            m_failed = true;
            m_query->finish();
            return {};
        }
    }
    data->rowCount = rows;
    RecordSet result;
    result.m_data = std::move(data);
    return result;
}

bool Database::insertRecord(const QString& table, const DatabaseRecord& record)
{
    clearError();
    if (refusedByFailedAction())
        return false;
    sqlite3* handle = engineHandle();
    if (!handle) {
        setError(-1, QStringLiteral("The database is not connected"));
        return false;
    }
    // An import inserts thousands of rows of the same columns: the statement
    // is built and prepared once for them, and the values go to the engine
    // as UTF-8.
    Statements& st = *m_statements;
    const QStringList columns = record.columnNames();
    // The prepared insert is reused only for the same table and the same columns in the same
    // order; any other list prepares a new statement.
    if (!st.insert || st.insertTable != table || st.insertColumns != columns) {
        sqlite3_finalize(st.insert);
        st.insert = nullptr;
        QSqlDriver* driver = QSqlDatabase::database(m_connectionName, false).driver();
        const auto ident = [driver](const QString& name, QSqlDriver::IdentifierType type) {
            return driver ? driver->escapeIdentifier(name, type) : name;
        };
        QString sql = QStringLiteral("INSERT INTO ") + ident(table, QSqlDriver::TableName);
        // A record without columns inserts one row of defaults.
        if (record.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QString names;
            QString marks;
            for (int i = 0; i < record.count(); ++i) {
                if (i > 0) {
                    names += QLatin1String(", ");
                    marks += QLatin1String(", ");
                }
                names += ident(record.columnName(i), QSqlDriver::FieldName);
                marks += QLatin1Char('?');
            }
            sql += QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
        }
        const QByteArray text = sql.toUtf8();
        // The persistent flag tells the engine that the statement is kept and run many times.
        if (sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st.insert,
                               nullptr)
            != SQLITE_OK) {
            setError(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
            sqlite3_finalize(st.insert);
            st.insert = nullptr;
            return false;
        }
        st.insertTable = table;
        st.insertColumns = columns;
    }
    int rc = SQLITE_OK;
    // bind is given one QByteArray per column, kept in this vector until after the step and the
    // reset.
    std::vector<QByteArray> texts(size_t(record.count()));
    // Binding stops at the first failure, and the step is then skipped.
    for (int i = 0; i < record.count() && rc == SQLITE_OK; ++i)
        rc = SqliteRows::bind(st.insert, i + 1, record.value(i), &texts[size_t(i)]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st.insert);
    const bool ok = rc == SQLITE_DONE;
    if (ok)
        m_lastInsertRowid = sqlite3_last_insert_rowid(handle);
    else
        setError(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
    // Reset and cleared after success and failure alike, ready for the next record.
    sqlite3_reset(st.insert);
    sqlite3_clear_bindings(st.insert);
    return keptByAction(ok);
}

bool Database::updateByRowid(const QString& table, qint64 rowid, const DatabaseRecord& record)
{
    // An empty record succeeds without running anything, even when not connected.
    if (record.isEmpty()) {
        clearError();
        return true;
    }
    QSqlDriver* driver = QSqlDatabase::database(m_connectionName, false).driver();
    QString sql = QStringLiteral("UPDATE ") + (driver ? driver->escapeIdentifier(table, QSqlDriver::TableName) : table)
                  + QStringLiteral(" SET ");
    QVariantList params;
    for (int i = 0; i < record.count(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += (driver ? driver->escapeIdentifier(record.columnName(i), QSqlDriver::FieldName) : record.columnName(i))
               + QStringLiteral(" = ?");
        params << record.value(i);
    }
    // With columns a and b the text is UPDATE t SET a = ?, b = ? WHERE rowid = ?, bound as a's
    // value, b's value and the rowid; each different column list is another entry in the statement
    // cache.
    sql += QStringLiteral(" WHERE rowid = ?");
    params << rowid;
    return execute(sql, params);
}

bool Database::deleteByRowid(const QString& table, qint64 rowid)
{
    QSqlDriver* driver = QSqlDatabase::database(m_connectionName, false).driver();
    return execute(QStringLiteral("DELETE FROM ")
                       + (driver ? driver->escapeIdentifier(table, QSqlDriver::TableName) : table)
                       + QStringLiteral(" WHERE rowid = ?"),
                   {rowid});
}

bool Database::begin()
{
    clearError();
    if (refusedByFailedAction())
        return false;
    // An open transaction counts as success, so begin() calls made inside one share it.
    if (inTransaction())
        return true;
    // The write lock first: the engine waits for another writer only when
    // a transaction starts, never once it has read.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Database::commit()
{
    clearError();
    // Inside an action nothing is committed; endAction commits once the outermost ends.
    if (m_action.depth > 0)
        return !refusedByFailedAction();
    if (!inTransaction())
        return true;
    if (execute(QStringLiteral("COMMIT")))
        return true;
    // A failed COMMIT (say, a full disk) leaves the transaction open in
    // SQLite: it is ended here, keeping the COMMIT's error.
    const int code = m_errorCode;
    const QString message = m_errorMessage;
    rollback();
    setError(code, message);
    return false;
}

bool Database::rollback()
{
    clearError();
    // Any rollback inside an action fails it, even one that finds no transaction to undo.
    if (m_action.depth > 0)
        failAction(-1, QStringLiteral("The change was undone"));
    if (!inTransaction())
        return true;
    // The ROLLBACK itself runs even inside a failed action.
    const int depth = m_action.depth;
    m_action.depth = 0;
    const bool ok = execute(QStringLiteral("ROLLBACK"));
    m_action.depth = depth;
    return ok;
}

bool Database::startAction(bool neverWaits)
{
    if (m_action.depth > 0) {
        ++m_action.depth;  // joined: its statements and its failure are the open one's
        return false;
    }
    // A fresh Action clears the last one's failure and wait, so actionFailed now speaks of this
    // one.
    m_action = Action();
    m_action.neverWaits = neverWaits;
    m_action.depth = 1;
    beginAction();  // a failed BEGIN fails the action
    return true;
}

void Database::beginAction()
{
    clearError();
    if (inTransaction()) {
        // Taken over from someone else. One that holds the write lock is
        // joined as it is. One that has only read has changed nothing: it is
        // ended, so that the write lock is waited for as for any action.
        sqlite3* handle = engineHandle();
        // A transaction that already holds the write lock is joined; a read transaction is
        // committed first, and when that COMMIT fails the action goes on in the transaction it
        // found.
        if (sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE || !execute(QStringLiteral("COMMIT")))
            return;
    }
    // Returns when BEGIN IMMEDIATE worked, a transaction is open anyway, or it failed for a reason
    // other than busy; & 0xFF takes the primary code out of an extended one.
    if (begin() || inTransaction() || (m_errorCode & 0xFF) != SQLITE_BUSY)
        return;
    // The wait ran out (at once for the program's own action). The action
    // goes on without the write lock: what it reads is read as usual, and
    // its first write fails at once, the wait being spent. An action that
    // only reads loses nothing, and is not refused.
    const Action waited = m_action;
    // The failure the refused BEGIN set is cleared, while depth, neverWaits and the time already
    // waited are kept, so the first write finds no wait left.
    m_action = Action();
    m_action.depth = waited.depth;
    m_action.neverWaits = waited.neverWaits;
    m_action.busyWaited = waited.busyWaited;
    // A plain BEGIN takes no lock until the first read or write.
    execute(QStringLiteral("BEGIN"));
}

bool Database::endAction(bool outermost, bool finished)
{
    // An outermost action ended without being finished always rolls back.
    if (outermost && !finished)
        failAction(-1, QStringLiteral("The change was not finished"));
    // The depth drops before the commit, so commit() no longer leaves the work to the action.
    --m_action.depth;
    if (!outermost)
        return !m_action.failed;
    if (!m_action.failed) {
        // The COMMIT waits for another program within what is left of the
        // action's wait.
        m_action.committing = true;
        const bool committed = commit();
        m_action.committing = false;
        if (!committed) {
            // commit() has rolled back; the action fails with its reason.
            m_action.failed = true;
            m_action.errorCode = m_errorCode;
            m_action.errorMessage = m_errorMessage;
        }
    } else {
        // What the engine has not rolled back itself. With no action open
        // any more, the action keeps the reason it failed for.
        rollback();
    }
    // Waiting writes are posted only after the commit or rollback, so none of them joins this
    // transaction.
    releaseWaitingWrites();
    return !m_action.failed;
}

void Database::leaveActionOpen()
{
    // No commit or rollback runs, so the transaction that was taken over stays open; waiting
    // writes are posted only if no action remains.
    --m_action.depth;
    releaseWaitingWrites();
}
