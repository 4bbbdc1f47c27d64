/*
 * Scopes one database action. The constructor registers it with Database::startAction and keeps
 * whether it is the outermost one. Exactly one of finish, leaveOpen or the destructor then ends
 * it, with m_ended guarding against a second end. The failure state, the engine's error code and
 * message, and the library file all live in Database. failureText and reason turn them into the
 * sentence the user is shown.
 */
#include "storage/WriteAction.h"

#include "platform/Database.h"
#include "platform/Notifier.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

// The flag returned by startAction is kept, so that endAction later learns whether this scope is
// the outermost one.
WriteAction::WriteAction(Database& db, Origin origin)
    : m_db(db), m_outermost(db.startAction(origin == Origin::Program))
{
}

WriteAction::~WriteAction()
{
    // Passing false instead of true is what rolls an unfinished action back; finish and leaveOpen
    // set m_ended, so this end is skipped after them.
    if (!m_ended)
        m_db.endAction(m_outermost, false);
}

bool WriteAction::failed() const { return m_db.actionFailed(); }

bool WriteAction::finish(const QString& lost)
{
    // A second finish reports the current failure state rather than ending the action again.
    if (m_ended)
        return !failed();
    m_ended = true;
    const bool stored = m_db.endAction(m_outermost, true);
    // Only the outermost action tells the user, and only when the caller said what was lost, so a
    // failure inside nested actions is reported once.
    if (m_outermost && !stored && !lost.isEmpty())
        beepAndMessage(failureText(lost));
    return stored;
}

void WriteAction::leaveOpen()
{
    if (m_ended)
        return;
    m_ended = true;
    m_db.leaveActionOpen();
}

QString WriteAction::failureText(const QString& lost) const
{
    if (!failed())
        return QString();
    // For example, a full disk with lost "nothing of this import was stored" gives "The disk is
    // full: nothing of this import was stored.".
    return reason(m_db.actionErrorCode(), m_db.actionErrorMessage(), m_db.databaseFile()) + QStringLiteral(": ")
           + lost + QLatin1Char('.');
}

// Extended codes with a more exact meaning are tried first. The second switch then masks to the
// primary code in the low byte, so SQLITE_IOERR_WRITE falls to SQLITE_IOERR.
QString WriteAction::reason(int code, const QString& engineMessage, const QString& library)
{
    switch (code) {
    case SQLITE_READONLY_DIRECTORY:
        // The file itself may be written, but the journal beside it cannot
        // be made, and without one the engine changes nothing.
        if (library.isEmpty())
            return QStringLiteral("The folder that holds the library cannot be written");
        return QStringLiteral("The folder \"%1\" that holds the library cannot be written")
            .arg(QDir::toNativeSeparators(QFileInfo(library).absolutePath()));
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return QStringLiteral("The library could not be read from the disk");
    default:
        break;
    }
    // Negative codes are not masked, so they match no case here and fall through to the engine
    // message.
    switch (code < 0 ? code : code & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("The disk is full");
    case SQLITE_IOERR:
        return QStringLiteral("The library could not be written");
    case SQLITE_READONLY:
        return QStringLiteral("The library may only be read");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("The library may not be changed");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("The library file is damaged");
    case SQLITE_CANTOPEN:
        return QStringLiteral("The library file could not be opened");
    case SQLITE_NOMEM:
        return QStringLiteral("There was not enough memory");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The library is in use by another program");
    default:
        break;
    }
    // Any other code is described by the engine's own message, when there is one.
    if (engineMessage.isEmpty())
        return QStringLiteral("The library could not be changed");
    return QStringLiteral("The library could not be changed (") + engineMessage + QLatin1Char(')');
}
