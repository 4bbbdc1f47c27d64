#include "mainwindow/core/WindowPlacement.h"

#include <QtGlobal>
#include <QtMath>

namespace {
// The title bar's strip, and how much of it must show to be grabbed.
constexpr int kStripHeight = 20;
constexpr int kGrabWidth = 100;
// Beyond this no screen lies; the rectangle arithmetic stays far from overflow.
constexpr int kFar = 1 << 24;

bool isFar(int v) { return v < -kFar || v > kFar; }

// Below this a product of pixels and scale is taken as the whole number it
// stands for, not as one past it.
constexpr double kRoundingSlack = 1e-9;

// One axis of withinDevicePixels: a window's start and length, the area's,
// all relative to the screen's origin.
void withinDeviceSpan(int& start, int& length, int areaStart, int areaLength, double scale)
{
    // The area's first device pixel lies before (areaStart + 0.5) * scale,
    // its end at or after (areaLength - 0.5) * scale past its start: the
    // latest first pixel and the earliest end it can have.
    const int latestFirst = qCeil((areaStart + 0.5) * scale - kRoundingSlack) - 1;
    const int earliestEnd =
        qCeil((areaStart - 0.5) * scale - kRoundingSlack) + qCeil((areaLength - 0.5) * scale - kRoundingSlack);
    const auto device = [scale](int logical) { return qRound(logical * scale); };  // as Qt scales a window
    if (start >= areaStart) {
        while (length > 1 && device(start) < latestFirst) {
            ++start;
            --length;
        }
    }
    if (start + length <= areaStart + areaLength) {
        while (length > 1 && device(start) + device(length) > earliestEnd)
            --length;
    }
}
}  // namespace

namespace WindowPlacement {

bool isReachable(const QPoint& topLeft, const QSize& size, const QList<QRect>& screens)
{
    if (size.width() <= 0 || size.height() <= 0 || isFar(topLeft.x()) || isFar(topLeft.y())
        || size.width() > kFar || size.height() > kFar)
        return false;
    const QRect strip(topLeft, QSize(size.width(), qMin(size.height(), kStripHeight)));
    for (const QRect& screen : screens) {
        const QRect seen = strip.intersected(screen);
        if (seen.height() == strip.height() && seen.width() >= qMin(strip.width(), kGrabWidth))
            return true;
    }
    return false;
}

QRect placed(const QPoint& topLeft, const QSize& size, const QList<QRect>& screens, const QRect& primary)
{
    if (isReachable(topLeft, size, screens))
        return QRect(topLeft, size);
    if (screens.isEmpty() || primary.isEmpty())  // nothing to tell by
        return QRect(isFar(topLeft.x()) || isFar(topLeft.y()) ? QPoint(0, 0) : topLeft, size);
    QRect moved(QPoint(0, 0), size.boundedTo(primary.size()).expandedTo(QSize(1, 1)));
    moved.moveCenter(primary.center());
    return moved;
}

QRect fitted(const QRect& window, const QRect& available, const QSize& minimum)
{
    if (available.isEmpty())
        return window;
    QRect r(window.topLeft(), window.size().boundedTo(available.size()).expandedTo(minimum));
    // Moved left and up only as far as the right and bottom edges need. A
    // window the user left partly off the left or top edge stays there (its
    // title bar can still be grabbed); a move made here never takes it past
    // those edges, so a window larger than the area keeps its title bar and
    // left edge in sight.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left() && r.left() < window.left())
        r.moveLeft(qMin(available.left(), window.left()));
    if (r.top() < available.top() && r.top() < window.top())
        r.moveTop(qMin(available.top(), window.top()));
    return r;
}

QRect withinDevicePixels(const QRect& window, const QRect& available, const QPoint& screenOrigin, double scale)
{
    if (scale <= 0 || qFuzzyCompare(scale, 1.0) || available.isEmpty() || window.isEmpty())
        return window;
    const QRect w = window.translated(-screenOrigin);
    const QRect a = available.translated(-screenOrigin);
    int x = w.x(), width = w.width(), y = w.y(), height = w.height();
    withinDeviceSpan(x, width, a.x(), a.width(), scale);
    withinDeviceSpan(y, height, a.y(), a.height(), scale);
    return QRect(x, y, width, height).translated(screenOrigin);
}

}  // namespace WindowPlacement
