/*
 * Paints the map canvas and turns Qt's mouse events into the canvas's callbacks. A paint draws the
 * picture field, or the image drawNow was given for one synchronous repaint. Whether the press
 * handler took a press is kept in m_pressTaken, which decides whether later moves with a button
 * held reach onMouseDrag and whether the release reaches onMouseUp.
 */
#include "map/MapCanvas.h"

#include <QMouseEvent>
#include <QPainter>

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    // The paint event draws either a picture or a grey fill, so Qt is told not to clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves with no button down would never reach onMouseMove.
    setMouseTracking(true);
}

void MapCanvas::drawNow(const QImage& image)
{
    // repaint paints before returning, so the caller's image is only pointed to for the length of
    // this call.
    m_override = &image;
    repaint();
    m_override = nullptr;
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage* image = m_override ? m_override : picture;
    if (image && !image->isNull())
        p.drawImage(QPoint(0, 0), *image);
    else
        p.fillRect(rect(), QColor(200, 200, 200));
}

void MapCanvas::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const bool contextual = e->button() == Qt::RightButton;
    // With no press handler set, no press is taken.
    m_pressTaken = onMouseDown ? onMouseDown(pos.x(), pos.y(), contextual) : false;
}

void MapCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Moves with a button held never reach onMouseMove, even when the press was not taken.
    if (e->buttons() != Qt::NoButton) {
        if (m_pressTaken && onMouseDrag)
            onMouseDrag(pos.x(), pos.y());
        return;
    }
    if (onMouseMove)
        onMouseMove(pos.x(), pos.y());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_pressTaken)
        return;
    m_pressTaken = false;
    const QPoint pos = e->position().toPoint();
    if (onMouseUp)
        onMouseUp(pos.x(), pos.y());
}

void MapCanvas::leaveEvent(QEvent*)
{
    if (onMouseExit)
        onMouseExit();
}
