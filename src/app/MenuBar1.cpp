/*
 * Builds the menus once as named actions, kept in hashes keyed by item name, and routes every
 * triggered item through dispatch. Windows and the application register handlers and enablers by
 * item name. updateMenus works out each item's enabled state from AutoEnable, the front window's
 * handlers and the focused field, then lets the front window's enabler adjust it. dispatch
 * refreshes that state first, then tries the front window's handler, the application's, the quit
 * callback and finally the standard editing of the remembered field. A focus listener remembers
 * that field and hands each newly focused control to MenuChords.
 */
#include "app/MenuBar1.h"

#include "app/MenuChords.h"
#include "app/StandardEdit.h"
#include "platform/KeyNames.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

MenuBar1& MenuBar1::instance()
{
    // A function-local static: the lambda runs on the first call only, and every later call
    // returns the same heap object, which is never deleted. Constructor runs after the constructor
    // has finished, so the menus are built on a complete object.
    static MenuBar1* bar = [] {
        auto* b = new MenuBar1;
        b->Constructor();
        return b;
    }();
    return *bar;
}

MenuBar1::MenuBar1()
    : m_chords(new MenuChords(*this))
{
    // The menu bar takes the keyboard focus while its menus are worked from
    // the keyboard; the editing items still act on the field it took it from.
    // The control that has the focus lets the menus' chords through.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // Focus moving onto the menu bar or a menu is ignored, so m_lastFocus keeps the field
            // the user was typing in while a menu is worked from the keyboard.
            if (now && !isMenuWidget(now)) {
                m_lastFocus = now;
                m_chords->watch(now);
            }
        });
}

bool MenuBar1::isMenuWidget(const QWidget* w)
{
    // True for the menu bar and for any of its menus; the focus listener and editTarget use it to
    // look past them.
    return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w);
}

QWidget* MenuBar1::editTarget() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && !isMenuWidget(focus))
        return focus;
    // Reached when the focus is on a menu or nowhere. With no focus widget at all the result is
    // nullptr even if a field was remembered, and a remembered field that is hidden is not used
    // either.
    return focus && m_lastFocus && m_lastFocus->isVisible() ? m_lastFocus.data() : nullptr;
}

void MenuBar1::Constructor()
{
    // The menus are made in this order, which is also the order attachTo adds them to a bar: File,
    // Edit, Cache, Help.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

QMenu* MenuBar1::addMenu(const QString& name, const QString& text)
{
    auto* m = new QMenu(text);
    m->setObjectName(name);
    // The menu action gets the menu's name, so item() called with a menu's name returns its menu
    // action.
    m->menuAction()->setObjectName(name);
    m_menus << m;
    m_items.insert(name, m->menuAction());
    // A menu's own action is always auto-enabled, so updateMenus keeps the menu title on.
    m_autoEnable.insert(name, true);
    // Each time a menu is about to open, every item's enabled state is worked out afresh.
    connect(m, &QMenu::aboutToShow, this, &MenuBar1::updateMenus);
    return m;
}

void MenuBar1::addItem(const QString& menuName, const QString& name, Kind kind, const QString& text,
                       const QString& shortcut, bool autoEnable)
{
    QMenu* m = menu(menuName);
    auto* a = new QAction(text, m);
    a->setObjectName(name);
    // A caption of "-" marks a separator, and a separator never gets a shortcut even if one is
    // passed.
    if (text == QLatin1String("-")) {
        a->setText(QString());  // a separator's "-" is its kind, not a caption
        a->setSeparator(true);
    } else if (!shortcut.isEmpty()) {
        // The text is parsed in QKeySequence's portable form; for example "Ctrl+," becomes the
        // Preferences chord.
        a->setShortcut(QKeySequence(shortcut));
        // Shortcuts reach the front window whichever window it is, as the
        // one menu bar does on the Mac.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // The menu role tells Qt which items it may move into the macOS application menu. Plain items
    // get NoRole, so Qt does not move them because of their text.
    switch (kind) {
    case Kind::Plain: a->setMenuRole(QAction::NoRole); break;
    // ApplicationMenu items take AboutRole, except separators, which keep NoRole.
    case Kind::ApplicationMenu: a->setMenuRole(a->isSeparator() ? QAction::NoRole : QAction::AboutRole); break;
    case Kind::Preferences: a->setMenuRole(QAction::PreferencesRole); break;
    case Kind::Quit: a->setMenuRole(QAction::QuitRole); break;
    }
    m->addAction(a);
    // Names are hash keys: an item added under a name already in use replaces the earlier entry in
    // m_items and m_autoEnable, while both actions stay in the menu.
    m_items.insert(name, a);
    m_autoEnable.insert(name, autoEnable);
    // Every item, separators included, goes through dispatch, with its name captured by value.
    connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
}

// File
void MenuBar1::Untitled0()
{
    const QString menu = QStringLiteral("FileMenu");
    addMenu(menu, QStringLiteral("&File"));
    addItem(menu, QStringLiteral("FileNewCachelist"), Kind::Plain, QStringLiteral("New Cachelist"), QStringLiteral("Ctrl+N"), true);
    addItem(menu, QStringLiteral("FileImport"), Kind::Plain, QStringLiteral("Import Caches..."), QStringLiteral("Ctrl+O"), true);
    addItem(menu, QStringLiteral("FileOpenDatabase"), Kind::Plain, QStringLiteral("Open Library..."), QString(), true);
    addItem(menu, QStringLiteral("FileClose"), Kind::Plain, QStringLiteral("Close"), QStringLiteral("Ctrl+W"), true);
    addItem(menu, QStringLiteral("UntitledSeparator0"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("FileExport"), Kind::Plain, QStringLiteral("Export to GPX..."), QStringLiteral("Ctrl+E"), true);
    addItem(menu, QStringLiteral("UntitledSeparator"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("FileQuit"), Kind::Quit, QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"), true);
}

// Edit
void MenuBar1::Untitled1()
{
    const QString menu = QStringLiteral("EditMenu");
    addMenu(menu, QStringLiteral("&Edit"));
    addItem(menu, QStringLiteral("EditUndo"), Kind::Plain, QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), true);
    addItem(menu, QStringLiteral("UntitledMenu1"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("EditCut"), Kind::Plain, QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), true);
    addItem(menu, QStringLiteral("EditCopy"), Kind::Plain, QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), true);
    addItem(menu, QStringLiteral("EditPaste"), Kind::Plain, QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"), true);
    // Delete is the only Edit item added with AutoEnable off, so it stays disabled unless the
    // front window's enabler turns it on.
    addItem(menu, QStringLiteral("EditClear"), Kind::Plain, QStringLiteral("&Delete"), QString(), false);
    addItem(menu, QStringLiteral("UntitledMenu0"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("EditSelectAll"), Kind::Plain, QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"), true);
    addItem(menu, QStringLiteral("UntitledSeparator3"), Kind::ApplicationMenu, QStringLiteral("-"), QString(), true);
    // PreferencesRole lets Qt place this item in the macOS application menu.
    addItem(menu, QStringLiteral("EditPreferences"), Kind::Preferences, QStringLiteral("Preferences..."), QStringLiteral("Ctrl+,"), true);
}

// Cache
void MenuBar1::Untitled2()
{
    const QString menu = QStringLiteral("CacheMenu");
    addMenu(menu, QStringLiteral("Cache"));
    addItem(menu, QStringLiteral("CacheAdd"), Kind::Plain, QStringLiteral("Add..."), QStringLiteral("Ctrl+G"), true);
    addItem(menu, QStringLiteral("UntitledSeparator6"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("CacheUploadtoGPS"), Kind::Plain, QStringLiteral("Upload to GPS..."), QStringLiteral("Ctrl+U"), true);
    addItem(menu, QStringLiteral("CacheDownloadfromGPS"), Kind::Plain, QStringLiteral("Download from GPS..."), QStringLiteral("Ctrl+D"), true);
    addItem(menu, QStringLiteral("UntitledSeparator2"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("CacheShowMap"), Kind::Plain, QStringLiteral("Show Map..."), QStringLiteral("Ctrl+M"), true);
    // The Cache items added with AutoEnable false stay disabled until the front window's enabler
    // turns them on.
    addItem(menu, QStringLiteral("CacheShowonWebsite"), Kind::Plain, QStringLiteral("Show on Website..."), QString(), false);
    addItem(menu, QStringLiteral("UntitledSeparator5"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("CacheViewLogs"), Kind::Plain, QStringLiteral("Logs..."), QStringLiteral("Ctrl+L"), false);
    addItem(menu, QStringLiteral("CacheViewMoreInfo"), Kind::Plain, QStringLiteral("More Info..."), QStringLiteral("Ctrl+I"), true);
    addItem(menu, QStringLiteral("CachePersonalNotes"), Kind::Plain, QStringLiteral("Personal Notes..."), QString(), false);
    addItem(menu, QStringLiteral("CacheUpdateInfo"), Kind::Plain, QStringLiteral("Update Info"), QString(), false);
    addItem(menu, QStringLiteral("UntitledSeparator4"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("CacheSetLocation"), Kind::Plain, QStringLiteral("Set Current Location"), QStringLiteral("Ctrl+S"), false);
    addItem(menu, QStringLiteral("UntitledSeparator1"), Kind::Plain, QStringLiteral("-"), QString(), true);
    addItem(menu, QStringLiteral("CacheRemovefromLibrary"), Kind::Plain, QStringLiteral("Remove from Library"), QString(), false);
}

// Help
void MenuBar1::Untitled3()
{
    const QString menu = QStringLiteral("HelpMenu");
    addMenu(menu, QStringLiteral("Help"));
    // AboutRole lets Qt move this item into the macOS application menu.
    addItem(menu, QStringLiteral("HelpAboutTrailvault"), Kind::ApplicationMenu, QStringLiteral("About Trailvault..."), QString(), true);
    addItem(menu, QStringLiteral("SeparatorMenu"), Kind::ApplicationMenu, QStringLiteral("-"), QString(), true);
}

// Returns nullptr for a name that was never added.
QAction* MenuBar1::item(const QString& name) const { return m_items.value(name); }

QMenu* MenuBar1::menu(const QString& name) const
{
    // A linear search of the menus by object name; returns nullptr if none matches.
    for (QMenu* m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

// A name that was never added counts as auto-enabled.
bool MenuBar1::autoEnable(const QString& name) const { return m_autoEnable.value(name, true); }

void MenuBar1::attachTo(QMenuBar* bar)
{
    // The same QMenu objects are added to each bar, so several windows share one set of menus and
    // actions.
    for (QMenu* m : m_menus)
        bar->addMenu(m);
}

void MenuBar1::installHandler(const QString& itemName, Handler handler, QWidget* window)
{
    // operator[] creates an empty table the first time a window is seen. A second install for the
    // same name replaces the earlier handler.
    if (window)
        m_windowHandlers[window].insert(itemName, std::move(handler));
    else
        m_appHandlers.insert(itemName, std::move(handler));
}

void MenuBar1::removeHandler(const QString& itemName, QWidget* window)
{
    // operator[] here also creates an empty table for a window that had none, which then counts as
    // having handlers in frontWindow.
    if (window)
        m_windowHandlers[window].remove(itemName);
    else
        m_appHandlers.remove(itemName);
}

// One enabler per window; a later call replaces the earlier one.
void MenuBar1::installEnabler(QWidget* window, Enabler enabler) { m_enablers.insert(window, std::move(enabler)); }

void MenuBar1::removeWindow(QWidget* window)
{
    // Windows are keyed by raw pointer, so a window must be removed before it is destroyed, or a
    // later widget at the same address would inherit its handlers.
    m_windowHandlers.remove(window);
    m_enablers.remove(window);
    if (m_defaultWindow == window)
        m_defaultWindow = nullptr;
}

QWidget* MenuBar1::frontWindow() const
{
    QWidget* active = QApplication::activeWindow();
    // An active window that has handlers or an enabler is the front window outright.
    if (active && (m_windowHandlers.contains(active) || m_enablers.contains(active)))
        return active;
    // A visible active window other than the default one is also returned; with no handlers
    // registered for it, dispatch falls through to the application handlers.
    if (active && active != m_defaultWindow.data() && active->isVisible())
        return active;  // a window of ours without commands (a dialog)
    // With no active window, or a hidden one, the default window is used, which may be nullptr.
    return m_defaultWindow.data();
}

void MenuBar1::updateMenus()
{
    QWidget* front = frontWindow();
    const auto handlers = m_windowHandlers.constFind(front);
    QWidget* target = editTarget();
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        // Each item starts from its AutoEnable flag. This loop only ever turns an item off; only
        // the enabler below can turn an off item on.
        bool on = m_autoEnable.value(it.key(), true);
        // An editing item that the front window does not answer itself is on
        // only where the focused field can do it.
        if (on && StandardEdit::isEditItem(it.key())
            && !(handlers != m_windowHandlers.constEnd() && handlers.value().contains(it.key())))
            on = StandardEdit::can(it.key(), target);
        // Menu actions are in m_items too, so the menu titles are enabled or disabled here as
        // well.
        it.value()->setEnabled(on);
    }
    const auto enabler = m_enablers.constFind(front);
    // The enabler runs last, so whatever it sets overrides the loop above; it runs only when there
    // is a front window.
    if (front && enabler != m_enablers.constEnd() && enabler.value())
        enabler.value()();
}

bool MenuBar1::choose(const QString& itemName)
{
    QAction* a = item(itemName);
    // An unknown name returns false before any menu is updated.
    if (!a)
        return false;
    return dispatch(itemName);
}

QString MenuBar1::commandOfChord(const QKeyEvent* e) const
{
    // Keys Qt cannot name, such as a bare modifier, match no item.
    if (e->key() == 0 || e->key() == Qt::Key_unknown)
        return {};
    const QKeySequence chord = KeyNames::chord(e);
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        // Editing items are skipped, so the focused field keeps chords such as Ctrl+C for its own
        // editing.
        if (StandardEdit::isEditItem(it.key()))
            continue;
        // Separators and items without a shortcut have an empty list and never match.
        if (it.value()->shortcuts().contains(chord))
            return it.key();
    }
    return {};
}

bool MenuBar1::dispatch(const QString& itemName)
{
    // The enabled state may be stale for a shortcut: decide afresh.
    updateMenus();
    QAction* a = item(itemName);
    // An unknown or disabled item runs nothing; this is how a shortcut for an item that has just
    // gone off is refused.
    if (!a || !a->isEnabled())
        return false;
    QWidget* front = frontWindow();
    const auto handlers = m_windowHandlers.constFind(front);
    if (front && handlers != m_windowHandlers.constEnd()) {
        const auto h = handlers.value().constFind(itemName);
        // A window handler that returns false lets the application's handler for the same name try
        // next.
        if (h != handlers.value().constEnd() && h.value() && h.value()())
            return true;
    }
    const auto app = m_appHandlers.constFind(itemName);
    if (app != m_appHandlers.constEnd() && app.value() && app.value()())
        return true;
    // Quit that no handler took goes to quitRequested, and counts as handled even when
    // quitRequested is unset.
    if (itemName == QLatin1String("FileQuit")) {
        if (quitRequested)
            quitRequested();
        return true;
    }
    // Whatever is left falls to standard editing, which reports whether the target field did it;
    // for an item with no editing meaning that is false.
    return standardEdit(itemName);
}

// Undo, Cut, Copy and Paste (and Select All where no window takes it) have
// no command of the program: they do the platform's standard editing in the
// focused text field or list.
bool MenuBar1::standardEdit(const QString& itemName) { return StandardEdit::run(itemName, editTarget()); }
