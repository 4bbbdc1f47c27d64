#include "browser/core/LeadingNumber.h"

#include <QLocale>
#include <cmath>

namespace browser {

double leadingNumber(const QString& text)
{
    const int n = text.size();
    int i = 0;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    auto isDigit = [&](int k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    bool anyDigit = false;
    while (isDigit(i)) {
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0;
    bool ok = false;
    const double value = text.left(i).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double firstWordNumber(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return leadingNumber(blank < 0 ? text : text.left(blank));
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    value += 0.0;  // turns a negative zero into zero
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace browser
