#pragma once

#include "details/CacheTextWindow.h"
#include "records/UserLog.h"

#include <QList>

// The log viewer: a read-only listing of a cache's logs. A new one for every
// request, so several can be open at once; it keeps its text, not the cache.
class LogWin : public CacheTextWindow {
    Q_OBJECT
public:
    LogWin();

    // File > Close while this window is in front: closes it.
    bool _FileClose_Action();
    // Title: the cache's name and " Logs"; text: the logs in stored order.
    void load(const QList<UserLog>& logs, const QString& cacheName);

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes
};
