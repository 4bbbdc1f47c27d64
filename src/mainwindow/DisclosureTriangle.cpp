/*
 * Draws a small filled triangle that points down while its value is true and right while false,
 * and flips that value on a left click released inside it. A press only sets the pressed flag,
 * which darkens the fill. The release clears the flag and goes through setValue, which repaints
 * and emits action() only when the value really changes.
 */
#include "mainwindow/DisclosureTriangle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void DisclosureTriangle::setValue(bool on)
{
    // Setting the value it already has does nothing, so action() is not raised twice.
    if (on == m_value)
        return;
    m_value = on;
    update();
    emit action();
}

void DisclosureTriangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The triangle sits in the largest square at the top left: for a 20x16 widget, s is 16 and m
    // is 3.52, so the down triangle spans x 3.52 to 12.48 at y 4.8 and tips at about y 12.13.
    const double s = qMin(width(), height());
    const double m = s * 0.22;
    QPolygonF t;
    if (m_value)
        t << QPointF(m, s * 0.3) << QPointF(s - m, s * 0.3) << QPointF(s / 2, s - m * 1.1);
    else
        t << QPointF(s * 0.3, m) << QPointF(s - m * 1.1, s / 2) << QPointF(s * 0.3, s - m);
    QColor c = isEnabled() ? QColor(80, 80, 80) : QColor(170, 170, 170);
    if (m_pressed)
        c = c.darker(160);
    p.setPen(QPen(c.darker(120), 1));
    p.setBrush(c);
    p.drawPolygon(t);
}

void DisclosureTriangle::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void DisclosureTriangle::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A release outside the widget cancels the click, and the repaint drops the pressed colour.
    if (rect().contains(e->position().toPoint()))
        setValue(!m_value);
    else
        update();
}
