#include "mainwindow/core/WindowPlacement.h"

#include <QtGlobal>

namespace {
// The title bar's strip, and how much of it must show to be grabbed.
constexpr int kStripHeight = 20;
constexpr int kGrabWidth = 100;
// Beyond this no screen lies; the rectangle arithmetic stays far from overflow.
constexpr int kFar = 1 << 24;

bool isFar(int v) { return v < -kFar || v > kFar; }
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

}  // namespace WindowPlacement
