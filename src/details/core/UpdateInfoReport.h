#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class WebInfo;

// What one Update Info asked of the cache site, told once for the whole
// command: once every lookup it started or joined has ended, the pages that
// could not be read are named in one box with why ("The cache page of
// GC12345 could not be read: the site did not answer in time."). A site
// that takes the connection and stays silent is given up by the client's
// own time-out, so the box comes at the latest then. Lookups that bring
// their page say nothing here (what becomes of the page in the library is
// the library's page queue's to tell); a lookup that ends unreported
// (another library opened, the window closed) counts as neither.
class UpdateInfoReport : public QObject {
    Q_OBJECT
public:
    // Watches the lookups, each once; one whose request has ended already
    // is left out. The report goes with parent, or by itself once told.
    static void watch(QObject* parent, const QList<WebInfo*>& lookups);

    // The box's text for the pages not read, given as pairs of a GC code
    // and why, in the order they were asked for: one sentence for each why.
    static QString text(const QList<QPair<QString, QString>>& unread);

private:
    explicit UpdateInfoReport(QObject* parent);
    void requestEnded(int entry, const QString& whyUnread);
    void tellOnceAllEnded();

    struct Entry {
        QPointer<WebInfo> lookup;
        QString gccode;
        bool ended = false;
        QString whyUnread;
    };
    QList<Entry> m_entries;
    bool m_done = false;
};
