#pragma once

#include "details/core/LookupLedger.h"
#include "records/Geocache.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class DisclosureTriangle;
class HTMLfield;
class PictureCanvas;
class QLabel;
class QPlainTextEdit;
class WindowTimer;

// The details panel of the main window: the cache it waits to show, the
// background web lookups (their queue, the lookups in flight and the codes
// already asked for), the hint triangle, the travel-bug button and the log
// and notes commands.
//
// One per main window, a member of it. The window's panel controls and its
// timers are handed over once they exist (attach); the timers stay the
// window's. The panel asks the window for the selected cache, the listed
// copies of a code and the position text through the hooks set by the
// window.
class DetailsPanel : public QObject {
    Q_OBJECT
public:
    // The window's controls the panel fills or moves.
    struct Controls {
        HTMLfield* description = nullptr;      // DescriptionInfo
        QPlainTextEdit* hint = nullptr;        // HintView
        QLabel* position = nullptr;            // StaticText9
        PictureCanvas* cacheType = nullptr;    // CacheType
        QLabel* lastFound = nullptr;           // StaticText12
        QLabel* placedBy = nullptr;            // StaticText13
        QLabel* owner = nullptr;               // StaticText14
        QLabel* elevation = nullptr;           // StaticText15
        QLabel* found = nullptr;               // StaticText16
        DisclosureTriangle* hintTriangle = nullptr;  // DisclosureTriangle2
        QLabel* hintTitle = nullptr;           // StaticText3
        PictureCanvas* travelBug = nullptr;    // travelBugView
        WindowTimer* showTimer = nullptr;      // Timer1
    };
    struct Hooks {
        std::function<GeocacheRef()> selectedCache;
        // The listed caches made for a code (the list's rows of it).
        std::function<QList<GeocacheRef>(const QString& code)> listedOfCode;
        std::function<QString(double latitude, double longitude)> positionText;
    };

    void attach(const Controls& controls) { m_c = controls; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    GeocacheRef cacheToShow;                    // waiting for the details panel
    std::weak_ptr<Geocache> shownWhileLoading;  // cacheToShow, shown as stored while its page is awaited
    std::weak_ptr<Geocache> shown;              // the cache the panel shows
    QList<GeocacheRef> loadInfoQueue;           // caches whose details are still to be fetched
    QList<GeocacheRef> loadingInfoList;         // web lookups in flight
    LookupLedger lookupLedger;                  // the codes already asked for in this run
    bool autochanged = false;                   // the hint triangle is set by the program

    // The panel shows the cache once its page is in (Timer1 in the mode
    // given: one-shot or repeating); for no cache it shows none at once.
    void showWhenLoaded(const GeocacheRef& cache, int mode);

    // --- web lookups ---
    void queueForDetails(const GeocacheRef& cache);
    void startLookup(const GeocacheRef& cache);
    void Timer2_Action();

    // --- the panel ---
    void Timer1_Action();
    void DisclosureTriangle2_Open();
    void DisclosureTriangle2_Action();
    void travelBugView_Open();
    bool travelBugView_MouseDown(int x, int y);
    void travelBugView_MouseUp(int x, int y);
    void showLogs();
    void showNotesWindow(const GeocacheRef& cache);

private:
    void fillPanel(const GeocacheRef& cache);
    void showNothing();

    Controls m_c;
    Hooks m_hooks;
};
