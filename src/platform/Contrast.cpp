/*
 * Measures contrast the way the accessibility guidelines do: each 0–255 channel is linearised, the
 * three are weighted into a relative luminance, and two luminances give (lighter + 0.05) / (darker
 * + 0.05). softened() mixes the text colour towards the background in 64 steps and keeps the last
 * mix whose ratio still reaches the minimum.
 */
#include "platform/Contrast.h"

#include <QtMath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double t)
{
    // Linear mix per channel, rounded, with the alpha left at opaque: 0 to 255 at t = 0.5 gives
    // qRound(127.5) = 128.
    auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

namespace Contrast {

double luminance(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, the top of the scale; two equal colours
    // give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor softened(const QColor& text, const QColor& back, double minimum)
{
    const QColor from = text.toRgb();
    const QColor to = back.toRgb();
    // Contrast falls steadily from text towards back: the last step that
    // still reaches minimum is the softest readable shade.
    constexpr int kSteps = 64;
    QColor best = from;
    for (int i = 1; i < kSteps; ++i) {
        const QColor c = mixed(from, to, double(i) / kSteps);
        if (ratio(c, to) < minimum)
            break;
        best = c;
    }
    return best;
}

}  // namespace Contrast
