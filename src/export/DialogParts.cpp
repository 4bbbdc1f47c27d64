/*
 * Builders the GPS dialogs share: a digit-only field, a lenient parser for its text, and the setup
 * that makes a window a fixed-size, application-modal dialog that is deleted when closed.
 */
#include "export/DialogParts.h"
#include "platform/PixelFont.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace DialogParts {

QLineEdit* twoDigitField(QWidget* parent, const QString& text, bool rightAligned)
{
    auto* field = new QLineEdit(text, parent);
    field->setMaxLength(2);
    // The pattern allows zero to two digits, so a field emptied while typing stays valid; the
    // validator is parented to the field and goes with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), field));
    if (rightAligned)
        field->setAlignment(Qt::AlignRight);
    return field;
}

int leadingNumber(const QString& text)
{
    int value = 0;
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int digits = 0;
    // Reads at most nine digits, so the value stays below 10^9 and fits an int: " 42x" gives 42,
    // "1234567890" gives 123456789, "-5" gives 0.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9') && digits < 9; ++i, ++digits)
        value = value * 10 + (text.at(i).unicode() - '0');
    return value;
}

void makeFixedDialog(QWidget* w, const QString& title, int width, int height)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setWindowTitle(title);
    w->setWindowModality(Qt::ApplicationModal);
    // Closing deletes the widget, so a caller keeping a pointer to it must drop that pointer in
    // the destructor, as the GPS dialogs do with s_instance.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setFixedSize(width, height);
    w->setFont(PixelFont::sized(PixelFont::SystemPixels));
}

}  // namespace DialogParts
