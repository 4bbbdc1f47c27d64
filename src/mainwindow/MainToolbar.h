#pragma once

#include <QToolBar>

// The main window's toolbar: its buttons are built once, in this order, and
// each is kept in the property of its name. Which of them are enabled is
// decided by the main list's selection handler, not here.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    QAction* importbtn;
    QAction* exportbtn;
    QAction* addbtn;
    QAction* deletebtn;
    QAction* LocationBtn;
    QAction* ToolItem3;  // separator
    QAction* mapbtn;
    QAction* logbtn;
    QAction* notesbtn;
    QAction* webbtn;
    QAction* ToolItem1;  // separator, taken out when the toolbar opens
    QAction* ToolItem2;  // flexible space
    QAction* gpsGetbtn;
    QAction* gpsSendbtn;

private:
    QAction* button(const QString& name, const QString& caption, const QString& help, const QPixmap& icon,
                    bool enabled);
};
