#include "platform/SaveFileCommit.h"

#include <QSaveFile>
#include <cerrno>

namespace {

// A disk without room, the user's quota used up and the file-size limit
// reached all mean the same to the user: the disk is full. The file layer
// words an error as the system's text for its code.
bool saysDiskFull(const QFileDevice& file)
{
    if (file.error() == QFileDevice::NoError)
        return false;
    if (file.error() == QFileDevice::ResourceError)  // what the file layer makes of ENOSPC
        return true;
    const QString text = file.errorString();
    for (const int code : {ENOSPC, EDQUOT, EFBIG})
        if (text == qt_error_string(code))
            return true;
    return false;
}

QString inWords(const QFileDevice& file)
{
    if (saysDiskFull(file))
        return QStringLiteral("The disk is full");
    if (file.error() == QFileDevice::NoError)
        return QStringLiteral("The file could not be written whole");
    return file.errorString();
}

// Why writing to file failed. The system gives a reason only for a write
// that stored nothing: one cut short by a full disk leaves none behind. Its
// rest, still buffered, or one byte more, written to the file about to be
// discarded, is refused at once, with the reason.
QString whyWritingFailed(QSaveFile& file)
{
    if (saysDiskFull(file))
        return inWords(file);
    const QString first = inWords(file);
    file.unsetError();
    if ((!file.flush() || file.write("\n", 1) != 1 || !file.flush()) && file.error() != QFileDevice::NoError)
        return inWords(file);
    return first;
}

}  // namespace

namespace SaveFileCommit {

bool commit(QSaveFile& file, QString* error, bool written)
{
    if (written && file.flush() && file.error() == QFileDevice::NoError) {
        if (file.commit())
            return true;
        if (error)
            *error = inWords(file);
        return false;
    }
    const QString why = whyWritingFailed(file);
    file.cancelWriting();
    file.commit();  // discards the new file
    if (error)
        *error = why;
    return false;
}

}  // namespace SaveFileCommit
