#include "browser/core/PositionText.h"

#include "browser/core/LeadingNumber.h"

#include <QStringList>
#include <QVector>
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

// Which part of a coordinate a sign closes: the degrees, the minutes or
// the seconds.
enum Place { NoSign = -1, Degrees = 0, Minutes = 1, Seconds = 2 };

bool isMinuteSign(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2032);  // ' and the prime
}

// The sign that begins at `at`, and its length in `length`: the degree sign,
// a minute sign, a second sign (" or the double prime) or two minute signs,
// as seconds are often typed. NoSign for any other character.
Place signAt(const QString& word, int at, int* length)
{
    *length = 1;
    const QChar c = word.at(at);
    if (c == kDegreeSign)
        return Degrees;
    if (isMinuteSign(c)) {
        if (at + 1 < word.size() && isMinuteSign(word.at(at + 1))) {
            *length = 2;
            return Seconds;
        }
        return Minutes;
    }
    if (c == QLatin1Char('"') || c == QChar(0x2033))
        return Seconds;
    return NoSign;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The length of the decimal number that begins at `at`: an optional sign,
// digits, an optional point and decimals, at least one digit. 0 when no
// number begins there.
int numberLength(const QString& word, int at)
{
    int i = at;
    if (i < word.size() && (word.at(i) == QLatin1Char('+') || word.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    for (; i < word.size() && isDigit(word.at(i)); ++i)
        ++digits;
    if (i < word.size() && word.at(i) == QLatin1Char('.'))
        for (++i; i < word.size() && isDigit(word.at(i)); ++i)
            ++digits;
    return digits > 0 ? i - at : 0;
}

struct Part {
    double value = 0;
    Place sign = NoSign;
    bool empty = true;  // an empty field, left by a long run of blanks
};

// The parts of a field text: numbers, each ended by a blank, a sign or the
// end. A sign belongs to the number before it, also across a blank
// ("47 ° 30" is 47 degrees and 30 minutes). False when anything else
// stands in the text: "4O", "30,5" and "47 min" are not read at all rather
// than read as a number the user did not type.
bool splitParts(const QStringList& words, QVector<Part>* parts)
{
    for (const QString& word : words) {
        if (word.isEmpty()) {
            parts->append(Part());
            continue;
        }
        int at = 0;
        while (at < word.size()) {
            int length = 0;
            const Place sign = signAt(word, at, &length);
            if (sign != NoSign) {
                if (parts->isEmpty() || parts->last().empty || parts->last().sign != NoSign)
                    return false;  // a sign with no number of its own
                parts->last().sign = sign;
                at += length;
                continue;
            }
            const int number = numberLength(word, at);
            if (number == 0)
                return false;
            parts->append({browser::leadingNumber(word.mid(at, number)), NoSign, false});
            at += number;
            if (at < word.size() && signAt(word, at, &length) == NoSign)
                return false;  // something other than a sign right after the number
        }
    }
    return true;
}

struct Coordinate {
    double value = 0;
    bool readable = false;  // read as written; an unreadable one is 0
};

// Reads "degrees [minutes [seconds]]", the parts ended by blanks or signs.
Coordinate readField(QString field)
{
    // A tab or a no-break space from a pasted text is a blank too.
    for (QChar& c : field)
        if (c.isSpace())
            c = QLatin1Char(' ');
    // Two passes of "two blanks to one": runs of 2-4 blanks become one,
    // longer runs leave empty fields, as users' texts have always read.
    field.replace(QLatin1String("  "), QLatin1String(" "));
    field.replace(QLatin1String("  "), QLatin1String(" "));
    field = field.trimmed();
    QVector<Part> parts;
    if (field.isEmpty() || !splitParts(field.split(QLatin1Char(' ')), &parts) || parts.first().empty)
        return {};
    // A sign says which part its number is: minutes marked as seconds, or
    // degrees as minutes, are not read as something else.
    for (int i = 0; i < parts.size(); ++i)
        if (parts.at(i).sign != NoSign && parts.at(i).sign != i)
            return {};
    const double degrees = parts.at(0).value;
    double minutes = 0;
    if (parts.size() == 2)
        minutes = parts.at(1).value;
    else if (parts.size() == 3)
        minutes = parts.at(1).value + parts.at(2).value / 60;
    return {convertToDecimal(degrees, minutes), true};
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
