/*
 * Maps the standard editing item names to an operation, finds the widget that really edits, and
 * asks per widget kind whether the operation can run. run() goes through can() before dispatching,
 * so an item is only carried out where it would also show as enabled. Line edits, plain text edits
 * and rich text edits share the same command names; item views only take Select All.
 */
#include "app/StandardEdit.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

enum class Op { None, Undo, Cut, Copy, Paste, SelectAll };

// Names compare exactly and case-sensitively; any other name, empty included, gives None, which
// every check refuses.
Op opOf(const QString& itemName)
{
    if (itemName == QLatin1String("EditUndo"))
        return Op::Undo;
    if (itemName == QLatin1String("EditCut"))
        return Op::Cut;
    if (itemName == QLatin1String("EditCopy"))
        return Op::Copy;
    if (itemName == QLatin1String("EditPaste"))
        return Op::Paste;
    if (itemName == QLatin1String("EditSelectAll"))
        return Op::SelectAll;
    return Op::None;
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Clipboard text that is empty counts as nothing to paste.
    return data && data->hasText() && !data->text().isEmpty();
}

// An editable combo box takes the focus itself and edits through its field.
QWidget* editorOf(QWidget* target)
{
    // A non-editable combo box gives null, so no editing item applies to it.
    if (auto* combo = qobject_cast<QComboBox*>(target))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return target;
}

bool canLine(Op op, const QLineEdit* e)
{
    // A password field never gives its text away.
    const bool shown = e->echoMode() == QLineEdit::Normal;
    switch (op) {
    // Read-only fields refuse undo, cut and paste but still allow copy and Select All.
    case Op::Undo: return !e->isReadOnly() && e->isUndoAvailable();
    case Op::Cut: return !e->isReadOnly() && shown && e->hasSelectedText();
    case Op::Copy: return shown && e->hasSelectedText();
    case Op::Paste: return !e->isReadOnly() && clipboardHasText();
    // Select All is off in an empty field even while it has the focus.
    case Op::SelectAll: return !e->text().isEmpty();
    case Op::None: break;
    }
    return false;
}

template <class TextEdit>
bool canText(Op op, const TextEdit* e)
{
    const bool selection = e->textCursor().hasSelection();
    switch (op) {
    case Op::Undo: return !e->isReadOnly() && e->document()->isUndoAvailable();
    case Op::Cut: return !e->isReadOnly() && selection;
    case Op::Copy: return selection;
    // canPaste leaves it to the widget whether the clipboard's content suits it.
    case Op::Paste: return !e->isReadOnly() && e->canPaste();
    case Op::SelectAll: return !e->document()->isEmpty();
    case Op::None: break;
    }
    return false;
}

// Line and text fields name their editing commands alike.
template <class TextEdit>
void runText(Op op, TextEdit* e)
{
    switch (op) {
    case Op::Undo: e->undo(); break;
    case Op::Cut: e->cut(); break;
    case Op::Copy: e->copy(); break;
    case Op::Paste: e->paste(); break;
    case Op::SelectAll: e->selectAll(); break;
    case Op::None: break;
    }
}

bool canList(Op op, const QAbstractItemView* v)
{
    // A list has no clipboard commands of its own; it selects all its rows
    // where it lets more than one be selected.
    if (op != Op::SelectAll || !v->model())
        return false;
    const auto mode = v->selectionMode();
    // Single-selection and no-selection views never allow it, nor does a view whose root has no
    // rows.
    return (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection)
        && v->model()->rowCount(v->rootIndex()) > 0;
}

}  // namespace

namespace StandardEdit {

bool isEditItem(const QString& itemName) { return opOf(itemName) != Op::None; }

bool can(const QString& itemName, QWidget* target)
{
    const Op op = opOf(itemName);
    QWidget* editor = target ? editorOf(target) : nullptr;
    // A null or disabled editor allows nothing, whatever the item.
    if (op == Op::None || !editor || !editor->isEnabled())
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return canLine(op, e);
    // QPlainTextEdit and QTextEdit do not derive from each other, so each needs its own cast; the
    // template serves both.
    if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        return canText(op, e);
    if (auto* e = qobject_cast<QTextEdit*>(editor))
        return canText(op, e);
    if (auto* v = qobject_cast<QAbstractItemView*>(editor))
        return canList(op, v);
    return false;
}

bool run(const QString& itemName, QWidget* target)
{
    if (!can(itemName, target))
        return false;
    const Op op = opOf(itemName);
    // Not null here, since can() has just accepted the same target.
    QWidget* editor = editorOf(target);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        runText(op, e);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        runText(op, e);
    } else if (auto* e = qobject_cast<QTextEdit*>(editor)) {
        runText(op, e);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(editor)) {
        // Only Select All reaches this branch, since canList allows nothing else.
        v->selectAll();
    }
    return true;
}

}  // namespace StandardEdit
