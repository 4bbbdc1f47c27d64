/*
 * Builds the main toolbar's actions in a fixed order and keeps each one in its public member. Each
 * button goes through button(), which adds an action with an icon and caption, names it, sets its
 * tooltip and sets whether it starts enabled. Two separators and an expanding spacer widget split
 * the buttons into groups.
 */
#include "mainwindow/MainToolbar.h"

#include "app/Pictures.h"

#include <QAction>
#include <QIcon>
#include <QSizePolicy>
#include <QWidget>

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("myMainToolbar"));
    // Fixed in place: the toolbar cannot be moved or floated, and no context menu is offered for
    // it.
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);

    // Import, export, add, map and the two GPS buttons start enabled; the others start disabled.
    importbtn = button(QStringLiteral("importbtn"), QStringLiteral("Import"), QStringLiteral("Import"),
                       Pictures::import_icon(), true);
    exportbtn = button(QStringLiteral("exportbtn"), QStringLiteral("Export"), QStringLiteral("Export to GPX"),
                       Pictures::export_icon(), true);
    addbtn = button(QStringLiteral("addbtn"), QStringLiteral("Add"), QStringLiteral("Add Waypoint/Cache"),
                    Pictures::add_icon(), true);
    deletebtn = button(QStringLiteral("deletebtn"), QStringLiteral("Delete"), QStringLiteral("Delete"),
                       Pictures::delete_icon(), false);
    LocationBtn = button(QStringLiteral("LocationBtn"), QStringLiteral("Set Location"),
                         QStringLiteral("Set your current location"), Pictures::location_icon(), false);
    ToolItem3 = addSeparator();
    ToolItem3->setObjectName(QStringLiteral("ToolItem3"));
    mapbtn = button(QStringLiteral("mapbtn"), QStringLiteral("Map"), QStringLiteral("Map Planner"),
                    Pictures::map_icon(), true);
    // With no help text, button() falls back to the caption "Logs" as the tooltip.
    logbtn = button(QStringLiteral("logbtn"), QStringLiteral("Logs"), QString(), Pictures::logs_icon(), false);
    notesbtn = button(QStringLiteral("notesbtn"), QStringLiteral("Notes"),
                      QStringLiteral("Add personal notes to the cache"), Pictures::notes_icon(), false);
    webbtn = button(QStringLiteral("webbtn"), QStringLiteral("Web"), QStringLiteral("View cache on website"),
                    Pictures::web_icon(), false);
    ToolItem1 = addSeparator();
    ToolItem1->setObjectName(QStringLiteral("ToolItem1"));
    // The spacer takes the toolbar's spare width, which pushes the GPS pair to its right end.
    auto* space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolItem2 = addWidget(space);
    ToolItem2->setObjectName(QStringLiteral("ToolItem2"));
    gpsGetbtn = button(QStringLiteral("gpsGetbtn"), QStringLiteral("From GPS"),
                       QStringLiteral("Download caches from GPS"), Pictures::fromgps_icon(), true);
    gpsSendbtn = button(QStringLiteral("gpsSendbtn"), QStringLiteral("To GPS"), QStringLiteral("Send caches to GPS"),
                        Pictures::togps_icon(), true);
}

QAction* MainToolbar::button(const QString& name, const QString& caption, const QString& help, const QPixmap& icon,
                             bool enabled)
{
    // addAction appends, so the order of calls in the constructor is the order on the toolbar.
    QAction* a = addAction(QIcon(icon), caption);
    a->setObjectName(name);
    // An empty help text falls back to the caption, so every button gets a tooltip.
    a->setToolTip(help.isEmpty() ? caption : help);
    a->setEnabled(enabled);
    return a;
}
