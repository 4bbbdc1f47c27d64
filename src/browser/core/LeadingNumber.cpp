/*
 * Reads a number from the start or the first word of a text, and writes a double in the list's
 * short decimal form.
 */
#include "browser/core/LeadingNumber.h"

#include "platform/TextPrimitives.h"

#include <QLocale>
#include <cmath>

namespace browser {

double leadingNumber(const QString& text)
{
    return Text::Val(text);
}

double firstWordNumber(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    // A text with no blank is read whole; "10 miles" reads only "10".
    return leadingNumber(blank < 0 ? text : text.left(blank));
}

QString numberText(double value)
{
    // Infinity and NaN both write as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    value += 0.0;  // turns a negative zero into zero
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace browser
