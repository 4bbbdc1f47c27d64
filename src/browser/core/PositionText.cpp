#include "browser/core/PositionText.h"

#include "browser/core/LeadingNumber.h"

#include <QStringList>
#include <cmath>

namespace PositionText {

namespace {

const QChar kDegreeSign(0x00B0);

// The text after the first letter (any case) up to the next one or the end;
// empty when the letter does not occur.
QString fieldAfter(const QString& text, QChar letter)
{
    const int first = text.indexOf(letter, 0, Qt::CaseInsensitive);
    if (first < 0)
        return QString();
    const int next = text.indexOf(letter, first + 1, Qt::CaseInsensitive);
    return next < 0 ? text.mid(first + 1) : text.mid(first + 1, next - first - 1);
}

// Whether a field begins with a number as the leading-number reading takes
// one: blanks, an optional sign, then a digit, or a point and a digit.
bool beginsWithNumber(const QString& field)
{
    int i = 0;
    while (i < field.size() && (field.at(i) == QLatin1Char(' ') || field.at(i) == QLatin1Char('\t')))
        ++i;
    if (i < field.size() && (field.at(i) == QLatin1Char('+') || field.at(i) == QLatin1Char('-')))
        ++i;
    if (i < field.size() && field.at(i) == QLatin1Char('.'))
        ++i;
    return i < field.size() && field.at(i) >= QLatin1Char('0') && field.at(i) <= QLatin1Char('9');
}

struct Coordinate {
    double value = 0;
    bool readable = false;  // the degrees are a number
};

// Reads "degrees [minutes [seconds]]" with blanks between the fields.
Coordinate readField(QString field)
{
    // Two passes of "two blanks to one": runs of 2-4 blanks become one,
    // longer runs leave empty fields, as users' texts have always read.
    field.replace(QLatin1String("  "), QLatin1String(" "));
    field.replace(QLatin1String("  "), QLatin1String(" "));
    field = field.trimmed();
    const QStringList fields = field.split(QLatin1Char(' '));
    const double degrees = browser::leadingNumber(fields.value(0));
    double minutes = 0;
    if (fields.size() == 2)
        minutes = browser::leadingNumber(fields[1]);
    else if (fields.size() == 3)
        minutes = browser::leadingNumber(fields[1]) + browser::leadingNumber(fields[2]) / 60;
    return {convertToDecimal(degrees, minutes), beginsWithNumber(fields.value(0))};
}

// One coordinate of a position text; selector 1 the latitude, 2 the longitude.
Coordinate readCoordinate(const QString& text, int selector)
{
    QString field;
    bool negate = false;
    if (selector == 1) {
        QString part = text;
        const int west = text.indexOf(QLatin1Char('W'), 0, Qt::CaseInsensitive);
        if (west >= 0) {
            part = text.left(west);
        } else {
            const int east = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
            if (east >= 0)
                part = text.left(east);
        }
        if (part.contains(QLatin1Char('N'), Qt::CaseInsensitive)) {
            field = fieldAfter(part, QLatin1Char('N'));
        } else {
            field = fieldAfter(part, QLatin1Char('S'));  // empty without an "S"
            negate = true;
        }
    } else if (selector == 2) {
        if (text.contains(QLatin1Char('W'), Qt::CaseInsensitive)) {
            field = fieldAfter(text, QLatin1Char('W'));
            negate = true;
        } else {
            field = fieldAfter(text, QLatin1Char('E'));
        }
    } else {
        return {};
    }
    Coordinate read = readField(field);
    read.value = (negate ? -read.value : read.value) + 0.0;
    return read;
}

}  // namespace

QString convertToMinutes(double x)
{
    if (!std::isfinite(x))
        x = 0;
    const double degrees = std::floor(x);
    const double minutes = (x - degrees) * 60;
    const double rounded = std::round(minutes * 1000) / 1000;
    return browser::numberText(degrees) + kDegreeSign + QLatin1Char(' ')
        + browser::numberText(rounded);
}

QString convertToMinutesDisplay(double latitude, double longitude)
{
    QString text;
    if (latitude > 0)
        text = QStringLiteral("N ") + convertToMinutes(latitude);
    else
        text = QStringLiteral("S ") + convertToMinutes(latitude * -1);
    if (longitude > 0)
        text += QStringLiteral("  E ") + convertToMinutes(longitude);
    else
        text += QStringLiteral("  W ") + convertToMinutes(longitude * -1);
    return text;
}

double convertToDecimal(double degrees, double minutes)
{
    return degrees + minutes / 60;
}

double convertMinutesDisplaytoDecimal(const QString& text, int selector)
{
    return readCoordinate(text, selector).value;
}

bool readsCoordinate(const QString& text, int selector)
{
    return readCoordinate(text, selector).readable;
}

}  // namespace PositionText
