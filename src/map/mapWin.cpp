/*
 * Runs the single planner map window and holds the state that joins the canvas, toolbar, zoom
 * slider and HTTP image client. Construction builds the controls, installs the menu handlers and
 * fits the window to the screen, then Event_Open makes grey pictures. Load takes the caches from
 * the main window, fits the view to them and sets the zoom slider under autoChanged. It then
 * applies the range filter, draws and shows the window. update() sends an image request, and
 * httpImage1_PageReceived stores the decoded picture in map. updateView paints map, regions and
 * caches into buffer, which the canvas shows through a pointer. The regions, Range index, map type
 * and name setting are kept in Global_variables.
 */
#include "map/mapWin.h"

#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "browser/core/PositionText.h"
#include "map/MapCanvas.h"
#include "map/MapToolbar.h"
#include "map/httpImage.h"
#include "map/core/MapPainter.h"
#include "map/core/RangeFilter.h"
#include "map/core/StaticMapRequest.h"
#include "mainwindow/MainWindowInterface.h"
#include "mainwindow/core/WindowPlacement.h"
#include "platform/KeyNames.h"
#include "platform/PixelFont.h"
#include "platform/ServiceHosts.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/Shape.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTimer>

namespace {

// The decoded image of a reply: by its Content-Type first, then by its bytes.
QImage decodeImage(const QByteArray& body, const QByteArray& contentType)
{
    // Keeps only the media type, so "image/png; charset=x" becomes "image/png", and lowercases it
    // for the format lookup.
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    if (!mime.isEmpty()) {
        const QList<QByteArray> formats = QImageReader::imageFormatsForMimeType(mime);
        // The first format that decodes wins; if none does, or there is no header, the bytes are
        // sniffed below.
        for (const QByteArray& format : formats) {
            QImage image = QImage::fromData(body, format.constData());
            if (!image.isNull())
                return image;
        }
    }
    // A null image here means the reply is not a picture, which httpImage1_PageReceived tests for.
    return QImage::fromData(body);
}

}  // namespace

Qt::KeyboardModifiers mapWin::modifiersNow()
{
    // A replacement set by tests takes precedence; otherwise the live keyboard state is read, not
    // that of any event.
    if (keyboardModifiers)
        return keyboardModifiers();
    return QGuiApplication::queryKeyboardModifiers();
}

bool mapWin::shiftDown() { return modifiersNow().testFlag(Qt::ShiftModifier); }

mapWin* mapWin::instance()
{
    // Only the first call creates and shows a window; closeEvent and the destructor reset
    // s_instance, so a later call builds a fresh one.
    if (!s_instance) {
        s_instance = new mapWin;
        s_instance->show();
    }
    return s_instance;
}

// Returns null when no window is open, without creating one.
mapWin* mapWin::existing() { return s_instance; }

mapWin::mapWin()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("mapWin"));
    setWindowTitle(QStringLiteral("Planner Map"));
    setFont(PixelFont::sized(PixelFont::SystemPixels));
    MenuBar1::instance().attachTo(menuBar());
    _CreateControls0();
    AddMenuHandlers();
    // The window system's window is made now, unseen, so that its frame is
    // known where the window system tells it at once; the canvas then has
    // its size before the opening makes the pictures for it.
    create();
    // fitToScreen needs the frame size that create() makes known, and Event_Open then sizes buffer
    // and map from the fitted canvas, so this order is required.
    fitToScreen();
    Event_Open();
}

mapWin::~mapWin()
{
    MenuBar1::instance().removeWindow(this);
    // Cleared only when it still points here, as closeEvent also does.
    if (s_instance == this)
        s_instance = nullptr;
}

void mapWin::_CreateControls0()
{
    auto* content = new QWidget(this);
    // With the designed 640 by 480 canvas and the 22-pixel status row, this is 640 by 502 until
    // layoutContent resizes it.
    content->setFixedSize(DesignedCanvas.width(), DesignedCanvas.height() + StatusHeight);
    setCentralWidget(content);

    Separator2 = new QFrame(content);
    Separator2->setFrameShape(QFrame::HLine);
    Separator2->setGeometry(0, 480, 640, 3);
    Separator3 = new QFrame(content);
    Separator3->setFrameShape(QFrame::HLine);
    Separator3->setGeometry(0, -1, 640, 3);

    mapView = new MapCanvas(content);
    mapView->setObjectName(QStringLiteral("mapView"));
    mapView->setGeometry(0, 1, 640, 480);
    // The canvas reads the picture through this pointer, so assigning a new image to buffer (as
    // Event_Resized does) needs no further step for the canvas.
    mapView->picture = &buffer;
    mapView->onMouseDown = [this](int x, int y, bool contextual) { return mapView_MouseDown(x, y, contextual); };
    mapView->onMouseDrag = [this](int x, int y) { mapView_MouseDrag(x, y); };
    mapView->onMouseUp = [this](int x, int y) { mapView_MouseUp(x, y); };
    mapView->onMouseMove = [this](int x, int y) { mapView_MouseMove(x, y); };
    mapView->onMouseExit = [this] { mapView_MouseExit(); };

    httpImage1 = new httpImage(this);
    connect(httpImage1, &HttpClient::pageReceived, this, &mapWin::httpImage1_PageReceived);

    zoomSlider = new QSlider(Qt::Horizontal, content);
    // The hidden, off-screen slider holds the zoom level between MinLevel and MaxLevel, and the
    // zoom buttons and Load change it. Values set in code still emit valueChanged.
    zoomSlider->setGeometry(-200, -200, 100, 20);
    zoomSlider->hide();
    zoomSlider->setRange(MapView::MinLevel, MapView::MaxLevel);
    zoomSlider->setValue(MapView::MaxLevel);
    zoomSlider->setSingleStep(1);
    zoomSlider->setPageStep(1);
    zoomSlider->setTracking(false);
    // Every value change reaches zoomSlider_ValueChanged, which ignores the changes made inside
    // Load.
    connect(zoomSlider, &QSlider::valueChanged, this, [this] { zoomSlider_ValueChanged(); });

    auto makeText = [content](int left, int width) {
        auto* t = new QLabel(content);
        t->setGeometry(left, 481, width, 20);
        t->setFont(PixelFont::sized(12));
        t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return t;
    };
    // Left to right the texts are infoText (8 to 430), infoText2 (454 to 543) and infoText3 (553
    // to 636).
    infoText = makeText(8, 422);
    infoText->setObjectName(QStringLiteral("infoText"));
    infoText3 = makeText(553, 83);
    infoText3->setObjectName(QStringLiteral("infoText3"));
    infoText2 = makeText(454, 89);
    infoText2->setObjectName(QStringLiteral("infoText2"));

    MapToolbar1 = new MapToolbar(this);
    addToolBar(Qt::TopToolBarArea, MapToolbar1);
    connect(MapToolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // Menu entries of the drop-down buttons arrive through their menus.
        if (a->parent() == MapToolbar1)
            MapToolbar1_Action(a);
    });
    MapToolbar1_Open();

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    // Every 200 ms Timer1_Action compares checkBrowseKey with its last reading and updates the
    // cursor only on a change.
    connect(Timer1, &QTimer::timeout, this, &mapWin::Timer1_Action);
    Timer1->start();

    // Hiding the top separator and raising the canvas by one pixel puts the canvas at y 0;
    // syncCanvasSize then copies its size into view.
    Separator3_Open();
    syncCanvasSize();
}

void mapWin::Separator3_Open()
{
    Separator3->hide();
    mapView->move(mapView->x(), mapView->y() - 1);
    Separator2->move(Separator2->x(), Separator2->y() - 1);
}

void mapWin::AddMenuHandlers()
{
    MenuBar1& bar = MenuBar1::instance();
    // Each handler returns true to mark the menu command as handled by this window.
    bar.installHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }, this);
    bar.installHandler(QStringLiteral("EditSelectAll"), [this] { return _EditSelectAll_Action(); }, this);
    bar.installHandler(QStringLiteral("EditClear"), [this] { return _EditClear_Action(); }, this);
    // The menu bar calls the enabler when it prepares its items; it passes this window as the
    // owner.
    bar.installEnabler(this, [this] { Event_EnableMenuItems(); });
}

// The canvas at its size, and below it the separator and the status texts,
// the two right ones kept at the right edge.
void mapWin::layoutContent(const QSize& canvas)
{
    const int W = canvas.width();
    const int H = canvas.height();
    centralWidget()->setFixedSize(W, H + StatusHeight);
    mapView->resize(canvas);
    // With the canvas at y 0 this puts the separator at H - 1, for example 479 for a 480-pixel
    // canvas.
    Separator2->setGeometry(0, mapView->y() + H - 1, W, 3);
    // For W 640 this gives infoText a width of 422, infoText2 a left edge of 454 and infoText3 a
    // left edge of 553, which are the designed places.
    infoText->setGeometry(8, H + 1, qMax(0, W - 218), 20);
    infoText2->setGeometry(W - 186, H + 1, 89, 20);
    infoText3->setGeometry(W - 87, H + 1, 83, 20);
}

// Window frame size less client size; it stays zero until the window system reports a frame, which
// moveEvent checks for.
QSize mapWin::frameExtent() const { return frameGeometry().size() - geometry().size(); }

// The window at its designed size, centred on the main screen, where that
// fits within the screen's room (frame and all); otherwise the canvas gives
// up what is missing, so that the menu bar, the toolbar and the status
// texts stay on the screen. The window keeps that size.
void mapWin::fitToScreen()
{
    // What the window needs beyond its canvas: menu bar, toolbar, status
    // texts; taken once, from the window as designed.
    if (!m_beyondCanvas.isValid()) {
        layoutContent(DesignedCanvas);
        // sizeHint of the designed layout less its canvas gives the room taken by the menu bar,
        // toolbar and status row. The {-1, -1} default marks it as not yet measured.
        m_beyondCanvas = sizeHint() - DesignedCanvas;
    }
    const QSize beyond = m_beyondCanvas;
    const QSize frame = frameExtent();
    // Remembered so that moveEvent refits only when the frame reported later differs from this
    // one.
    m_fittedFrame = frame;
    const QSize designed = DesignedCanvas + beyond;
    QRect whole(QPoint(0, 0), designed + frame);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (!area.isEmpty()) {
        const QSize smallest = SmallestCanvas + beyond + frame;
        // Example: with 100 pixels beyond the canvas, a 30-pixel frame and a 600-pixel-high
        // screen, the height 480 + 100 + 30 = 610 is cut to 600. It is never cut below 64 + 100 +
        // 30.
        whole.setSize(whole.size().boundedTo(area.size()).expandedTo(smallest));
        whole.moveCenter(area.center());
        // Even at its smallest larger than the room: the top left stays in sight.
        whole.moveTopLeft(QPoint(qMax(whole.left(), area.left()), qMax(whole.top(), area.top())));
        whole = WindowPlacement::withinDevicePixels(WindowPlacement::fitted(whole, area, smallest), area,
                                                    screen->geometry().topLeft(), screen->devicePixelRatio());
    }
    // The canvas gives up exactly what the window lost, so 610 cut to 600 leaves a 470-pixel
    // canvas. It never falls below 64 by 64.
    const QSize canvas = (DesignedCanvas - (designed + frame - whole.size())).expandedTo(SmallestCanvas);
    layoutContent(canvas);
    // A fixed size keeps the user from resizing the window, so canvas size changes come only from
    // fitting.
    setFixedSize(canvas + beyond);
    // move() places the frame's top left, which matches whole, since whole includes the frame.
    move(whole.topLeft());
}

void mapWin::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // Some window systems tell the frame only once the window is shown.
    if (isVisible() && frameExtent() != m_fittedFrame)
        fitToScreen();
}

void mapWin::syncCanvasSize()
{
    // view's W and H feed the coordinate conversions, the map fit and the request size, so they
    // must follow the widget before any of these.
    view.W = mapView->width();
    view.H = mapView->height();
}

// --- window events ------------------------------------------------------------

void mapWin::Event_Open()
{
    syncCanvasSize();
    buffer = QImage(view.W, view.H, QImage::Format_RGB32);
    buffer.fill(Grey);
    map = QImage(view.W, view.H, QImage::Format_RGB32);
    // map stays this grey picture until the first image reply arrives; mapAddress is still empty
    // for it.
    map.fill(Grey);
    // Builds the Range menu and clamps map_distance to its items.
    updateDistancePopup();
}

void mapWin::Event_Resized()
{
    syncCanvasSize();
    // Only buffer is remade. The old map is still drawn at its own size once a redraw happens, and
    // update() asks for a picture of the new size.
    buffer = QImage(view.W, view.H, QImage::Format_RGB32);
    buffer.fill(Grey);
    update();
}

void mapWin::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // mapView is null while the constructor runs; resize events that leave the canvas size
    // unchanged do nothing.
    if (mapView && (mapView->width() != view.W || mapView->height() != view.H))
        Event_Resized();
}

void mapWin::Event_Activate()
{
    // Activations before Load have no fitted view to refresh, and isLoaded is set only there.
    if (!isLoaded)
        return;
    updateCaches();
    // The menu is rebuilt because the measurement system may have changed while the window was
    // inactive; the filter then uses the new items.
    updateDistancePopup();
    updateWithin();
    updateView();
}

void mapWin::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Runs each time the window becomes the active window, so the main list's current caches are
    // picked up.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void mapWin::Event_Close()
{
    // Aborting stops a pending reply from reaching the window after it closes.
    httpImage1->abort();
    Timer1->stop();
}

void mapWin::closeEvent(QCloseEvent* e)
{
    // m_closed makes Event_Close run once even if close events come more than once.
    if (!m_closed) {
        m_closed = true;
        Event_Close();
    }
    if (s_instance == this)
        s_instance = nullptr;
    MenuBar1::instance().removeWindow(this);
    e->accept();
}

bool mapWin::Event_KeyDown(const QString& key)
{
    // Character 8 (backspace) deletes the selected regions; the false result does not stop the
    // base handler, which keyPressEvent always calls.
    if (key == QString(QChar(8)))
        deleteRegions();
    return false;
}

void mapWin::keyPressEvent(QKeyEvent* e)
{
    Event_KeyDown(KeyNames::keyText(e));
    QMainWindow::keyPressEvent(e);
}

void mapWin::Event_EnableMenuItems()
{
    // Enables Clear when any region is selected; this method never disables it.
    for (const auto& region : Global_variables::regions) {
        if (region && region->selected) {
            if (QAction* a = MenuBar1::instance().item(QStringLiteral("EditClear")))
                a->setEnabled(true);
            break;
        }
    }
}

bool mapWin::_FileClose_Action()
{
    close();
    return true;
}

bool mapWin::_EditSelectAll_Action()
{
    // Selects every non-null region and redraws so the selection shows.
    for (const auto& region : Global_variables::regions)
        if (region)
            region->selected = true;
    updateView();
    return true;
}

bool mapWin::_EditClear_Action()
{
    deleteRegions();
    return true;
}

void mapWin::Timer1_Action()
{
    const bool down = checkBrowseKey();
    // Only a change in the browse key's state updates the cursor, so steady polling costs nothing.
    if (down == actionKeyDown)
        return;
    actionKeyDown = down;
    updateCursor();
}

// --- view fitting and zoom ------------------------------------------------------

void mapWin::enableZoomButtons()
{
    // Each button is disabled at its own end of the slider's range.
    MapToolbar1->zoomInBtn->setEnabled(zoomSlider->value() != zoomSlider->maximum());
    MapToolbar1->ZoomOutBtn->setEnabled(zoomSlider->value() != zoomSlider->minimum());
}

void mapWin::zoomSlider_ValueChanged()
{
    // Load sets the slider with autoChanged true, so the fitted ranges are not replaced by
    // setLevel and no extra request is sent.
    if (autoChanged)
        return;
    syncCanvasSize();
    view.setLevel(zoomSlider->value());
    enableZoomButtons();
    // The new level needs a new picture, which is requested here and drawn when it arrives.
    update();
}

void mapWin::Load()
{
    updateCaches();
    syncCanvasSize();
    QList<MapPoint> points;
    // With no listed caches the view is fitted to the main window's current location, parsed from
    // its display text.
    if (caches.isEmpty()) {
        const MainWindowInterface* w = MainWindowInterface::current();
        const QString text = w ? w->currentLocationText() : QString();
        points.append({PositionText::convertMinutesDisplaytoDecimal(text, 1),
                       PositionText::convertMinutesDisplaytoDecimal(text, 2)});
    } else {
        for (const GeocacheRef& c : caches)
            points.append({c->latitude, c->longitude});
    }
    // The fit gives the centre, the zoom level and the ranges that put every point on a W by H
    // canvas.
    const MapFit fit = MapFitting::fit(points, view.W, view.H);
    view.Latitude = fit.Latitude;
    view.Longitude = fit.Longitude;
    autoChanged = true;
    // setValue emits valueChanged, which the autoChanged guard ignores, so the fitted view stands.
    zoomSlider->setValue(fit.level);
    enableZoomButtons();
    autoChanged = false;
    // The ranges are set after the slider, so the fit's values are the ones kept.
    view.rangeLat = fit.rangeLat;
    view.rangeLon = fit.rangeLon;
    if (Global_variables::map_hidenames)
        MapToolbar1->nameBtn->setText(QStringLiteral("Show Names"));
    // Set before the filter and redraw, so later activations refresh the window too.
    isLoaded = true;
    updateWithin();
    updateView();
    update();
    show();
    raise();
    activateWindow();
}

// --- the static map request -------------------------------------------------------

QString mapWin::requestAddress() const
{
    // The host and key come from ServiceHosts, and the type is the map_view_type setting.
    return StaticMapRequest::addressFor(ServiceHosts::mapServiceHost(), view, Global_variables::map_view_type,
                                        ServiceHosts::mapServiceKey());
}

void mapWin::update()
{
    // The request is asynchronous: the picture is stored and drawn only in
    // httpImage1_PageReceived.
    httpImage1->get(requestAddress());
}

void mapWin::httpImage1_PageReceived(const QString& url, int, const HttpClient::Headers& headers,
                                     const QByteArray& content)
{
    // The status code is ignored; only the Content-Type guides decoding.
    const QByteArray contentType = HttpClient::headerValue(headers, "Content-Type");
    const QImage image = decodeImage(content, contentType);
    if (!image.isNull()) {
        // Converted to the buffer's format; mapAddress records which request this picture answers.
        map = image.convertToFormat(QImage::Format_RGB32);
        mapAddress = url;
    } else if (url != mapAddress) {
        // A reply that is no picture keeps the map only while that map shows
        // the view asked for; an older view's picture would lie under the
        // markers of the new one, so the grey of the opening is shown instead.
        map = QImage(view.W, view.H, QImage::Format_RGB32);
        map.fill(Grey);
        mapAddress.clear();
    }
    updateView();
}

// --- drawing ----------------------------------------------------------------------

void mapWin::updateView()
{
    // buffer is null before Event_Open, so nothing is drawn then.
    if (buffer.isNull())
        return;
    {
        // The painter's scope ends before drawRegions and drawCaches paint the same image, so two
        // painters never work on buffer at once.
        QPainter p(&buffer);
        if (map.isNull())
            p.fillRect(buffer.rect(), Grey);
        else
            p.drawImage(QPoint(0, 0), map);
    }
    drawRegions();
    drawCaches();
    // repaint() draws at once, not at the next event-loop turn.
    mapView->repaint();
}

void mapWin::drawRegions(QImage* target)
{
    // A target lets the zoom animation draw into buffer2 instead of buffer.
    MapPainter::drawRegions(target ? *target : buffer, view, Global_variables::regions);
}

void mapWin::drawCaches(QImage* target)
{
    // here.known stays false without a main window, so no current location is passed as known.
    MapPainter::CurrentLocation here;
    if (const MainWindowInterface* w = MainWindowInterface::current()) {
        const QString text = w->currentLocationText();
        here.known = true;
        here.latitude = PositionText::convertMinutesDisplaytoDecimal(text, 1);
        here.longitude = PositionText::convertMinutesDisplaytoDecimal(text, 2);
    }
    MapPainter::CachePictures pictures;
    pictures.found = Pictures::cachefound_sm().toImage();
    pictures.regular = Pictures::regularcache_sm().toImage();
    pictures.arrow = Pictures::downarrow().toImage();
    MapPainter::drawCaches(target ? *target : buffer, view, caches, Global_variables::map_hidenames, here, pictures);
}

// --- range filter and regions -----------------------------------------------------

void mapWin::updateDistancePopup()
{
    // Each call builds a new menu and actions, and distanceMenus is refilled to match them.
    distanceMenu = new QMenu(this);
    distanceMenus.clear();
    const QStringList items = RangeFilter::rangeItems(Global_variables::measurementSystem);
    for (const QString& text : items) {
        QAction* a = distanceMenu->addAction(text);
        a->setCheckable(true);
        distanceMenus.append(a);
    }
    // Example: an index of 9 from the ten U.S. items becomes 8, "10 km", under the nine metric
    // items.
    Global_variables::map_distance = RangeFilter::clampedIndex(Global_variables::map_distance, int(items.size()));
    // The clamped index is always valid, as rangeItems never returns an empty list.
    distanceMenus.at(Global_variables::map_distance)->setChecked(true);
    QMenu* old = MapToolbar1->withinBtn->menu();
    MapToolbar1->setDropDownMenu(MapToolbar1->withinBtn, distanceMenu);
    connect(distanceMenu, &QMenu::triggered, this,
            [this](QAction* entry) { MapToolbar1_DropDownMenuAction(MapToolbar1->withinBtn, entry); });
    // The old menu and its actions are freed once the new one is installed.
    if (old)
        old->deleteLater();
}

void mapWin::updateCaches()
{
    caches.clear();
    if (const MainWindowInterface* w = MainWindowInterface::current())
        caches = w->listedCaches();
}

void mapWin::updateWithin()
{
    // The filter reads the items shown in the menu and falls back to rangeItems before the menu
    // exists.
    QStringList items;
    for (QAction* a : distanceMenus)
        items << a->text();
    if (items.isEmpty())
        items = RangeFilter::rangeItems(Global_variables::measurementSystem);
    RangeFilter::updateWithin(caches, Global_variables::regions, Global_variables::map_distance, items,
                              Global_variables::measurementSystem);
}

bool mapWin::withinRegions(double lat, double lon, double d) const
{
    return RangeFilter::withinRegions(Global_variables::regions, lat, lon, d);
}

void mapWin::deselectRegions() { RangeFilter::deselectRegions(Global_variables::regions); }

void mapWin::deleteRegions()
{
    RangeFilter::deleteSelected(Global_variables::regions);
    // Drops the hover reference to a removed region, so the shared pointer does not keep it alive.
    if (mouseOverRegion && !Global_variables::regions.contains(mouseOverRegion))
        mouseOverRegion.reset();
    updateWithin();
    updateView();
}

// --- toolbar ----------------------------------------------------------------------

void mapWin::MapToolbar1_Open()
{
    // ToolItem1 is removed from the toolbar, and the Move tool starts checked to match theTool 0.
    MapToolbar1->removeAction(MapToolbar1->ToolItem1);
    MapToolbar1->MoveBtn->setChecked(true);
    viewMenu = new QMenu(this);
    QList<QAction*> entries;
    for (const char* text : {"Streets", "Satellite", "Hybrid", "Terrain"}) {
        QAction* a = viewMenu->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        entries << a;
    }
    const int type = Global_variables::map_view_type;
    // An out-of-range type leaves no entry checked and lastViewMenu null.
    if (type >= 0 && type <= 3) {
        entries.at(type)->setChecked(true);
        lastViewMenu = entries.at(type);
    }
    MapToolbar1->setDropDownMenu(MapToolbar1->viewBtn, viewMenu);
    connect(viewMenu, &QMenu::triggered, this,
            [this](QAction* entry) { MapToolbar1_DropDownMenuAction(MapToolbar1->viewBtn, entry); });
}

void mapWin::MapToolbar1_DropDownMenuAction(QAction* item, QAction* entry)
{
    if (item == MapToolbar1->viewBtn) {
        const QStringList names{QStringLiteral("Streets"), QStringLiteral("Satellite"), QStringLiteral("Hybrid"),
                                QStringLiteral("Terrain")};
        // The index follows the menu's order, which matches the mapTypeWord values 0 to 3. Unknown
        // text leaves the type as it was.
        const int index = int(names.indexOf(entry->text()));
        if (index >= 0)
            Global_variables::map_view_type = index;
        // Checking is kept exclusive by hand: the previous entry is unchecked before this one is
        // checked.
        if (lastViewMenu)
            lastViewMenu->setChecked(false);
        lastViewMenu = entry;
        entry->setChecked(true);
        update();
    } else if (item == MapToolbar1->withinBtn) {
        const int current = Global_variables::map_distance;
        if (current >= 0 && current < distanceMenus.size())
            distanceMenus.at(current)->setChecked(false);
        const int index = int(distanceMenus.indexOf(entry));
        if (index >= 0) {
            entry->setChecked(true);
            Global_variables::map_distance = index;
        } else if (current >= 0 && current < distanceMenus.size()) {
            distanceMenus.at(current)->setChecked(true);
        }
        // A new range changes which caches are in range, so the filter runs before the redraw.
        updateWithin();
        updateView();
    }
}

void mapWin::MapToolbar1_Action(QAction* item)
{
    MapToolbar* t = MapToolbar1;
    // pushTool checks exactly one of the three tool buttons, matching theTool: 0 move, 1 line, 2
    // rectangle.
    auto pushTool = [t](int tool) {
        t->MoveBtn->setChecked(tool == 0);
        t->LineBtn->setChecked(tool == 1);
        t->RectBtn->setChecked(tool == 2);
    };
    if (item == t->MoveBtn) {
        theTool = 0;
        pushTool(0);
    } else if (item == t->LineBtn) {
        theTool = 1;
        pushTool(1);
    } else if (item == t->RectBtn) {
        theTool = 2;
        pushTool(2);
    } else if (item == t->nameBtn) {
        Global_variables::map_hidenames = !Global_variables::map_hidenames;
        // The label names the action the next press performs.
        t->nameBtn->setText(Global_variables::map_hidenames ? QStringLiteral("Show Names") : QStringLiteral("Hide Names"));
        updateView();
    } else if (item == t->ZoomOutBtn) {
        animateZoomOut();
    } else if (item == t->zoomInBtn) {
        animateZoomIn();
    } else if (item == t->showBtn) {
        // Without a main window there is no list to show them in.
        MainWindowInterface* w = MainWindowInterface::current();
        if (!w)
            return;
        QList<GeocacheRef> shown;
        // Only caches the range filter left visible are handed to the main list.
        for (const GeocacheRef& c : caches)
            if (c && c->visibleOnMap)
                shown.append(c);
        w->showOnlyCaches(shown);
    }
}
