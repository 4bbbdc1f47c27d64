#pragma once

#include <QString>

// The one text form of a position: "N 47° 30  W 8° 15" (degrees and decimal
// minutes, two blanks between latitude and longitude). The main window's
// members of the same names forward here. Pure functions: no state, no
// failure; a coordinate that is not read as written is 0.
namespace PositionText {

// Latitude and longitude in decimal degrees to the position text. Zero (and a
// value that is not a number) is written in the southern and western form.
QString convertToMinutesDisplay(double latitude, double longitude);

// One coordinate read back from a position text: selector 1 the latitude
// (negative in the south), 2 the longitude (negative in the west); any other
// selector gives 0. Also reads decimal degrees ("n 47.5 w 8.25") and degrees,
// minutes and seconds ("N 47 29 60 W 8 14 60"). A degree, minute or second
// sign ends its number as a blank does: N47°30.000 and N 47°30'15" read as
// written.
double convertMinutesDisplaytoDecimal(const QString& text, int selector);

// Whether the text holds that coordinate as written rather than reading it
// as 0: its hemisphere letter is there, the degrees after it are a number,
// and each of its fields is a number, ended by a blank, a sign that fits its
// place (° after the degrees, ' after the minutes, " after the seconds) or
// the end. "47.5 N" (the letter after the number), "N" alone, "N O 30",
// "N 4O 30", "N 47 3O.000" and "N 47,5" hold no latitude. Any other
// selector gives false.
bool readsCoordinate(const QString& text, int selector);

// The magnitude text of one coordinate (x >= 0): whole degrees, "° ", minutes
// rounded to the thousandth ("47° 30.5"). Minutes that round to 60 stay 60.
QString convertToMinutes(double x);

// degrees + minutes / 60.
double convertToDecimal(double degrees, double minutes);

}  // namespace PositionText
