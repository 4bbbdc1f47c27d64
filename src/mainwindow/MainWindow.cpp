#include "mainwindow/MainWindow.h"

#include "app/AppHost.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/WindowTimer.h"
#include "mainwindow/core/WindowPlacement.h"
#include "platform/KeyNames.h"
#include "platform/Notifier.h"
#include "platform/PixelFont.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace gv = Global_variables;

namespace {
constexpr int kDesignedWidth = 991;
constexpr int kDesignedHeight = 466;
constexpr int kMinWidth = 950;
constexpr int kMinHeight = 360;

// Where the screen has no room for the usual minimum width with the details
// panel shown, the list gives up width below it, and with it the location
// field in the filter bar: the filters right of that field move left with
// the triangle, which stays clear of them as at the usual minimum. The field
// keeps room for the start of a position, which scrolls within it.
constexpr int kTriangleAtMinWidth = 660 - (kDesignedWidth - kMinWidth);
constexpr int kLocationFieldGives = 207 - 64;
constexpr int kNarrowestWithPanel = kMinWidth - kLocationFieldGives;
// The Name column keeps the width it has at the usual minimum: below it the
// columns right of GC Code give up their room.
constexpr int kReadableNameWidth = 110;

// The screen at topLeft, else the primary screen.
QScreen* screenFor(QPoint topLeft)
{
    QScreen* screen = QGuiApplication::screenAt(topLeft);
    return screen ? screen : QGuiApplication::primaryScreen();
}

// A place in the screen's available area, cut to whole device pixels there.
QRect inDevicePixels(const QRect& place, const QRect& area, const QScreen* screen)
{
    return screen ? WindowPlacement::withinDevicePixels(place, area, screen->geometry().topLeft(),
                                                        screen->devicePixelRatio())
                  : place;
}
}  // namespace

// --- the implicit instance ---------------------------------------------------

MainWindow* MainWindow::instance()
{
    if (MainWindow* w = existing())
        return w;
    auto* w = new MainWindow;  // becomes the instance inside its constructor
    if (!s_openingDeferred)
        w->openWindow();
    return w;
}

MainWindow* MainWindow::existing()
{
    return s_instance && !s_instance->m_closing ? s_instance : nullptr;
}

void MainWindow::setOpeningDeferred(bool deferred) { s_openingDeferred = deferred; }

MainWindow::MainWindow() : m_layout(QSize(kDesignedWidth, kDesignedHeight))
{
    // Found as the instance before anything of the window runs, so that
    // code run while it is built and opened reaches this window.
    s_instance = this;
    CacheHost::install(this);
    MainWindowInterface::install(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("MainWindow"));
    htmlstr = QStringLiteral(
        "<div id=\"div_hint\" class=\"HalfLeft\"><span id=\"Hints\" class=\"displayMe\">Gvc gur "
        "ybt arkg gb gur fgbar jnyy</span></div><div id='dk' style=\"display: block;\" "
        "class=\"HalfRight AlignRight\"><span id=\"ctl00_ContentBody_EncryptionKey\" "
        "class=\"Decryption\">A|B|C|D|E|F|G|H|I|J|K|L|M<br />N|O|P|Q|R|S|T|U|V|W|X|Y|Z</span>"
        "<br /><br /><span class=\"Small\">(letter above equals below, and vice versa)</span></div>");

    Layout();
    CreateControls();
    AddMenuHandlers();
}

MainWindow::~MainWindow() { unregister(); }

// The window stops being the one the program and the menus reach.
void MainWindow::unregister()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (CacheHost::current() == this)
        CacheHost::install(nullptr);
    if (MainWindowInterface::current() == this)
        MainWindowInterface::install(nullptr);
    MenuBar1::instance().removeWindow(this);
}

void MainWindow::Layout()
{
    MenuBar1::instance().attachTo(menuBar());
    setWindowTitle(QStringLiteral("Trailvault"));
    setWindowIcon(QIcon(Pictures::appicon()));
    setFont(PixelFont::sized(PixelFont::SystemPixels));
    setMaximumSize(32000, 32000);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setMinimumSize(kMinWidth, kMinHeight);
    m_form->resize(kDesignedWidth, kDesignedHeight);
    m_form->installEventFilter(this);
    setCentralWidget(m_form);
}

void MainWindow::CreateControls() { _CreateControls0(); }

void MainWindow::openWindow()
{
    if (m_opened || m_closing)
        return;
    m_opened = true;
    // Each control's opening runs before the window's.
    Separator3_Open();
    Listbox1_Open();
    CacheListbox_Open();
    locationPopup_Open();
    DisclosureTriangle2_Open();
    travelBugView_Open();
    myMainToolbar_Open();
    Event_Open();
}

void MainWindow::closeByProgram()
{
    if (m_closing)
        return;
    m_closedByProgram = true;
    close();
}

// --- geometry ----------------------------------------------------------------

int MainWindow::MinWidth() const { return m_form->minimumWidth(); }
// The window's own minimum follows at once, so that a resize made right
// after is not held at the old minimum.
void MainWindow::setMinWidth(int w)
{
    m_form->setMinimumWidth(w);
    if (layout())
        layout()->activate();
}
int MainWindow::MinHeight() const { return m_form->minimumHeight(); }
void MainWindow::setMinHeight(int h)
{
    m_form->setMinimumHeight(h);
    if (layout())
        layout()->activate();
}

// --- window events -----------------------------------------------------------

void MainWindow::Event_Open()
{
    hide();
    // The window system's window is made now, unseen: where the window
    // system tells its frame at once, the window is fitted to the screen
    // with it before it is first shown.
    create();
    Listbox1->installEventFilter(this);  // keepNameReadable
    // Where the panel cannot fit beside the list on this screen, the window
    // opens with it hidden; the triangle still shows it.
    const int frameWidth = width() - m_form->width();
    const int widest = widestOnScreen(savedTopLeft());
    const bool panelFits = widest >= kNarrowestWithPanel + frameWidth;
    DisclosureTriangle1->setValue(!(gv::moreInfoVisible && panelFits));
    // Shown as designed: the list gives up width where the screen needs it.
    if (!DisclosureTriangle1->value())
        setMinWidth(shownMinWidth(widest, frameWidth));
    if (!gv::hintVisible)
        DisclosureTriangle2->setValue(false);
    QCoreApplication::processEvents();
    if (m_closing)
        return;

    if (gv::isMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        QPoint pos = this->pos();
        if (gv::mainWindowTop != 0)
            pos.setY(gv::mainWindowTop);
        if (gv::mainWindowLeft != 0)
            pos.setX(gv::mainWindowLeft);
        QSize size = this->size();
        if (gv::mainWindowWidth != 0)
            size.setWidth(gv::mainWindowWidth);
        if (gv::mainWindowHeight != 0)
            size.setHeight(gv::mainWindowHeight);
        size = size.expandedTo(minimumSize()).boundedTo(maximumSize());
        // A saved place on no screen (a damaged preferences file, a screen
        // since removed) would keep the window out of sight at every start:
        // it opens on the primary screen instead, and that place is kept.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect reachable =
            WindowPlacement::placed(pos, size, screens, primary ? primary->availableGeometry() : QRect());
        // A size saved on a larger screen, or on this one before it was
        // scaled up, is cut to the room there is, and the window moved to lie
        // inside it; the saved size stays for a larger screen.
        const QRect place = placeOnScreen(reachable, minimumSize());
        move(place.topLeft());
        resize(place.size());
        formResized();
        if (reachable.topLeft() != pos) {
            gv::mainWindowLeft = this->pos().x();
            gv::mainWindowTop = this->pos().y();
            gv::mainWindowWidth = width();
            gv::mainWindowHeight = height();
        }
    }

    updateDistancePopup();
    // A saved row the pop-up does not have (a damaged preferences file)
    // leaves the designed choice.
    auto select = [](QComboBox* popup, int row) {
        if (row >= 0 && row < popup->count())
            popup->setCurrentIndex(row);
    };
    select(distancePopup, gv::searchWithin);
    select(foundPopup, gv::searchType);
    select(directionPopup, gv::searchDirection);
    currentLocationField->setText(gv::currentLocation);

    loaded = true;
    updateList();
    if (m_closing)
        return;
    show();
    if (!gv::isMaximized)
        keepFrameOnScreen();
    MenuBar1::instance().updateMenus();
}

// Some window systems tell the frame only once the window is shown: the
// whole of it, title bar included, is kept within the screen's room.
void MainWindow::keepFrameOnScreen()
{
    const QRect now(pos(), size());
    const QRect place = placeOnScreen(now, minimumSize());
    if (place == now)
        return;
    move(place.topLeft());
    resize(place.size());
    formResized();
}

QPoint MainWindow::savedTopLeft() const
{
    return QPoint(gv::mainWindowLeft != 0 ? gv::mainWindowLeft : x(), gv::mainWindowTop != 0 ? gv::mainWindowTop : y());
}

// The frame, as far as the window system has told it: what the whole
// window needs beyond its inside.
QSize MainWindow::frameExtent() const
{
    return frameGeometry().size() - geometry().size();
}

QRect MainWindow::placeOnScreen(const QRect& window, const QSize& minimum) const
{
    const QScreen* screen = screenFor(window.topLeft());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty())
        return window;
    const QSize frame = frameExtent();
    const QRect whole(window.topLeft(), window.size() + frame);
    const QRect fit = inDevicePixels(WindowPlacement::fitted(whole, area, minimum + frame), area, screen);
    return QRect(fit.topLeft(), fit.size() - frame);
}

int MainWindow::widestOnScreen(QPoint topLeft) const
{
    const QScreen* screen = screenFor(topLeft);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    return area.isEmpty() ? 0 : placeOnScreen(area, QSize()).width();
}

int MainWindow::shownMinWidth(int widest, int frameWidth)
{
    return widest > 0 && widest < kMinWidth + frameWidth ? kNarrowestWithPanel : kMinWidth;
}

void MainWindow::formResized()
{
    const QSize now = m_form->size();
    if (now == m_layout.laidOutSize())
        return;
    m_layout.resizeTo(now);
    fitFilterBar();
    Event_Resized();
}

// The location field gives up what the triangle has moved left of its
// place at the usual minimum width, and the filters right of the field
// move left by as much.
void MainWindow::fitFilterBar()
{
    if (m_filterRow.isEmpty()) {
        const QList<QWidget*> parts{currentLocationField, StaticText11, distancePopup, StaticText17, directionPopup};
        for (QWidget* part : parts)
            m_filterRow.append({part, part->geometry()});
    }
    const int gives = qBound(0, kTriangleAtMinWidth - DisclosureTriangle1->x(), kLocationFieldGives);
    for (const auto& entry : std::as_const(m_filterRow)) {
        QWidget* part = entry.first;
        if (!part)
            continue;
        if (part == currentLocationField)
            part->setGeometry(entry.second.adjusted(0, 0, -gives, 0));
        else
            part->setGeometry(entry.second.translated(-gives, 0));
    }
}

// The Name column stretches over the room the other columns leave, but not
// below a readable width: in a narrower list it keeps that width and the
// columns at the right end lie beyond the list's edge, where its scroll bar
// reaches them.
void MainWindow::keepNameReadable()
{
    QHeaderView* header = Listbox1->header();
    int others = 0;
    for (int c = 0; c < CacheListModel::VisibleColumns; ++c)
        if (c != CacheListModel::NameColumn && !Listbox1->isColumnHidden(c))
            others += header->sectionSize(c);
    const int room = Listbox1->maximumViewportSize().width() - Listbox1->verticalScrollBar()->sizeHint().width();
    const QHeaderView::ResizeMode mode =
        room - others < kReadableNameWidth ? QHeaderView::Fixed : QHeaderView::Stretch;
    if (header->sectionResizeMode(CacheListModel::NameColumn) == mode)
        return;
    header->setSectionResizeMode(CacheListModel::NameColumn, mode);
    if (mode == QHeaderView::Fixed)
        header->resizeSection(CacheListModel::NameColumn, kReadableNameWidth);
}

void MainWindow::Event_Resized()
{
    if (!isRight.isEmpty()) {
        for (int i = 0; i < m_layout.count(); ++i)
            if (m_layout.hasRect(i) && i < isRight.size())
                m_layout.setLockRight(i, isRight[i]);
        isRight.clear();
    }
    if (loaded) {
        gv::mainWindowWidth = width();
        gv::mainWindowHeight = height();
    }
}

void MainWindow::Event_Moved()
{
    if (loaded) {
        gv::mainWindowTop = pos().y();
        gv::mainWindowLeft = pos().x();
    }
}

void MainWindow::Event_Maximize() { gv::isMaximized = true; }

// The user dragging the size of a maximized window restores it first, which
// Event_Restore sees; this is kept for callers that know of a user resize.
void MainWindow::Event_Resizing() { gv::isMaximized = false; }

void MainWindow::Event_Restore()
{
    gv::isMaximized = false;
    if (width() < MinWidth())
        resize(MinWidth(), height());
}

bool MainWindow::Event_CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    // The user closed the main window: that is a quit, decided before any
    // window closes. Going on, it closes the other windows and this one
    // follows; the user going back keeps this window too.
    AppHost* app = AppHost::current();
    if (!app) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return false;
    }
    app->quitApplication();
    return !app->isQuitting();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (!m_closedByProgram) {
        const bool appQuitting = AppHost::current() && AppHost::current()->isQuitting();
        if (Event_CancelClose(appQuitting)) {
            e->ignore();
            return;
        }
    }
    e->accept();
    windowClosed();
}

void MainWindow::windowClosed()
{
    if (m_closing)
        return;
    m_closing = true;
    for (WindowTimer* t : {Timer1, Timer2, updateOrderTimer, SearchTimer})
        if (t)
            t->stop();
    unregister();
    emit closed();
}

void MainWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    Event_Moved();
}

void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const bool maximized = isMaximized();
        if (maximized && !m_wasMaximized)
            Event_Maximize();
        else if (!maximized && m_wasMaximized)
            Event_Restore();
        m_wasMaximized = maximized;
    } else if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        MenuBar1::instance().updateMenus();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_form && e->type() == QEvent::Resize) {
        formResized();
    } else if (watched == Listbox1 && e->type() == QEvent::Resize) {
        keepNameReadable();
    } else if (e->type() == QEvent::KeyPress && (watched == SearchField || watched == currentLocationField)) {
        const QString key = KeyNames::keyText(static_cast<QKeyEvent*>(e));
        if (watched == SearchField ? SearchField_KeyDown(key) : currentLocationField_KeyDown(key))
            return true;
    } else if (e->type() == QEvent::FocusOut && watched == currentLocationField) {
        currentLocationField_LostFocus();
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::refreshMenus()
{
    if (!m_closing)
        MenuBar1::instance().updateMenus();
}

// --- the details pane --------------------------------------------------------

void MainWindow::DisclosureTriangle1_Action()
{
    gv::moreInfoVisible = !DisclosureTriangle1->value();
    doTriangle();
}

// Hides the details panel by making the window narrower so that the panel
// lies beyond its right edge, and shows it by making the window wide enough
// again; no control is locked to the right edge while the width changes, so
// nothing moves. In a maximized window the window keeps its size and the
// list gives up or takes back the panel's room instead.
void MainWindow::doTriangle()
{
    const int panel = Separator2->x() - Separator1->x();
    const bool hide = DisclosureTriangle1->value();
    const int frameWidth = width() - m_form->width();  // besides the form, in the window
    // Where the screen has no room for the usual minimum, the list gives up
    // width below it, down to the narrowest form that still holds the panel.
    const int widest = hide ? 0 : widestOnScreen(pos());
    const int shownMin = shownMinWidth(widest, frameWidth);

    if (isMaximized() || isFullScreen()) {
        if (!hide && m_form->width() < kNarrowestWithPanel) {
            keepPanelHidden();
            return;
        }
        m_layout.applyDelta(hide ? panel : -panel, 0);
        setMinWidth(hide ? kMinWidth - panel : shownMin);
        m_listGaveUp = 0;
    } else {
        // Shown, the window stays within the screen's room: it moves left
        // as far as it must, then the list gives up what is still missing.
        // Where the panel cannot fit beside the list at all, it stays hidden.
        int over = 0;
        int moveBy = 0;
        if (hide) {
            // The list takes back the width it gave up for the panel, and the
            // window is as wide as before it was shown. Cut off at the panel,
            // a form narrowed below the usual minimum since would be narrower
            // than the minimum without the panel: the list takes back that
            // much at least.
            const int cut = Separator1->x() + int(Separator1->width() / 2.0);
            over = -qMax(m_listGaveUp, qMax(0, kMinWidth - panel - cut));
            m_listGaveUp = 0;
        } else if (widest > 0) {
            if (widest < kNarrowestWithPanel + frameWidth) {
                keepPanelHidden();
                return;
            }
            const int shown = Separator2->x() + int(Separator2->width() / 2.0) + frameWidth;
            const QRect place = placeOnScreen(QRect(pos(), QSize(shown, height())), QSize(shownMin + frameWidth, 0));
            over = qMax(0, shown - place.width());
            moveBy = place.left() - x();
            m_listGaveUp = over;
        }
        // With the locks in force: the list narrows (or widens), the panel
        // moves with it.
        m_layout.applyDelta(-over, 0);
        isRight.resize(m_layout.count());
        for (int i = 0; i < m_layout.count(); ++i) {
            isRight[i] = m_layout.hasRect(i) && m_layout.lockRight(i);
            m_layout.setLockRight(i, false);
        }
        int newWidth;
        if (hide) {
            newWidth = Separator1->x() + int(Separator1->width() / 2.0);
            setMinWidth(kMinWidth - panel);
        } else {
            newWidth = Separator2->x() + int(Separator2->width() / 2.0);
        }
        // Lay the form out at the new width now, with the locks cleared,
        // whenever the window system gets round to the resize.
        m_layout.resizeTo(QSize(newWidth, m_layout.laidOutSize().height()));
        resize(newWidth + (width() - m_form->width()), height());
        Event_Resized();  // puts the locks back
        if (!hide) {
            setMinWidth(shownMin);
            if (moveBy != 0)
                move(x() + moveBy, y());
        }
    }
    fitFilterBar();
    StaticText10->resize(width(), StaticText10->height());
}

// The triangle goes back to hidden without its action running again, and
// the user is told why nothing opened.
void MainWindow::keepPanelHidden()
{
    DisclosureTriangle1->blockSignals(true);
    DisclosureTriangle1->setValue(true);
    DisclosureTriangle1->blockSignals(false);
    gv::moreInfoVisible = false;
    beepAndMessage(QStringLiteral("The screen is too narrow to show the cache information beside the list. "
                                  "A wider screen, or a smaller scale for the screen in the system's display "
                                  "settings, makes room for it."));
}

void MainWindow::Separator3_Open() { Separator3->setVisible(false); }

// --- toolbar -----------------------------------------------------------------

void MainWindow::myMainToolbar_Open()
{
    const QList<QAction*> items = myMainToolbar->actions();
    for (QAction* item : items) {
        if (item == myMainToolbar->ToolItem1) {
            myMainToolbar->removeAction(item);
            break;
        }
    }
}

void MainWindow::myMainToolbar_Action(QAction* item)
{
    MainToolbar* t = myMainToolbar;
    if (item == t->addbtn) {
        showAddWindow();
    } else if (item == t->importbtn) {
        importCaches();
    } else if (item == t->exportbtn) {
        showExportWindow();
    } else if (item == t->deletebtn) {
        deleteCaches(selectedListId());
    } else if (item == t->LocationBtn) {
        setCurrentLocationFromSelection();
    } else if (item == t->mapbtn) {
        showMap();
    } else if (item == t->webbtn) {
        showSelectedOnWebsite();
    } else if (item == t->logbtn) {
        if (selectedCache())
            showLogs();
    } else if (item == t->notesbtn) {
        if (GeocacheRef cache = selectedCache())
            showNotesWindow(cache);
    } else if (item == t->gpsGetbtn) {
        showDownloadWindow();
    } else if (item == t->gpsSendbtn) {
        showUploadWindow();
    }
}
