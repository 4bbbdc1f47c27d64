#include "records/Global_variables.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace Global_variables {

namespace {

// Significant digits of the fraction's text: more than the decimals asked for,
// so that a coordinate read with six decimals (47.606209, held as
// 47.606208999...) comes back with the same digits, and well below the ~16 a
// double holds, so that binary noise is rounded away.
int fractionPrecision(int digits) { return std::clamp(digits + 1, 7, 15); }

// The decimal text of f (0 <= f < 1) rounded to a few significant digits, in
// plain notation; "0" for 0. May come out as "1.000..." when rounding carries.
QString fractionText(double f, int digits)
{
    if (f <= 0)
        return QStringLiteral("0");
    const int significant = fractionPrecision(digits);
    const int magnitude = int(std::floor(std::log10(f)));  // -1 for 0.1 .. 0.99
    // Digits below the last one asked for can never show; bounding the
    // decimals keeps tiny fractions from spelling out hundreds of zeros.
    const int decimals = std::clamp(significant - 1 - magnitude, 0, digits + significant + 1);
    return QString::number(f, 'f', decimals);
}

}  // namespace

QString numberToString(double x, int digits)
{
    if (digits < 0)
        digits = 0;
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    double a = std::fabs(x);
    if (!std::isfinite(a))
        a = 0;  // nothing sensible to write; keep the form of a number
    double w = std::floor(a);
    const double f = a - w;

    QString text = fractionText(f, digits);
    QString decimals;
    if (text.startsWith(u'1')) {
        // The rounding reached 1: carry into the whole part.
        w += 1;
    } else {
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0)
            decimals = text.mid(point + 1, digits);
    }
    if (decimals.size() < digits)
        decimals.append(QString(digits - decimals.size(), u'0'));

    return sign + QString::number(w, 'f', 0) + u'.' + decimals;
}

}  // namespace Global_variables
