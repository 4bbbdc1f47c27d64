#pragma once

#include <QObject>

class MenuBar1;
class QWidget;

// The menus' shortcuts typed in a field. Before a shortcut is tried, the
// focused control may claim the chord for its own editing, and a line edit
// does so wherever the desktop binds the chord (X11 desktops give Ctrl+E to
// the end of the line and Ctrl+U to deleting the line). A chord that a menu
// item shows belongs to the menus instead, from whatever control has the
// focus, in every window the menus serve: the item runs its command, or
// nothing where it is off, and the field does nothing with the chord. The
// standard editing items leave their chords to the field, whose own editing
// is their command; every other chord stays the field's. While a modal
// dialog or a pop-up is up, the menus serve no window and the fields keep
// every chord.
class MenuChords : public QObject {
public:
    explicit MenuChords(MenuBar1& bar);

    // Lets the menus' chords through w, the control that took the focus.
    void watch(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MenuBar1& m_bar;
};
