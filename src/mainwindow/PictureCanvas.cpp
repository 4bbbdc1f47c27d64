/*
 * Draws the backdrop picture centred in the widget, shrunk with its aspect ratio kept when it is
 * larger, and turns mouse presses and releases into mouseDown and mouseUp signals in widget
 * coordinates.
 */
#include "mainwindow/PictureCanvas.h"

#include <QMouseEvent>
#include <QPainter>

// With NoFocus, clicks on the canvas do not take the keyboard focus.
PictureCanvas::PictureCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void PictureCanvas::setBackdrop(const QPixmap& picture)
{
    m_backdrop = picture;
    update();
}

void PictureCanvas::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize s = m_backdrop.size();
    // For example, a 400x200 picture in a 200x200 canvas scales to 200x100 and is drawn at (0,
    // 50). A smaller picture keeps its size.
    if (s.width() > width() || s.height() > height())
        s.scale(size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_backdrop);
}

void PictureCanvas::mousePressEvent(QMouseEvent* e)
{
    // position() is fractional, and toPoint rounds it to whole pixels.
    const QPoint pt = e->position().toPoint();
    emit mouseDown(pt.x(), pt.y());
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    emit mouseUp(pt.x(), pt.y());
}
