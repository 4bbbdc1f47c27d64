// The main window's details panel, its background web lookups, the
// travel-bug button and the log and notes commands.
#include "app/Pictures.h"
#include "details/FittedLabel.h"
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

// The fields a cache page gives, from the cache the page was scraped into.
void takePageFields(Geocache& copy, const Geocache& page)
{
    copy.name = page.name;
    copy.size = page.size;
    copy.difficulty = page.difficulty;
    copy.terrain = page.terrain;
    copy.shortdescription = page.shortdescription;
    copy.longdescription = page.longdescription;
    copy.hint = page.hint;
}

void fillPanel(MainWindow& w, const GeocacheRef& cache)
{
    cache->loadDetails();  // the list reads no descriptions, hint or logs

    w.DescriptionInfo->setTextFont(QStringLiteral("Geneva"));
    w.DescriptionInfo->RenderHTML(DetailsText::descriptionHtml(cache->shortdescription, cache->longdescription));
    w.DescriptionInfo->setTextFont(QStringLiteral("System"));

    w.HintView->setPlainText(XML_Methods::fixSpecialCharacters(cache->hint));

    // The labels keep their sizes: a long text is cut with "…" and shown
    // whole in the label's tooltip; the position keeps to its two lines.
    FittedLabel::setText(w.StaticText9,
                         DetailsText::positionLabel(w.convertToMinutesDisplay(cache->latitude, cache->longitude),
                                                    cache->state, cache->country),
                         2);
    w.CacheType->setBackdrop(Pictures::forCacheType(cache->type));
    FittedLabel::setText(w.StaticText12, DetailsText::lastFoundText(cache->logs));
    FittedLabel::setText(w.StaticText13, QStringLiteral("Placed by: ") + cache->placedby);
    FittedLabel::setText(w.StaticText14, QStringLiteral("Owner: ") + cache->owner);
    FittedLabel::setText(w.StaticText15, DetailsText::elevationText(cache->elevation));
    FittedLabel::setText(w.StaticText16, DetailsText::foundText(cache->foundDate));
}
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
    // A code is asked for once at a time: selecting its cache again, or a
    // copy of it, waits for the request that runs, whose page fills every
    // copy (a site that accepts and never answers must not be asked again
    // and again).
    if (lookupLedger.isInFlight(cache->gccode))
        return;
    cache->thewebInfo = WebInfo::create(cache);
    WebInfo* lookup = cache->thewebInfo.get();
    const QString code = cache->gccode;
    const std::weak_ptr<Geocache> asked = cache;
    lookupLedger.noteStarted(code, lookup);
    connect(lookup, &WebInfo::ended, this, [this, code, asked](bool paged, bool rated) {
        if (!rated)
            lookupLedger.settle(code);
        // Copies of the cache read while the lookup ran take what the page
        // gave, ratings or not (the code is not asked for again); after a
        // failed request they keep what is stored.
        const GeocacheRef page = asked.lock();
        auto takeOver = [&](const GeocacheRef& copy) {
            if (!copy || copy == page || copy->gccode.compare(code, Qt::CaseInsensitive) != 0)
                return false;
            if (paged && page)
                takePageFields(*copy, *page);
            copy->infoLoaded = true;
            return true;
        };
        // (Only rows of the code are made into caches for it.)
        for (int i : geocaches.rowsOfCode(code)) {
            const GeocacheRef listed = geocaches.at(i);
            if (takeOver(listed) && paged)
                listed->updateDisplay();
        }
        takeOver(cacheToShow);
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
    if (!cache)
        return;
    if (!cache->infoLoaded) {
        // While its page is awaited the panel shows what the library holds,
        // once; the page's fields replace it when it comes.
        if (shownWhileLoading.lock() != cache) {
            fillPanel(*this, cache);
            shownWhileLoading = cache;
        }
        return;
    }
    fillPanel(*this, cache);
    shownWhileLoading.reset();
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
