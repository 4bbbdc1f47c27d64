#include "app/MenuChords.h"

#include "app/MenuBar1.h"

#include <QApplication>
#include <QKeyEvent>

MenuChords::MenuChords(MenuBar1& bar)
    : QObject(&bar)
    , m_bar(bar)
{
}

void MenuChords::watch(QWidget* w)
{
    // Installed again at every focus, so that it comes before the filters
    // the control's own window put there.
    if (w)
        w->installEventFilter(this);
}

bool MenuChords::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const QString item = m_bar.commandOfChord(key);
    if (item.isEmpty())
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // The control does not claim it: the shortcut runs, with the items
        // enabled as they are now.
        m_bar.updateMenus();
        key->ignore();
        return true;
    }
    // The shortcut did not take the key (its item is off): the item decides.
    m_bar.choose(item);
    key->accept();
    return true;
}
