#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QKeyEvent;

// The one place where a key event becomes the key text the handlers compare:
// the named keys as the control characters the designs name them by
// (Backspace 8, Return 13, the keypad's Enter 3, ...), other keys as the text
// they type. The key is read from key() and the modifiers, never from the
// text of a Ctrl chord: X gives Ctrl+H the text of Backspace, Ctrl+C that of
// the keypad's Enter and Ctrl+M that of Return.
namespace KeyNames {

inline const QString Backspace = QStringLiteral("\x08");
inline const QString Enter = QStringLiteral("\x03");  // the keypad's Enter
inline const QString Return = QStringLiteral("\r");
inline const QString Tab = QStringLiteral("\t");
inline const QString Escape = QStringLiteral("\x1B");
inline const QString Left = QStringLiteral("\x1C");
inline const QString Right = QStringLiteral("\x1D");
inline const QString Up = QStringLiteral("\x1E");
inline const QString Down = QStringLiteral("\x1F");
inline const QString ForwardDelete = QStringLiteral("\x7F");

// The key text of a key press. A named key pressed with Ctrl, Alt or Meta,
// and any other key pressed with Ctrl or Meta, is a chord and has none ("");
// the widget's own handling (copy, paste, a menu's shortcut) then takes it.
// Shift and the keypad leave the key as it is. Control characters in a
// typed text are dropped, so no handler mistakes them for a named key.
QString keyText(const QKeyEvent* e);

// The chord of a key press as a shortcut names it: the key with Ctrl, Alt,
// Meta and Shift (the keypad's flag dropped), as the menus compare it.
QKeySequence chord(const QKeyEvent* e);

// The platform's cancel key: Escape, or Ctrl+. (Command-period on macOS).
bool isCancelKey(const QKeyEvent* e);
QList<QKeySequence> cancelKeys();
// The cancel keys named for the user: "Esc or Ctrl+." (on macOS "Esc or ⌘.").
QString cancelKeysText();

}  // namespace KeyNames
