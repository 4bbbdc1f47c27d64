// The planner's mouse: hovering, the browse, line and rectangle tools, and
// the zoom animations.
#include "app/MenuBar1.h"
#include "map/MapCanvas.h"
#include "map/core/HitTest.h"
#include "map/core/MapGestures.h"
#include "map/mapWin.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/Clock.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/Shape.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSlider>

// --- hover and cursor ---------------------------------------------------------------

bool mapWin::checkBrowseKey() const { return modifiersNow().testFlag(Qt::ControlModifier); }

// Clears both hover targets, then looks for a cache under the point; a cache wins and fills the
// three info labels. A region is looked up only when no cache was hit and the browse key is held
// or theTool is 0.
void mapWin::checkMouseOver(int x, int y)
{
    // Both are reset first so that a target from the last position never survives a move onto
    // empty map.
    mouseOverCache.reset();
    mouseOverRegion.reset();
    const int hit = HitTest::cacheAt(caches, view, x, y);
    if (hit >= 0) {
        mouseOverCache = caches.at(hit);
        // A long name ends in "…" rather than running under the difficulty.
        infoText->setText(infoText->fontMetrics().elidedText(mouseOverCache->name, Qt::ElideRight,
                                                             infoText->contentsRect().width()));
        infoText2->setText(QStringLiteral("Difficulty: ") + QString::number(mouseOverCache->difficulty));
        infoText3->setText(QStringLiteral("Terrain: ") + QString::number(mouseOverCache->terrain));
        return;
    }
    infoText->clear();
    infoText2->clear();
    infoText3->clear();
    // Regions can be hovered, and so clicked, only in the panning mode; with tools 1 and 2 a press
    // starts a drawing instead.
    if (checkBrowseKey() || theTool == 0)
        mouseOverRegion = HitTest::regionAt(Global_variables::regions, view, x, y);
}

void mapWin::mapView_MouseMove(int x, int y)
{
    checkMouseOver(x, y);
    updateCursor();
}

void mapWin::mapView_MouseExit() { mouseOverCache.reset(); }

void mapWin::updateCursor()
{
    // Pointing hand over anything clickable, open hand where a drag would pan, size-all where it
    // would draw.
    if (mouseOverCache || mouseOverRegion)
        mapView->setCursor(Qt::PointingHandCursor);
    else if (checkBrowseKey() || theTool == 0)
        mapView->setCursor(Qt::OpenHandCursor);
    else
        mapView->setCursor(Qt::SizeAllCursor);
}

// --- mouse tools --------------------------------------------------------------------

bool mapWin::mapView_MouseDown(int x, int y, bool contextual)
{
    // A secondary click pops up the Edit menu at the pointer with the separator and Preferences
    // hidden; exec blocks until the menu closes, and then both are shown again.
    if (contextual) {
        MenuBar1& bar = MenuBar1::instance();
        bar.updateMenus();
        QAction* sep = bar.item(QStringLiteral("UntitledSeparator3"));
        QAction* prefs = bar.item(QStringLiteral("EditPreferences"));
        if (sep)
            sep->setVisible(false);
        if (prefs)
            prefs->setVisible(false);
        if (QMenu* edit = bar.menu(QStringLiteral("EditMenu")))
            edit->exec(QCursor::pos());
        if (sep)
            sep->setVisible(true);
        if (prefs)
            prefs->setVisible(true);
        return false;
    }
    const qint64 now = Clock::instance().ticks();
    // The tick difference over 60 is compared with 0.35: presses 20 ticks apart (0.333) count as a
    // double click, 22 apart (0.367) do not.
    if (lastClicked && double(now - *lastClicked) / 60.0 <= 0.35) {
        doubleClickZoom(x, y);
        return false;
    }
    // Only a single click stores its time; doubleClickZoom clears it, so a third quick click does
    // not zoom again.
    lastClicked = now;
    if (mouseOverRegion) {
        // Shift or the browse key toggles the region within the selection; otherwise all regions
        // are cleared first and the clicked one ends up selected.
        if (!shiftDown() && !checkBrowseKey())
            deselectRegions();
        mouseOverRegion->selected = !mouseOverRegion->selected;
        updateView();
        return false;
    }
    deselectRegions();
    // Drag and release read this flag rather than the live key state, so they follow the key as it
    // was at the press.
    commandClicked = checkBrowseKey();
    if (commandClicked || theTool == 0) {
        if (mouseOverCache) {
            cacheClicked(mouseOverCache);
            return false;
        }
        // The press point and the view centre at the press; every drag move works from these, not
        // from the previous move.
        lx = x;
        ly = y;
        LLatitude = view.Latitude;
        LLongitude = view.Longitude;
        mapView->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    // The line and rectangle tools start at the hovered cache's centre when there is one. True is
    // returned only here and when a pan starts.
    if (theTool == 1 || theTool == 2) {
        buffer2 = QImage(buffer.size(), QImage::Format_RGB32);
        if (mouseOverCache) {
            lx = lontoX(mouseOverCache->longitude);
            ly = lattoY(mouseOverCache->latitude);
        } else {
            lx = x;
            ly = y;
        }
        mapView->setCursor(Qt::SizeAllCursor);
        return true;
    }
    return false;
}

void mapWin::cacheClicked(const GeocacheRef& cache)
{
    if (MainWindowInterface* w = MainWindowInterface::current())
        w->selectCacheFromMap(cache, shiftDown() || checkBrowseKey());
}

void mapWin::mapView_MouseDrag(int x, int y)
{
    // Panning recomputes the view from the press state, draws the map image at its shifted offset
    // on grey, and redraws regions and caches on top.
    if (commandClicked || theTool == 0) {
        view = MapGestures::dragged(view, LLatitude, LLongitude, lx, ly, x, y);
        {
            QPainter p(&buffer);
            p.fillRect(buffer.rect(), Grey);
            if (!map.isNull())
                p.drawImage(MapGestures::pictureOffset(view, LLatitude, LLongitude), map);
        }
        drawRegions();
        drawCaches();
        mapView->repaint();
        return;
    }
    if (theTool != 1 && theTool != 2)
        return;
    // Each move starts from a fresh copy of buffer, so the previous rubber band disappears.
    buffer2 = buffer.copy();
    {
        QPainter p(&buffer2);
        p.setPen(QPen(QColor(255, 0, 0), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (theTool == 1)
            p.drawLine(lx, ly, x, y);
        else
            p.drawRect(MapGestures::rubberBand(lx, ly, x, y));
    }
    drawCaches(&buffer2);
    mapView->drawNow(buffer2);
}

void mapWin::mapView_MouseUp(int x, int y)
{
    checkMouseOver(x, y);
    updateCursor();
    // Start and end are in latitude and longitude; releasing over a cache snaps the end to that
    // cache, with its longitude taken from view.nearestCopy.
    const MapPoint start{ytoLat(ly), xtoLon(lx)};
    MapPoint end{ytoLat(y), xtoLon(x)};
    if (mouseOverCache)
        end = {mouseOverCache->latitude, view.nearestCopy(mouseOverCache->longitude)};
    // Compared in pixels with the press point, which may be a snapped cache centre; a release
    // there neither pans nor adds a region.
    const bool moved = x != lx || y != ly;
    if ((commandClicked || theTool == 0) && moved) {
        view = MapGestures::dropped(view, LLatitude, LLongitude, start, end);
        commandClicked = false;
        update();
        return;
    }
    if (moved && !commandClicked && (theTool == 1 || theTool == 2)) {
        Global_variables::regions.append(MapGestures::regionFromDrag(theTool, start, end));
        updateWithin();
    }
    updateView();
}

// --- zoom animation -------------------------------------------------------------------

void mapWin::animate(const std::function<MapGestures::ZoomFrame(double f)>& frame)
{
    buffer2 = QImage(buffer.size(), QImage::Format_RGB32);
    // Frames may change the ranges; they are restored after the loop, so only the last frame's
    // centre stays in view.
    const double savedLat = view.rangeLat;
    const double savedLon = view.rangeLon;
    const qint64 start = Clock::instance().ticks();
    // frames counts drawn frames and goes with the elapsed ticks to animationFrame; k / Frames is
    // the fraction handed to frame, and the frame where k equals Frames is drawn and ends the
    // loop.
    for (int frames = 1;; ++frames) {
        const int k = MapGestures::animationFrame(Clock::instance().ticks() - start, frames);
        const MapGestures::ZoomFrame shown = frame(double(k) / MapGestures::Frames);
        view = shown.view;
        buffer2.fill(Grey);
        if (!map.isNull()) {
            QPainter p(&buffer2);
            if (shown.scaled)
                p.drawImage(shown.target, map, shown.source);
            else
                p.drawImage(shown.target.topLeft(), map);
        }
        drawRegions(&buffer2);
        drawCaches(&buffer2);
        mapView->drawNow(buffer2);
        if (k == MapGestures::Frames)
            break;
    }
    view.rangeLat = savedLat;
    view.rangeLon = savedLon;
}

void mapWin::animateZoomOut()
{
    if (zoomSlider->value() == zoomSlider->minimum())
        return;
    const MapView start = view;
    const int W = buffer.width();
    const int H = buffer.height();
    animate([&](double f) { return MapGestures::zoomOutFrame(start, W, H, f); });
    zoomSlider->setValue(zoomSlider->value() - 1);
}

void mapWin::animateZoomIn()
{
    if (zoomSlider->value() == zoomSlider->maximum())
        return;
    const MapView start = view;
    const int W = buffer.width();
    const int H = buffer.height();
    animate([&](double f) { return MapGestures::zoomInFrame(start, W, H, f); });
    zoomSlider->setValue(zoomSlider->value() + 1);
}

void mapWin::doubleClickZoom(int x, int y)
{
    lastClicked.reset();
    const bool atMax = zoomSlider->value() == zoomSlider->maximum();
    LLatitude = view.Latitude;
    LLongitude = view.Longitude;
    const MapView start = view;
    const int W = buffer.width();
    const int H = buffer.height();
    animate([&](double f) { return MapGestures::doubleClickFrame(start, W, H, x, y, atMax, f); });
    // The centre is taken from the frame at f = 1 rather than from the view that animate left
    // behind.
    const MapView end = MapGestures::doubleClickFrame(start, W, H, x, y, atMax, 1.0).view;
    view.Latitude = end.Latitude;
    view.Longitude = end.Longitude;
    // At the top zoom the slider cannot step, so update() redraws at the new centre instead.
    if (!atMax)
        zoomSlider->setValue(zoomSlider->value() + 1);
    else
        update();
}
