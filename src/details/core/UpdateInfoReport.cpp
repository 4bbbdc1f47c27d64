/*
 * Collects the ends of a set of lookups and then shows one message for the pages that could not be
 * read. watch keeps an entry for each busy lookup and connects both its request end and its
 * destruction to requestEnded by entry index. Every end checks whether all entries have ended, and
 * only the first such check builds the text.
 */
#include "details/core/UpdateInfoReport.h"

#include "details/core/WebInfo.h"
#include "platform/BoxWatch.h"
#include "platform/Notifier.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace {

// Codes named in one sentence at most; the rest are counted.
constexpr int kCodesNamed = 5;

QString namedCodes(const QStringList& codes)
{
    const int n = int(codes.size());
    if (n == 1)
        return codes.first();
    // With three codes A, B and C this gives "A, B and C". With seven, the first five are joined
    // with commas, followed by " and 2 more".
    if (n <= kCodesNamed)
        return codes.mid(0, n - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + codes.last();
    return codes.mid(0, kCodesNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(n - kCodesNamed);
}

}  // namespace

UpdateInfoReport::UpdateInfoReport(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("UpdateInfoReport"));
}

void UpdateInfoReport::watch(QObject* parent, const QList<WebInfo*>& lookups)
{
    auto* report = new UpdateInfoReport(parent);
    for (WebInfo* lookup : lookups) {
        if (!lookup || !lookup->isBusy() || !lookup->theCache)
            continue;
        const bool known = std::any_of(report->m_entries.cbegin(), report->m_entries.cend(),
                                       [lookup](const Entry& e) { return e.lookup == lookup; });
        if (known)
            continue;
        const int entry = int(report->m_entries.size());
        report->m_entries.append({lookup, lookup->theCache->gccode});
        connect(lookup, &WebInfo::requestEnded, report,
                [report, entry](const QString& why) { report->requestEnded(entry, why); });
        // Aborted (its cache let go of it): nothing to tell of it.
        connect(lookup, &QObject::destroyed, report, [report, entry] { report->requestEnded(entry, QString()); });
    }
    // A report with no busy lookup finds every entry ended here, so it deletes itself at once.
    report->tellOnceAllEnded();
}

void UpdateInfoReport::requestEnded(int entry, const QString& whyUnread)
{
    Entry& e = m_entries[entry];
    // The first end counts. A lookup destroyed after it emitted requestEnded keeps the reason it
    // gave.
    if (e.ended)
        return;
    e.ended = true;
    e.whyUnread = whyUnread;
    tellOnceAllEnded();
}

void UpdateInfoReport::tellOnceAllEnded()
{
    if (m_done)
        return;
    for (const Entry& e : m_entries)
        if (!e.ended)
            return;
    m_done = true;
    QList<QPair<QString, QString>> unread;
    for (const Entry& e : m_entries)
        if (!e.whyUnread.isEmpty())
            unread.append({e.gccode, e.whyUnread});
    if (unread.isEmpty()) {
        deleteLater();
        return;
    }
    // After the handler of the last request has run, and never over
    // another box.
    const QString told = text(unread);
    QTimer::singleShot(0, this, [this, told] {
        BoxWatch::whenNoBox(this, [this, told] {
            beepAndMessage(told);
            deleteLater();
        });
    });
}

QString UpdateInfoReport::text(const QList<QPair<QString, QString>>& unread)
{
    QStringList whys;
    QHash<QString, QStringList> codesOf;
    for (const auto& [code, why] : unread) {
        // A why enters the list when it is first seen, so the sentences follow the order of the
        // first code for each why. A code already listed under that why, in any letter case, is
        // named only once.
        if (!codesOf.contains(why))
            whys << why;
        QStringList& codes = codesOf[why];
        if (!codes.contains(code, Qt::CaseInsensitive))
            codes << code;
    }
    QStringList sentences;
    for (const QString& why : whys) {
        const QStringList& codes = codesOf[why];
        sentences << (codes.size() == 1 ? QStringLiteral("The cache page of ") : QStringLiteral("The cache pages of "))
                         + namedCodes(codes) + QStringLiteral(" could not be read: ") + why + QLatin1Char('.');
    }
    return sentences.join(QLatin1Char('\n'));
}
