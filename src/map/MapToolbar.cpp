/*
 * Builds the planner's map toolbar and hands out its actions through public members. Items are
 * appended in call order, left to right: Browse, Line and Rectangle as checkable tools, a
 * separator, Range, Map View and Hide Names, a separator, a stretching spacer, Zoom Out and Zoom
 * In, a separator and Show. Each item gets an object name equal to its member's name.
 * setDropDownMenu is called later, with actions already on the bar, to hang menus on them.
 */
#include "map/MapToolbar.h"

#include "app/Pictures.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// The action is owned by the bar and is appended at its end, so the order of calls sets the order
// on screen; a tooltip is set only when help is not empty.
QAction* button(QToolBar* bar, const char* name, const QString& caption, const QPixmap& icon,
                const QString& help, bool toggle)
{
    auto* a = new QAction(QIcon(icon), caption, bar);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(toggle);
    if (!help.isEmpty())
        a->setToolTip(help);
    bar->addAction(a);
    return a;
}

// Separators get an object name and a text, as the spacer does.
QAction* separator(QToolBar* bar, const char* name)
{
    QAction* a = bar->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    a->setText(QStringLiteral("Untitled"));
    return a;
}

}  // namespace

MapToolbar::MapToolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("MapToolbar1"));
    // Neither movable nor floatable, so the bar stays where the window puts it.
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
    MoveBtn = button(this, "MoveBtn", QStringLiteral("Browse"), Pictures::move_icon(), {}, true);
    LineBtn = button(this, "LineBtn", QStringLiteral("Line"), Pictures::line_icon(),
                     QStringLiteral("Set line paths for caches"), true);
    RectBtn = button(this, "RectBtn", QStringLiteral("Rectangle"), Pictures::rect_icon(),
                     QStringLiteral("Set regions for caches"), true);
    ToolItem4 = separator(this, "ToolItem4");
    withinBtn = button(this, "withinBtn", QStringLiteral("Range"), Pictures::range_icon(),
                       QStringLiteral("Set the distance from path/region to show caches"), false);
    viewBtn = button(this, "viewBtn", QStringLiteral("Map View"), Pictures::view_icon(),
                     QStringLiteral("Change map views"), false);
    nameBtn = button(this, "nameBtn", QStringLiteral("Hide Names"), Pictures::name_icon(), {}, false);
    ToolItem1 = separator(this, "ToolItem1");
    auto* space = new QWidget(this);
    // Expanding horizontally, the spacer takes all spare width, which pushes the zoom buttons and
    // Show to the right end.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolItem5 = addWidget(space);
    ToolItem5->setObjectName(QStringLiteral("ToolItem5"));
    ToolItem5->setText(QStringLiteral("Untitled"));
    ZoomOutBtn = button(this, "ZoomOutBtn", QStringLiteral("Zoom Out"), Pictures::zoomout_icon(), {}, false);
    zoomInBtn = button(this, "zoomInBtn", QStringLiteral("Zoom In"), Pictures::zoomin_icon(), {}, false);
    ToolItem2 = separator(this, "ToolItem2");
    showBtn = button(this, "showBtn", QStringLiteral("Show"), Pictures::show_icon(),
                     QStringLiteral("Show the caches in the main list"), false);
}

void MapToolbar::setDropDownMenu(QAction* btn, QMenu* menu)
{
    btn->setMenu(menu);
    // widgetForAction gives the button Qt made for the action, and InstantPopup opens the menu on
    // any click of it; for an action without such a button the cast gives nullptr and only the
    // menu is set.
    if (auto* tb = qobject_cast<QToolButton*>(widgetForAction(btn)))
        tb->setPopupMode(QToolButton::InstantPopup);
}
