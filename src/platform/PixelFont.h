#pragma once

#include <QFont>
#include <QString>

// The program's fonts. Every text size the windows are designed with is a
// pixel size (the designs were drawn where a point was a pixel), so fonts are
// made here and never sized in points: a text then fits the box made for it
// whatever the screen's dots per inch.
namespace PixelFont {

// The system font's size where a design gives none: the size of the main
// window's controls. Windows set it as their own font, so that their
// controls keep it whatever the desktop's font setting.
constexpr int SystemPixels = 12;

// The application's font at the given pixel size.
QFont sized(int pixels, bool bold = false);

// A named family at the given pixel size (the family falls back as QFont does).
QFont family(const QString& name, int pixels, bool bold = false);

// The same font at another pixel size.
QFont resized(QFont font, int pixels);

}  // namespace PixelFont
