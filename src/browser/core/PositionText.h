#pragma once

#include <QString>

// The one text form of a position: "N 47° 30  W 8° 15" (degrees and decimal
// minutes, two blanks between latitude and longitude). The main window's
// members of the same names forward here. Pure functions: no state, no
// failure; an unreadable coordinate is 0.
namespace PositionText {

// Latitude and longitude in decimal degrees to the position text. Zero (and a
// value that is not a number) is written in the southern and western form.
QString convertToMinutesDisplay(double latitude, double longitude);

// One coordinate read back from a position text: selector 1 the latitude
// (negative in the south), 2 the longitude (negative in the west); any other
// selector gives 0. Also reads decimal degrees ("n 47.5 w 8.25") and degrees,
// minutes and seconds ("N 47 29 60 W 8 14 60").
double convertMinutesDisplaytoDecimal(const QString& text, int selector);

// Whether the text holds that coordinate rather than reading it as 0 for want
// of one: its hemisphere letter is there, and the degrees after it begin with
// a number. "47.5 N" (the letter after the number), "N" alone and "N O 30"
// hold no latitude. Any other selector gives false.
bool readsCoordinate(const QString& text, int selector);

// The magnitude text of one coordinate (x >= 0): whole degrees, "° ", minutes
// rounded to the thousandth ("47° 30.5"). Minutes that round to 60 stay 60.
QString convertToMinutes(double x);

// degrees + minutes / 60.
double convertToDecimal(double degrees, double minutes);

}  // namespace PositionText
