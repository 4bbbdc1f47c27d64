/*
 * Runs a select straight on the engine's handle and reads its rows without QtSql. The constructor
 * prepares and binds; next() steps and checks each step with the Database; column() hands out
 * SqliteValue views that answer every question from one engine value. Failures go into the
 * Database's error state, and failed() tells a failed step from the end. ScanPageCache reads the
 * connection's cache size, shrinks it, and puts it back when the object goes.
 */
#include "platform/SqliteRows.h"

#include "platform/Database.h"

#include <QByteArray>
#include <cstring>
#include <sqlite3.h>

namespace {

QString engineMessage(sqlite3* handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

}  // namespace

QVariant Utf8Text::variant(QByteArray bytes)
{
    // Registered once, on the first call. Bytes that decode to a null QString give an empty one,
    // so a text never reads as null.
    static const bool converts = QMetaType::registerConverter<Utf8Text, QString>([](const Utf8Text& t) {
        const QString s = QString::fromUtf8(t.bytes);
        return s.isNull() ? QString(QLatin1String("")) : s;
    });
    Q_UNUSED(converts);
    return QVariant::fromValue(Utf8Text{std::move(bytes)});
}

SqliteRows::SqliteRows(Database& db, const QString& sql, const QVariantList& params) : m_db(db)
{
    // Cleared first, so a caller sees only this query's error. When refusedByFailedAction holds,
    // m_stmt stays null and isValid() is false.
    db.clearError();
    if (db.refusedByFailedAction())
        return;
    sqlite3* handle = db.engineHandle();
    if (!handle) {
        db.setError(-1, QStringLiteral("The database is not connected"));
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK || !m_stmt) {
        db.setError(sqlite3_extended_errcode(handle), engineMessage(handle));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        // Parameters bind from 1: params[0] goes to ?1. The first one that fails finalizes the
        // statement and leaves the object invalid.
        const int rc = bind(m_stmt, i + 1, params.at(i));
        if (rc != SQLITE_OK) {
            db.setError(rc, engineMessage(handle));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return;
        }
    }
    m_columns = sqlite3_column_count(m_stmt);
}

int SqliteRows::bind(sqlite3_stmt* stmt, int at, const QVariant& p, QByteArray* keep)
{
    if (p.isNull())
        return sqlite3_bind_null(stmt, at);
    const int type = p.typeId();
    if (type == qMetaTypeId<Utf8Text>()) {
        const QByteArray& bytes = static_cast<const Utf8Text*>(p.constData())->bytes;
        if (keep) {
            *keep = bytes;  // shared, not copied
            // A null pointer would bind as NULL, so empty bytes bind as "". SQLITE_STATIC relies
            // on keep holding the bytes until the next step.
            return sqlite3_bind_text64(stmt, at, keep->isNull() ? "" : keep->constData(), sqlite3_uint64(keep->size()),
                                       SQLITE_STATIC, SQLITE_UTF8);
        }
        return sqlite3_bind_text64(stmt, at, bytes.isNull() ? "" : bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, at, p.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, at, p.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = p.toByteArray();
        return sqlite3_bind_blob64(stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        // UTF-8 straight to the engine, which keeps it as it is.
        const QString& text = *static_cast<const QString*>(p.constData());
        QByteArray bytes = text.toUtf8();
        // Null bytes skip keep and bind as "" below, so they still read back as text, not NULL.
        if (keep && !bytes.isNull()) {
            *keep = std::move(bytes);
            return sqlite3_bind_text64(stmt, at, keep->constData(), sqlite3_uint64(keep->size()), SQLITE_STATIC,
                                       SQLITE_UTF8);
        }
        return sqlite3_bind_text64(stmt, at, bytes.isNull() ? "" : bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
        const QByteArray bytes = p.toString().toUtf8();
        return sqlite3_bind_text64(stmt, at, bytes.isNull() ? "" : bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_stmt);
}

void SqliteRows::fail()
{
    m_failed = true;
    sqlite3* handle = sqlite3_db_handle(m_stmt);
    m_db.setError(sqlite3_extended_errcode(handle), engineMessage(handle));
}

bool SqliteRows::next()
{
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail();
        return false;
    }
    // A step that the Database's keptByAction refuses ends reading as a failure, even when it
    // brought a row.
    if (!m_db.keptByAction(true)) {
        m_failed = true;
        return false;
    }
    // SQLITE_DONE returns false with m_failed still false; that is how failed() tells the end from
    // an error.
    return rc == SQLITE_ROW;
}

int SqliteRows::columnCount() const { return m_columns; }

int SqliteRows::columnIndex(const char* name) const
{
    // A linear search through the column names. The first match wins, so a duplicated name gives
    // its leftmost column.
    for (int c = 0; c < columnCount(); ++c)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, c), name) == 0)
            return c;
    return -1;
}

SqliteValue SqliteRows::column(int column) const
{
    // An index out of range gives a value with no engine pointer, whose type() is SQLITE_NULL, so
    // it reads as null.
    if (column < 0 || column >= m_columns)
        return SqliteValue();
    return SqliteValue(sqlite3_column_value(m_stmt, column));
}

bool SqliteRows::isNull(int column) const { return this->column(column).isNull(); }

QVariant SqliteRows::value(int column) const { return this->column(column).value(); }

bool SqliteRows::utf8(int column, QByteArrayView* bytes) const { return this->column(column).utf8(bytes); }

QString SqliteRows::text(int column) const { return this->column(column).text(); }

qint64 SqliteRows::integer(int column) const { return this->column(column).integer(); }

double SqliteRows::number(int column) const { return this->column(column).number(); }

bool SqliteRows::boolean(int column) const { return this->column(column).boolean(); }

int SqliteValue::type() const { return m_value ? sqlite3_value_type(m_value) : SQLITE_NULL; }

bool SqliteValue::isNull() const { return type() == SQLITE_NULL; }

QVariant SqliteValue::value() const
{
    switch (type()) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(m_value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(m_value);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(m_value)), sqlite3_value_bytes(m_value));
    case SQLITE_NULL:
        // NULL becomes a null QVariant of type QString.
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // As QtSql reads text: the engine's UTF-16 form.
        const void* text = sqlite3_value_text16(m_value);
        const int bytes = sqlite3_value_bytes16(m_value);
        // The byte count is halved to a QChar count: a five-letter text of 10 UTF-16 bytes gives 5
        // characters.
        return QString(static_cast<const QChar*>(text), bytes / int(sizeof(QChar)));
    }
    }
}

bool SqliteValue::utf8(QByteArrayView* bytes) const
{
    if (type() != SQLITE_TEXT)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(m_value));
    const QByteArrayView view(text, sqlite3_value_bytes(m_value));
    // Malformed text is refused here, so text() falls back to value(), which reads it through the
    // engine's UTF-16 form.
    if (!SqliteRows::isWellFormedUtf8(view))
        return false;
    *bytes = view;
    return true;
}

QString SqliteValue::text() const
{
    QByteArrayView bytes;
    if (utf8(&bytes))
        return QString::fromUtf8(bytes);
    return RecordSet::toText(value());
}

qint64 SqliteValue::integer() const
{
    if (type() == SQLITE_INTEGER)
        return sqlite3_value_int64(m_value);
    return RecordSet::toInt(value());
}

double SqliteValue::number() const
{
    const int t = type();
    if (t == SQLITE_FLOAT || t == SQLITE_INTEGER)
        return sqlite3_value_double(m_value);
    return RecordSet::toDouble(value());
}

bool SqliteValue::boolean() const
{
    if (type() == SQLITE_INTEGER)
        return sqlite3_value_int64(m_value) != 0;
    return RecordSet::toBool(value());
}

bool SqliteRows::isWellFormedUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    // ASCII eight bytes at a time first.
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t cp;
        // Stray continuation bytes 80 to BF, the overlong-only leads C0 and C1, and F5 to FF all
        // fall outside these ranges.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The lead needs `more` bytes after it. For E2 with only one byte after it, end - p is 2,
        // not above 2, so the text is cut short.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // E0 80 80 gives 0, below 0x800; F4 90 80 80 gives 0x110000; ED A0 80 gives 0xD800, a
        // surrogate. All three are refused.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

namespace {

bool pageCacheSize(sqlite3* handle, qint64* size)
{
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(handle, "PRAGMA cache_size", -1, &stmt, nullptr) == SQLITE_OK && stmt
              && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok)
        *size = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return ok;
}

void setPageCacheSize(sqlite3* handle, qint64 size)
{
    const QByteArray sql = "PRAGMA cache_size = " + QByteArray::number(size);
    // Run through sqlite3_exec with its result ignored, so the Database's error state is not
    // touched.
    sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr);
}

}  // namespace

ScanPageCache::ScanPageCache(Database& db, int pages)
{
    sqlite3* handle = db.engineHandle();
    // When the size cannot be read, m_handle stays null: the cache is left alone, and the
    // destructor does nothing.
    if (!handle || !pageCacheSize(handle, &m_before))
        return;
    m_handle = handle;
    setPageCacheSize(handle, pages);
}

ScanPageCache::~ScanPageCache()
{
    if (m_handle)
        setPageCacheSize(m_handle, m_before);
}
