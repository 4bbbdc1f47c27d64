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
//  - in flight: a code with a lookup whose request has not ended, or whose
//    page waits to be stored;
//  - settled: a code whose lookup failed, or whose page gave no ratings;
//    asking again would give the same, so it is not asked again in this run;
//  - asked since queued: a code whose lookup started after its cache was
//    last queued (a selection while it waited); the queued copy needs no
//    lookup of its own.
class LookupLedger {
public:
    void noteWaiting(const QString& gccode);
    void noteNotWaiting(const QString& gccode);
    bool isWaiting(const QString& gccode) const;

    // lookup is watched, not owned: it counts while it is pending.
    void noteStarted(const QString& gccode, WebInfo* lookup);
    bool isInFlight(const QString& gccode);
    // The lookups of the code that count as in flight.
    QList<WebInfo*> lookupsInFlight(const QString& gccode);
    bool askedSinceQueued(const QString& gccode) const;

    void settle(const QString& gccode);
    bool isSettled(const QString& gccode) const;

private:
    static QString keyOf(const QString& gccode);

    QSet<QString> m_waiting;
    QHash<QString, QList<QPointer<WebInfo>>> m_inFlight;
    QSet<QString> m_settled;
    // When each code was last queued and last asked for, by one counter.
    quint64 m_events = 0;
    QHash<QString, quint64> m_queuedAt;
    QHash<QString, quint64> m_askedAt;
};
