/*
 * Shows a cache's logs as read-only text in a window of its own: load titles it with the cache's
 * name and fills the field with DetailsText::logText, and both File > Close and an Escape key
 * press close it; other keys go to CacheTextWindow.
 */
#include "details/LogWin.h"

#include "app/MenuBar1.h"
#include "details/core/DetailsText.h"
#include "platform/KeyNames.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

LogWin::LogWin() : CacheTextWindow(QStringLiteral("LogWin"), QStringLiteral("User Logs"), true)
{
    MenuBar1::instance().installHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }, this);
}

bool LogWin::_FileClose_Action()
{
    close();
    return true;
}

void LogWin::keyPressEvent(QKeyEvent* e)
{
    if (KeyNames::keyText(e) == KeyNames::Escape) {
        close();
        return;
    }
    CacheTextWindow::keyPressEvent(e);
}

void LogWin::load(const QList<UserLog>& logs, const QString& cacheName)
{
    setWindowTitle(cacheName + QStringLiteral(" Logs"));
    EditField1->setPlainText(DetailsText::logText(logs));
}
