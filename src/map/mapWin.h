#pragma once

#include "map/core/MapGestures.h"
#include "map/core/MapView.h"
#include "platform/HttpClient.h"
#include "records/CacheHost.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class MapCanvas;
class MapToolbar;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class Shape;
class httpImage;

// The map planner: the caches of the main list drawn over a static map image
// of the view, with the regions the user draws, a Range filter around them,
// and "Show", which hands the caches in range back to the main list.
//
// One window at a time, reached through instance(); closing it discards the
// view. The regions and map settings live in Global_variables.
class mapWin : public QMainWindow {
    Q_OBJECT
public:
    // The open map window, created when none is open.
    static mapWin* instance();
    static mapWin* existing();
    ~mapWin() override;

    // How the Shift and Command (Control) keys are read at the moment of a
    // test; tests replace it.
    static inline std::function<Qt::KeyboardModifiers()> keyboardModifiers;

    // --- properties ---
    QImage map;
    QString mapAddress;  // the request whose reply `map` is; empty for the grey opening picture
    MapView view;  // Latitude, Longitude, rangeLat, rangeLon over mapView
    int lx = 0;
    int ly = 0;
    double LLongitude = 0;
    double LLatitude = 0;
    QImage buffer;
    GeocacheRef mouseOverCache;
    bool autoChanged = false;
    int theTool = 0;  // 0 browse, 1 line, 2 rectangle
    QImage buffer2;
    std::shared_ptr<Shape> mouseOverRegion;
    bool commandClicked = false;
    QList<GeocacheRef> caches;
    // The tick of the last single press; none before the first press and
    // after a double click (a tick of 0 is a press like any other).
    std::optional<qint64> lastClicked;
    QAction* lastViewMenu = nullptr;
    QList<QAction*> distanceMenus;
    QMenu* distanceMenu = nullptr;
    bool actionKeyDown = false;
    bool isLoaded = false;

    // --- controls ---
    QFrame* Separator2 = nullptr;
    QFrame* Separator3 = nullptr;
    MapCanvas* mapView = nullptr;
    httpImage* httpImage1 = nullptr;
    QSlider* zoomSlider = nullptr;
    QLabel* infoText = nullptr;
    QLabel* infoText3 = nullptr;
    QLabel* infoText2 = nullptr;
    MapToolbar* MapToolbar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* viewMenu = nullptr;

    // --- operations ---
    void Load();
    void updateView();
    void update();
    int lattoY(double lat) const { return view.lattoY(lat); }
    int lontoX(double lon) const { return view.lontoX(lon); }
    double xtoLon(int x) const { return view.xtoLon(x); }
    double ytoLat(int y) const { return view.ytoLat(y); }
    double minLatitude() const { return view.minLatitude(); }
    double minLongitude() const { return view.minLongitude(); }
    void drawCaches(QImage* target = nullptr);
    void drawRegions(QImage* target = nullptr);
    void updateDistancePopup();
    void checkMouseOver(int x, int y);
    void deselectRegions();
    void deleteRegions();
    bool withinRegions(double lat, double lon, double d) const;
    void updateCursor();
    void updateCaches();
    void updateWithin();
    bool checkBrowseKey() const;
    void animateZoomOut();
    void animateZoomIn();

    // --- handlers ---
    bool mapView_MouseDown(int x, int y, bool contextual = false);
    void mapView_MouseDrag(int x, int y);
    void mapView_MouseUp(int x, int y);
    void mapView_MouseMove(int x, int y);
    void mapView_MouseExit();
    void httpImage1_PageReceived(const QString& url, int httpStatus, const HttpClient::Headers& headers,
                                 const QByteArray& content);
    void zoomSlider_ValueChanged();
    void MapToolbar1_Open();
    void MapToolbar1_DropDownMenuAction(QAction* item, QAction* entry);
    void MapToolbar1_Action(QAction* item);
    void Timer1_Action();

    void Event_Open();
    void Event_Resized();
    bool Event_KeyDown(const QString& key);
    void Event_Activate();
    void Event_Close();
    void Event_EnableMenuItems();
    bool _FileClose_Action();
    bool _EditSelectAll_Action();
    bool _EditClear_Action();

    // The request text update() sends for the current view.
    QString requestAddress() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The grey of a map without its picture.
    static inline const QColor Grey{200, 200, 200};
    // The canvas as designed, the least it gives up to, and the status
    // texts' row below it.
    static constexpr QSize DesignedCanvas{640, 480};
    static constexpr QSize SmallestCanvas{64, 64};
    static constexpr int StatusHeight = 22;
    static Qt::KeyboardModifiers modifiersNow();
    static bool shiftDown();

    mapWin();
    void _CreateControls0();
    void Separator3_Open();
    void AddMenuHandlers();
    void cacheClicked(const GeocacheRef& cache);
    void doubleClickZoom(int x, int y);
    // The frame loop of the zoom animations: frame(f) gives the view and
    // the placing of the old picture, drawn into buffer2 with the markers.
    void animate(const std::function<MapGestures::ZoomFrame(double f)>& frame);
    void syncCanvasSize();
    void layoutContent(const QSize& canvas);
    void fitToScreen();
    QSize frameExtent() const;
    void enableZoomButtons();

    bool m_closed = false;
    QSize m_fittedFrame;  // the frame the window was fitted with
    QSize m_beyondCanvas{-1, -1};  // the window's size less its canvas's, once known
    static inline mapWin* s_instance = nullptr;
};
