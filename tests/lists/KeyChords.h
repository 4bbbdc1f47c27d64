#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Key presses as X brings them: to the window that has the keyboard, with
// the text the keyboard gives the key. A Ctrl chord of a letter types the
// control character of that letter (Ctrl+H the backspace character, Ctrl+C
// that of the keypad's Enter, Ctrl+M a carriage return), as it does there.
namespace KeyChords {

inline QString textOf(Qt::Key key, Qt::KeyboardModifiers mods)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (mods & Qt::ControlModifier)
            return QString(QChar(char16_t(key - Qt::Key_A + 1)));
        const char letter = char((mods & Qt::ShiftModifier) ? 'A' : 'a') + char(key - Qt::Key_A);
        return QString(QLatin1Char(letter));
    }
    switch (key) {
    case Qt::Key_Backspace: return QStringLiteral("\x08");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1B");
    case Qt::Key_Delete: return QStringLiteral("\x7F");
    case Qt::Key_Period: return QStringLiteral(".");
    default: return {};
    }
}

// Presses and releases the key on the window of the widget, whose focus
// widget then gets it the way the window system's keys reach it.
inline void press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* top = focus->window();
    QApplication::setActiveWindow(top);
    focus->setFocus(Qt::OtherFocusReason);
    QWindow* window = top->windowHandle();
    QTest::sendKeyEvent(QTest::Click, window, key, textOf(key, mods), mods);
}

}  // namespace KeyChords

// Line edits as xcb's: X11's key bindings give a line edit Ctrl+E (to the
// end of the line) and Ctrl+U (delete the line), so it claims those chords
// before any shortcut is tried (it accepts their shortcut override) and
// acts on them. Offscreen a line edit claims nothing. While this lives,
// every line edit polished from then on claims them as on xcb, from the
// field itself: behind any filter the program puts on the field as it
// takes the focus, as the field's own handling is.
class X11LineEditChords : public QObject {
public:
    X11LineEditChords() { qApp->installEventFilter(this); }
    ~X11LineEditChords() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish && qobject_cast<QLineEdit*>(watched))
            watched->installEventFilter(&m_fieldChords);
        return false;
    }

private:
    class FieldChords : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
                return false;
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_E && key->key() != Qt::Key_U))
                return false;
            key->accept();
            if (e->type() == QEvent::KeyPress) {
                auto* edit = static_cast<QLineEdit*>(watched);
                if (key->key() == Qt::Key_E) {
                    edit->end(false);
                } else if (!edit->isReadOnly()) {
                    edit->selectAll();
                    edit->del();
                }
            }
            return true;
        }
    };
    FieldChords m_fieldChords;
};
