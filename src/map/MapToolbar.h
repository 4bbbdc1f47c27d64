#pragma once

#include <QToolBar>

class QAction;

// The planner's toolbar: the three tools, Range and Map View menus, the
// names switch, the zoom buttons and "Show".
class MapToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MapToolbar(QWidget* parent = nullptr);

    QAction* MoveBtn = nullptr;
    QAction* LineBtn = nullptr;
    QAction* RectBtn = nullptr;
    QAction* ToolItem4 = nullptr;
    QAction* withinBtn = nullptr;
    QAction* viewBtn = nullptr;
    QAction* nameBtn = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* ToolItem5 = nullptr;
    QAction* ZoomOutBtn = nullptr;
    QAction* zoomInBtn = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* showBtn = nullptr;

    // Makes menu the drop-down menu of a drop-down button.
    void setDropDownMenu(QAction* button, QMenu* menu);
};
