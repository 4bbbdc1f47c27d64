/*
 * Builds fonts sized in pixels; sized and family start from a base font, and both go through
 * resized for the size.
 */
#include "platform/PixelFont.h"

#include <QGuiApplication>

namespace PixelFont {

QFont resized(QFont font, int pixels)
{
    // A zero or negative size becomes 1, so the font always gets a usable pixel size.
    font.setPixelSize(pixels > 0 ? pixels : 1);
    return font;
}

QFont sized(int pixels, bool bold)
{
    QFont font = resized(qGuiApp ? QGuiApplication::font() : QFont(), pixels);
    font.setBold(bold);
    return font;
}

QFont family(const QString& name, int pixels, bool bold)
{
    QFont font(name);
    font = resized(font, pixels);
    font.setBold(bold);
    return font;
}

}  // namespace PixelFont
