#pragma once

#include <QString>

class QWidget;

// Undo, Cut, Copy, Paste and Select All as the platform's standard editing
// does them in the focused field: an item is on only where the widget can do
// it (a selection to copy, text on the clipboard to paste into a field that
// takes input...), and running it calls the widget's own editing.
namespace StandardEdit {

// Whether itemName is one of the standard editing items.
bool isEditItem(const QString& itemName);
// Whether the item would do something in target (which may be null).
bool can(const QString& itemName, QWidget* target);
// Does the item in target; false where it cannot.
bool run(const QString& itemName, QWidget* target);

}  // namespace StandardEdit
