#include "storage/WriteAction.h"

#include "platform/Database.h"
#include "platform/Notifier.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

WriteAction::WriteAction(Database& db, Origin origin) : m_db(db)
{
    m_outermost = m_db.m_actionDepth == 0;
    if (m_outermost) {
        m_db.m_actionNeverWaits = origin == Origin::Program;
        m_db.m_actionFailed = false;
        m_db.m_actionErrorCode = 0;
        m_db.m_actionErrorMessage.clear();
        m_db.m_busyWaited = 0;
        m_db.m_busyGaveUp = false;
    }
    ++m_db.m_actionDepth;
    if (m_outermost)
        m_db.begin();  // a failed BEGIN fails the action
}

WriteAction::~WriteAction()
{
    if (!m_ended) {
        if (m_outermost)
            m_db.failAction(-1, QStringLiteral("The change was not finished"));
        end(false);
        m_db.releaseWaitingWrites();
    }
}

bool WriteAction::failed() const { return m_db.m_actionFailed; }

void WriteAction::end(bool store)
{
    m_ended = true;
    --m_db.m_actionDepth;
    if (!m_outermost)
        return;
    if (store && !m_db.m_actionFailed) {
        // The COMMIT waits for another program within what is left of the
        // action's wait.
        m_db.m_actionCommitting = true;
        const bool committed = m_db.commit();
        m_db.m_actionCommitting = false;
        if (!committed) {
            // commit() has rolled back; the action fails with its reason.
            m_db.m_actionFailed = true;
            m_db.m_actionErrorCode = m_db.errorCode();
            m_db.m_actionErrorMessage = m_db.errorMessage();
        }
        return;
    }
    if (m_db.inTransaction()) {
        const bool failedBefore = m_db.m_actionFailed;
        const int code = m_db.m_actionErrorCode;
        const QString message = m_db.m_actionErrorMessage;
        m_db.rollback();
        if (failedBefore) {
            m_db.m_actionFailed = true;
            m_db.m_actionErrorCode = code;
            m_db.m_actionErrorMessage = message;
        }
    }
}

bool WriteAction::finish(const QString& lost)
{
    if (m_ended)
        return !failed();
    const bool wasFailed = failed();
    if (!m_outermost) {
        m_ended = true;
        --m_db.m_actionDepth;
        return !wasFailed;
    }
    end(!wasFailed);
    const bool stored = !failed();
    if (!stored && !lost.isEmpty())
        beepAndMessage(failureText(lost));
    m_db.releaseWaitingWrites();
    return stored;
}

void WriteAction::leaveOpen()
{
    if (m_ended)
        return;
    m_ended = true;
    --m_db.m_actionDepth;
    m_db.releaseWaitingWrites();
}

QString WriteAction::failureText(const QString& lost) const
{
    if (!failed())
        return QString();
    return reason(m_db.m_actionErrorCode, m_db.m_actionErrorMessage, m_db.databaseFile()) + QStringLiteral(": ")
           + lost + QLatin1Char('.');
}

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
    if (engineMessage.isEmpty())
        return QStringLiteral("The library could not be changed");
    return QStringLiteral("The library could not be changed (") + engineMessage + QLatin1Char(')');
}
