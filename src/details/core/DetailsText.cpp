/*
 * Builds the texts the details panel and log window show: descriptions joined by a break, labels
 * with short local dates, numbers without trailing zeros, and logs separated by a dashed rule.
 */
#include "details/core/DetailsText.h"

#include <QLocale>
#include <cmath>

namespace DetailsText {

namespace {

const QString kEndOfLine = QStringLiteral("\n");

}  // namespace

QString descriptionHtml(const QString& shortdescription, const QString& longdescription)
{
    QString html = shortdescription;
    // The <BR><BR> goes in only when both parts have text, so one empty part leaves no stray gap.
    if (!shortdescription.isEmpty() && !longdescription.isEmpty())
        html += QStringLiteral("<BR><BR>");
    return html + longdescription;
}

QString positionLabel(const QString& position, const QString& state, const QString& country)
{
    if (state.isEmpty() || country.isEmpty())
        return position;
    return position + kEndOfLine + state + QStringLiteral(", ") + country;
}

QString lastFoundText(const QList<UserLog>& logs)
{
    // The first "Found it" log in list order is taken (type compared without case), not the latest
    // by date.
    for (const UserLog& log : logs)
        if (log.type.compare(QLatin1String("Found it"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Last Found: ") + shortDate(log.theDate);
    return QStringLiteral("Last Found: ?");
}

QString foundText(const QDateTime& foundDate)
{
    if (!foundDate.isValid())
        return QStringLiteral("Found: n/a");
    return QStringLiteral("Found: ") + shortDate(foundDate);
}

QString elevationText(double elevation) { return QStringLiteral("Elevation: ") + numberText(elevation); }

QString shortDate(const QDateTime& date)
{
    // An invalid date gives an empty string, so a log without a date reads "name on :".
    if (!date.isValid())
        return QString();
    // A wall-clock time: its date as stored, whatever the zone.
    return QLocale::system().toString(date.date(), QLocale::ShortFormat);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen significant digits at most: what a double holds without noise.
    const int whole = value == 0 ? 1 : int(std::floor(std::log10(std::fabs(value)))) + 1;
    // Example: 123.456 has 3 whole digits, so 12 decimals; 0.001 gives whole -2, clamped to 15.
    const int decimals = qBound(0, 15 - whole, 15);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are stripped only after a decimal point: 100 stays, 2.50 gives 2.5, 3.000 gives 3.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -1e-20 prints as -0.000… and strips to "-0", shown as 0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString logText(const QList<UserLog>& logs)
{
    const QString rule = QString(39, QLatin1Char('-'));
    QString text;
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const UserLog& log = logs.at(i);
        text += log.type + kEndOfLine;
        text += log.name + QStringLiteral(" on ") + shortDate(log.theDate) + QLatin1Char(':');
        text += kEndOfLine + kEndOfLine + log.comment;
        // The rule goes only between logs, so an empty list gives an empty string.
        if (i + 1 < logs.size())
            text += kEndOfLine + kEndOfLine + rule + kEndOfLine;
    }
    return text;
}

}  // namespace DetailsText
