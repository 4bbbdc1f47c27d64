// The main window's details panel, its background web lookups, the
// travel-bug button and the log and notes commands.
#include "app/Pictures.h"
#include "details/HTMLfield.h"
#include "details/LogWin.h"
#include "details/NotesWin.h"
#include "details/core/DetailsText.h"
#include "details/core/WebInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/ServiceHosts.h"
#include "platform/UrlOpener.h"
#include "records/Geocache.h"
#include "text/XML_Methods.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {
// Lookups the background loader keeps in flight at most.
constexpr int kMaxLoaderLookups = 11;
}  // namespace

// --- web lookups -------------------------------------------------------------

// Each code is asked for once: a list refresh reads new objects for the same
// caches, and asking again for a code that is waiting or in flight would only
// take another of the loader's places. A code whose lookup failed or whose
// page gave no ratings is not asked for again in this run; its caches show
// what the library holds.
void MainWindow::queueForDetails(const GeocacheRef& cache)
{
    if (!cache || m_closing)
        return;
    if (lookupLedger.isSettled(cache->gccode)) {
        cache->infoLoaded = true;  // in memory only
        return;
    }
    if (lookupLedger.isWaiting(cache->gccode) || lookupLedger.isInFlight(cache->gccode))
        return;
    lookupLedger.noteWaiting(cache->gccode);
    loadInfoQueue.append(cache);
}

void MainWindow::startLookup(const GeocacheRef& cache)
{
    if (!cache || m_closing)
        return;
    // Replacing an earlier lookup aborts it.
    cache->thewebInfo = WebInfo::create(cache);
    WebInfo* lookup = cache->thewebInfo.get();
    const QString code = cache->gccode;
    lookupLedger.noteStarted(code, lookup);
    connect(lookup, &WebInfo::ended, this, [this, code](bool rated) {
        if (rated)
            return;
        lookupLedger.settle(code);
        // Copies of the cache read while the lookup ran wait for no page either.
        for (const GeocacheRef& listed : std::as_const(geocaches))
            if (listed && listed->gccode.compare(code, Qt::CaseInsensitive) == 0)
                listed->infoLoaded = true;
        if (cacheToShow && cacheToShow->gccode.compare(code, Qt::CaseInsensitive) == 0)
            cacheToShow->infoLoaded = true;
    });
}

void MainWindow::Timer2_Action()
{
    if (loadInfoQueue.isEmpty())
        return;
    // An entry is done when its page arrived, and also when its request
    // failed: a lookup that can never answer must not hold a place for good.
    for (qsizetype i = loadingInfoList.size() - 1; i >= 0; --i) {
        const GeocacheRef& cache = loadingInfoList.at(i);
        if (!cache || cache->infoLoaded || !cache->thewebInfo)
            loadingInfoList.removeAt(i);
    }
    while (loadingInfoList.size() < kMaxLoaderLookups && !loadInfoQueue.isEmpty()) {
        const GeocacheRef cache = loadInfoQueue.takeFirst();
        if (!cache)
            continue;
        lookupLedger.noteNotWaiting(cache->gccode);
        // Settled or asked for meanwhile, by a selection or "Update Info".
        if (lookupLedger.isSettled(cache->gccode)) {
            cache->infoLoaded = true;
            continue;
        }
        if (lookupLedger.isInFlight(cache->gccode))
            continue;
        loadingInfoList.append(cache);
        cache->LoadInfo();
    }
}

// --- the details panel -------------------------------------------------------

void MainWindow::Timer1_Action()
{
    const GeocacheRef cache = cacheToShow;
    if (!cache || !cache->infoLoaded)
        return;
    cache->loadDetails();  // the list reads no descriptions, hint or logs

    DescriptionInfo->setTextFont(QStringLiteral("Geneva"));
    DescriptionInfo->RenderHTML(DetailsText::descriptionHtml(cache->shortdescription, cache->longdescription));
    DescriptionInfo->setTextFont(QStringLiteral("System"));

    HintView->setPlainText(XML_Methods::fixSpecialCharacters(cache->hint));

    StaticText9->setText(DetailsText::positionLabel(convertToMinutesDisplay(cache->latitude, cache->longitude),
                                                    cache->state, cache->country));
    CacheType->setBackdrop(Pictures::forCacheType(cache->type));
    StaticText12->setText(DetailsText::lastFoundText(cache->logs));
    StaticText13->setText(QStringLiteral("Placed by: ") + cache->placedby);
    StaticText14->setText(QStringLiteral("Owner: ") + cache->owner);
    StaticText15->setText(DetailsText::elevationText(cache->elevation));
    StaticText16->setText(DetailsText::foundText(cache->foundDate));

    cacheToShow.reset();
    Timer1->setMode(WindowTimer::ModeOff);
}

// --- the travel-bug button ---------------------------------------------------

void MainWindow::travelBugView_Open()
{
    travelBugView->setCursor(Qt::PointingHandCursor);
    travelBugView->setBackdrop(Pictures::travelbug());
}

bool MainWindow::travelBugView_MouseDown(int, int) { return true; }

void MainWindow::travelBugView_MouseUp(int, int)
{
    const GeocacheRef cache = selectedCache();
    if (!cache || !cache->theTravelBug)
        return;
    openUrlInBrowser(ServiceHosts::travelBugAddress(cache->theTravelBug->reference));
}

// --- logs and notes ----------------------------------------------------------

void MainWindow::showLogs()
{
    const GeocacheRef cache = selectedCache();
    if (!cache)
        return;
    cache->loadDetails();
    auto* window = new LogWin;
    window->load(cache->logs, cache->name);
}

void MainWindow::showNotesWindow(const GeocacheRef& cache)
{
    if (cache)
        NotesWin::instance()->load(cache);
}
