#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class WebInfo;

// What the web lookups of this run have already asked for, by GC code
// (compared without regard to case), so that the loader asks the site once
// per cache:
//  - waiting: a code whose cache waits in the loader's queue;
//  - in flight: a code with a lookup whose request has not ended;
//  - settled: a code whose lookup failed, or whose page gave no ratings;
//    asking again would give the same, so it is not asked again in this run.
class LookupLedger {
public:
    void noteWaiting(const QString& gccode);
    void noteNotWaiting(const QString& gccode);
    bool isWaiting(const QString& gccode) const;

    // lookup is watched, not owned: it counts while its request runs.
    void noteStarted(const QString& gccode, WebInfo* lookup);
    bool isInFlight(const QString& gccode);

    void settle(const QString& gccode);
    bool isSettled(const QString& gccode) const;

private:
    static QString keyOf(const QString& gccode);

    QSet<QString> m_waiting;
    QHash<QString, QList<QPointer<WebInfo>>> m_inFlight;
    QSet<QString> m_settled;
};
