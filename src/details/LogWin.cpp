#include "details/LogWin.h"

#include "app/MenuBar1.h"
#include "details/core/DetailsText.h"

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

void LogWin::load(const QList<UserLog>& logs, const QString& cacheName)
{
    setWindowTitle(cacheName + QStringLiteral(" Logs"));
    EditField1->setPlainText(DetailsText::logText(logs));
}
