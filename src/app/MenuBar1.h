#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class MenuChords;
class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

// The program's one menu bar: the menus File, Edit, Cache and Help with their
// items, each named; code finds an item by its name. The menus live here for
// the whole run and are shown in the main window's menu bar (each new main
// window attaches the same menus).
//
// Commands go by item name: the front window's handler for the name runs if
// it has one, else the application's. Before a menu opens, and before a
// command runs, the items are enabled again: items with AutoEnable on are
// enabled, the others disabled unless the front window's enabling handler
// enables them.
class MenuBar1 : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;
    using Enabler = std::function<void()>;

    // The single instance, built on first use.
    static MenuBar1& instance();

    QList<QMenu*> menus() const { return m_menus; }
    // The item of that name at any depth; for a menu's name, its menu action.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;
    bool autoEnable(const QString& name) const;

    // Shows the menus in bar (a window's own menu bar widget).
    void attachTo(QMenuBar* bar);

    // window == nullptr: an application-level handler.
    void installHandler(const QString& itemName, Handler handler, QWidget* window = nullptr);
    void installEnabler(QWidget* window, Enabler enabler);
    void removeHandler(const QString& itemName, QWidget* window = nullptr);
    // Forgets every handler and the enabler of window.
    void removeWindow(QWidget* window);
    // The window whose handlers answer when no window of ours is active
    // (the main window; also what the offscreen platform leaves us).
    void setDefaultWindow(QWidget* window) { m_defaultWindow = window; }

    // The front window as far as commands go.
    QWidget* frontWindow() const;
    // AutoEnable, then the front window's enabling handler.
    void updateMenus();
    // Runs the command of an item as if the user had chosen it; returns
    // whether a handler took it. A disabled item runs nothing.
    bool choose(const QString& itemName);
    // The item whose shortcut the key press is, for the chords the menus
    // take from a focused field (MenuChords): "" for none and for the
    // standard editing items, whose command is the field's own editing.
    QString commandOfChord(const QKeyEvent* e) const;

    // What a quit from the menu does (set by the application).
    std::function<void()> quitRequested;

private:
    MenuBar1();
    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();

    enum class Kind { Plain, ApplicationMenu, Preferences, Quit };
    QMenu* addMenu(const QString& name, const QString& text);
    void addItem(const QString& menuName, const QString& name, Kind kind, const QString& text,
                 const QString& shortcut, bool autoEnable);
    bool dispatch(const QString& itemName);
    bool standardEdit(const QString& itemName);
    // The widget the editing items act on: the focused one, or the one the
    // menu bar took the focus from.
    QWidget* editTarget() const;
    static bool isMenuWidget(const QWidget* w);

    QList<QMenu*> m_menus;
    QHash<QString, QAction*> m_items;
    QHash<QString, bool> m_autoEnable;
    QHash<QString, Handler> m_appHandlers;
    QHash<QWidget*, QHash<QString, Handler>> m_windowHandlers;
    QHash<QWidget*, Enabler> m_enablers;
    QPointer<QWidget> m_defaultWindow;
    QPointer<QWidget> m_lastFocus;
    MenuChords* m_chords = nullptr;
};
