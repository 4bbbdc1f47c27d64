/*
 * Turns a key press into what the handlers and menus compare. Named keys map to their
 * control-character constants. Other keys give their typed text with control characters removed. A
 * chord with Ctrl or Meta gives empty text. The cancel-key list feeds the text shown to the user,
 * so the two always name the same keys.
 */
#include "platform/KeyNames.h"

#include <QKeyEvent>

namespace KeyNames {

namespace {

QString namedKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return Backspace;
    case Qt::Key_Delete: return ForwardDelete;
    case Qt::Key_Return: return Return;
    case Qt::Key_Enter: return Enter;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Tab: return Tab;
    case Qt::Key_Left: return Left;
    case Qt::Key_Right: return Right;
    case Qt::Key_Up: return Up;
    case Qt::Key_Down: return Down;
    default: return {};
    }
}

}  // namespace

QString keyText(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Either flag makes a command chord, so no Ctrl or Meta press ever yields typed text.
    const bool command = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const QString named = namedKey(e->key());
    if (!named.isEmpty())
        return command || (mods & Qt::AltModifier) ? QString() : named;
    if (command)
        return {};
    QString typed = e->text();
    typed.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return typed;
}

QKeySequence chord(const QKeyEvent* e)
{
    // Clearing KeypadModifier lets the keypad's Enter and digits match shortcuts written with the
    // plain key of the same code.
    return QKeySequence(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
}

bool isCancelKey(const QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return true;
    return e->key() == Qt::Key_Period && (e->modifiers() & Qt::ControlModifier);
}

QList<QKeySequence> cancelKeys()
{
    return {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Period)};
}

QString cancelKeysText()
{
    QStringList names;
    for (const QKeySequence& k : cancelKeys())
        names << k.toString(QKeySequence::NativeText);
    return names.join(QStringLiteral(" or "));
}

}  // namespace KeyNames
