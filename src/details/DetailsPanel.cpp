#include "details/DetailsPanel.h"

#include "app/Pictures.h"
#include "details/FittedLabel.h"
#include "details/HTMLfield.h"
#include "details/LogWin.h"
#include "details/NotesWin.h"
#include "details/core/DetailsText.h"
#include "details/core/WebInfo.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/ServiceHosts.h"
#include "platform/UrlOpener.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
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
}  // namespace

// --- web lookups -------------------------------------------------------------

// Each code is asked for once: a list refresh reads new objects for the same
// caches, and asking again for a code that is waiting or in flight would only
// take another of the loader's places. A code whose lookup failed or whose
// page gave no ratings is not asked for again in this run; its caches show
// what the library holds.
void DetailsPanel::queueForDetails(const GeocacheRef& cache)
{
    if (!cache)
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

void DetailsPanel::startLookup(const GeocacheRef& cache)
{
    if (!cache)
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
        for (const GeocacheRef& listed : m_hooks.listedOfCode(code)) {
            if (takeOver(listed) && paged)
                listed->updateDisplay();
        }
        takeOver(cacheToShow);
        // The cache on show gets the page too ("Update Info" on it), unless
        // the panel is about to show another one, or this one by Timer1.
        const GeocacheRef onShow = shown.lock();
        if (paged && !cacheToShow && onShow && onShow->gccode.compare(code, Qt::CaseInsensitive) == 0) {
            takeOver(onShow);
            fillPanel(onShow);
        }
    });
}

void DetailsPanel::Timer2_Action()
{
    if (loadInfoQueue.isEmpty())
        return;
    // An entry is done when its request has ended: its page arrived (stored,
    // or kept until the library takes it) or its request failed. A lookup
    // that failed, or a page the library cannot take yet, must not hold a
    // place: the next requests go out meanwhile.
    for (qsizetype i = loadingInfoList.size() - 1; i >= 0; --i) {
        const GeocacheRef& cache = loadingInfoList.at(i);
        if (!cache || cache->infoLoaded || !cache->thewebInfo || !cache->thewebInfo->isBusy())
            loadingInfoList.removeAt(i);
    }
    while (loadingInfoList.size() < kMaxLoaderLookups && !loadInfoQueue.isEmpty()) {
        const GeocacheRef cache = loadInfoQueue.takeFirst();
        if (!cache)
            continue;
        lookupLedger.noteNotWaiting(cache->gccode);
        // Settled or asked for meanwhile, by a selection or "Update Info":
        // each code is asked for once. A lookup that started after the cache
        // was queued has filled the copies listed or on show with its page.
        if (lookupLedger.isSettled(cache->gccode)) {
            cache->infoLoaded = true;
            continue;
        }
        if (lookupLedger.isInFlight(cache->gccode))
            continue;
        if (lookupLedger.askedSinceQueued(cache->gccode)) {
            cache->infoLoaded = true;  // in memory only
            continue;
        }
        loadingInfoList.append(cache);
        cache->LoadInfo();
    }
}

// --- the details panel -------------------------------------------------------

void DetailsPanel::fillPanel(const GeocacheRef& cache)
{
    cache->loadDetails();  // the list reads no descriptions, hint or logs
    shown = cache;

    m_c.description->setTextFont(QStringLiteral("Geneva"));
    m_c.description->RenderHTML(DetailsText::descriptionHtml(cache->shortdescription, cache->longdescription));
    m_c.description->setTextFont(QStringLiteral("System"));

    m_c.hint->setPlainText(XML_Methods::fixSpecialCharacters(cache->hint));

    // The labels keep their sizes: a long text is cut with "…" and shown
    // whole in the label's tooltip; the position keeps to its two lines.
    FittedLabel::setText(m_c.position,
                         DetailsText::positionLabel(m_hooks.positionText(cache->latitude, cache->longitude),
                                                    cache->state, cache->country),
                         2);
    m_c.cacheType->setBackdrop(Pictures::forCacheType(cache->type));
    FittedLabel::setText(m_c.lastFound, DetailsText::lastFoundText(cache->logs));
    FittedLabel::setText(m_c.placedBy, QStringLiteral("Placed by: ") + cache->placedby);
    FittedLabel::setText(m_c.owner, QStringLiteral("Owner: ") + cache->owner);
    FittedLabel::setText(m_c.elevation, DetailsText::elevationText(cache->elevation));
    FittedLabel::setText(m_c.found, DetailsText::foundText(cache->foundDate));
}

void DetailsPanel::showWhenLoaded(const GeocacheRef& cache, int mode)
{
    cacheToShow = cache;
    if (!cache) {
        showNothing();
        mode = WindowTimer::ModeOff;
    }
    m_c.showTimer->setMode(mode);
}

void DetailsPanel::showNothing()
{
    shown.reset();
    shownWhileLoading.reset();
    // The designed texts, as at start.
    m_c.description->RenderHTML(QString());
    m_c.hint->clear();
    FittedLabel::setText(m_c.position, QStringLiteral("(No Selection)"));
    m_c.cacheType->setBackdrop(QPixmap());
    m_c.travelBug->setVisible(false);
    FittedLabel::setText(m_c.lastFound, QStringLiteral("Last Found:"));
    FittedLabel::setText(m_c.placedBy, QStringLiteral("Placed by:"));
    FittedLabel::setText(m_c.owner, QStringLiteral("Owner:"));
    FittedLabel::setText(m_c.elevation, QStringLiteral("Elevation:"));
    FittedLabel::setText(m_c.found, QStringLiteral("Found:"));
}

void DetailsPanel::Timer1_Action()
{
    const GeocacheRef cache = cacheToShow;
    if (!cache)
        return;
    if (!cache->infoLoaded) {
        // While its page is awaited the panel shows what the library holds,
        // once; the page's fields replace it when it comes.
        if (shownWhileLoading.lock() != cache) {
            fillPanel(cache);
            shownWhileLoading = cache;
        }
        return;
    }
    fillPanel(cache);
    shownWhileLoading.reset();
    cacheToShow.reset();
    m_c.showTimer->setMode(WindowTimer::ModeOff);
}

// --- the travel-bug button ---------------------------------------------------

void DetailsPanel::travelBugView_Open()
{
    m_c.travelBug->setCursor(Qt::PointingHandCursor);
    m_c.travelBug->setBackdrop(Pictures::travelbug());
}

bool DetailsPanel::travelBugView_MouseDown(int, int) { return true; }

void DetailsPanel::travelBugView_MouseUp(int, int)
{
    const GeocacheRef cache = m_hooks.selectedCache();
    if (!cache || !cache->theTravelBug)
        return;
    openUrlInBrowser(ServiceHosts::travelBugAddress(cache->theTravelBug->reference));
}

// --- logs and notes ----------------------------------------------------------

void DetailsPanel::showLogs()
{
    const GeocacheRef cache = m_hooks.selectedCache();
    if (!cache)
        return;
    cache->loadDetails();
    auto* window = new LogWin;
    window->load(cache->logs, cache->name);
}

void DetailsPanel::showNotesWindow(const GeocacheRef& cache)
{
    if (cache)
        NotesWin::instance()->load(cache);
}

// --- the hint triangle -------------------------------------------------------

void DetailsPanel::DisclosureTriangle2_Open()
{
    autochanged = true;
    m_c.hintTriangle->setValue(true);
    autochanged = false;
}

// The hint area shows or hides: the description gives up or takes back the
// hint's 77 pixels.
void DetailsPanel::DisclosureTriangle2_Action()
{
    if (autochanged)
        return;
    constexpr int hintHeight = 77;
    auto shift = [](QWidget* w, int dy) { w->move(w->x(), w->y() + dy); };
    if (m_c.hintTriangle->value()) {
        shift(m_c.hintTriangle, -hintHeight);
        shift(m_c.hintTitle, -hintHeight);
        m_c.description->resize(m_c.description->width(), m_c.description->height() - hintHeight);
        m_c.hint->setVisible(true);
        Global_variables::hintVisible = true;
    } else {
        m_c.hint->setVisible(false);
        shift(m_c.hintTriangle, hintHeight);
        shift(m_c.hintTitle, hintHeight);
        m_c.description->resize(m_c.description->width(), m_c.description->height() + hintHeight);
        Global_variables::hintVisible = false;
    }
}
