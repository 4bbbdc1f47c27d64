#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Helpers the export and GPS dialogs build their forms with.
namespace DialogParts {

// A one-line field for at most two digits, right-aligned or not.
QLineEdit* twoDigitField(QWidget* parent, const QString& text, bool rightAligned);

// The whole number at the start of a text; 0 when there is none.
int leadingNumber(const QString& text);

// The dialog window's flags: a title bar without a close box.
void makeFixedDialog(QWidget* w, const QString& title, int width, int height);

}  // namespace DialogParts
