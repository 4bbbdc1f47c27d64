/*
 * Each GC code is stored under one key, trimmed and upper-cased, in sets for waiting and settled
 * codes and in a hash of watched lookups. One counter stamps every queueing and every start, so
 * their order can be compared later. Settled codes are never taken out again.
 */
#include "details/core/LookupLedger.h"

#include "details/core/WebInfo.h"

QString LookupLedger::keyOf(const QString& gccode) { return gccode.trimmed().toUpper(); }

void LookupLedger::noteWaiting(const QString& gccode)
{
    const QString key = keyOf(gccode);
    m_waiting.insert(key);
    m_queuedAt[key] = ++m_events;
}

void LookupLedger::noteNotWaiting(const QString& gccode) { m_waiting.remove(keyOf(gccode)); }

bool LookupLedger::isWaiting(const QString& gccode) const { return m_waiting.contains(keyOf(gccode)); }

void LookupLedger::noteStarted(const QString& gccode, WebInfo* lookup)
{
    if (!lookup)
        return;
    const QString key = keyOf(gccode);
    m_inFlight[key].append(lookup);
    m_askedAt[key] = ++m_events;
}

bool LookupLedger::askedSinceQueued(const QString& gccode) const
{
    const QString key = keyOf(gccode);
    // Both stamps come from m_events, so the later event has the larger number. Queued at 3 and
    // started at 5 gives true; queued again at 6 gives false. A code never started reads 0 and
    // gives false.
    return m_askedAt.value(key) > m_queuedAt.value(key);
}

bool LookupLedger::isInFlight(const QString& gccode) { return !lookupsInFlight(gccode).isEmpty(); }

QList<WebInfo*> LookupLedger::lookupsInFlight(const QString& gccode)
{
    const auto it = m_inFlight.find(keyOf(gccode));
    // Pruning changes the hash, which is why isInFlight and lookupsInFlight are not const.
    if (it == m_inFlight.end())
        return {};
    // Lookups that ended, were replaced or are gone are dropped on the way;
    // one whose page waits to be stored still runs.
    it->removeIf([](const QPointer<WebInfo>& lookup) { return !lookup || !lookup->pending(); });
    if (it->isEmpty()) {
        m_inFlight.erase(it);
        return {};
    }
    QList<WebInfo*> lookups;
    for (const QPointer<WebInfo>& lookup : *it)
        lookups << lookup.data();
    return lookups;
}

void LookupLedger::settle(const QString& gccode) { m_settled.insert(keyOf(gccode)); }

bool LookupLedger::isSettled(const QString& gccode) const { return m_settled.contains(keyOf(gccode)); }
