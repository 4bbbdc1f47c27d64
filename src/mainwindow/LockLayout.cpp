/*
 * Keeps entries in the order they are added, each holding a guarded pointer to a control, whether
 * it has a rectangle, and its edge locks. The index accessors ignore bad indices and entries
 * without a rectangle. resizeTo turns a new form size into the difference from the last one, and
 * applyDelta moves or stretches each live widget from its current geometry, so each change uses
 * the locks as they stand at that call.
 */
#include "mainwindow/LockLayout.h"

#include <QWidget>

LockLayout::LockLayout(QSize designedSize) : m_size(designedSize) {}

void LockLayout::add(QWidget* control, const QRect& rect, EdgeLocks locks)
{
    // The control is placed here once; after this it only moves by differences from this geometry.
    control->setGeometry(rect);
    m_entries.append({control, true, locks});
}

void LockLayout::addWithoutRect(QObject* control) { m_entries.append({control, false, {}}); }

bool LockLayout::hasRect(int index) const
{
    return index >= 0 && index < m_entries.size() && m_entries[index].hasRect;
}

QObject* LockLayout::control(int index) const
{
    // QPointer yields null once the control is destroyed, the same as for a bad index.
    return index >= 0 && index < m_entries.size() ? m_entries[index].control.data() : nullptr;
}

int LockLayout::indexOf(const QObject* control) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].control == control)
            return i;
    return -1;
}

EdgeLocks LockLayout::locks(int index) const
{
    return hasRect(index) ? m_entries[index].locks : EdgeLocks{};
}

void LockLayout::setLocks(int index, EdgeLocks locks)
{
    if (hasRect(index))
        m_entries[index].locks = locks;
}

bool LockLayout::lockRight(int index) const { return locks(index).right; }

void LockLayout::setLockRight(int index, bool on)
{
    if (hasRect(index))
        m_entries[index].locks.right = on;
}

void LockLayout::resizeTo(QSize newSize)
{
    const int dx = newSize.width() - m_size.width();
    const int dy = newSize.height() - m_size.height();
    m_size = newSize;
    applyDelta(dx, dy);
}

void LockLayout::applyDelta(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (const Entry& e : m_entries) {
        // Entries whose object is gone, or is not a widget, are skipped.
        auto* w = qobject_cast<QWidget*>(e.control.data());
        if (!e.hasRect || !w)
            continue;
        QRect r = w->geometry();
        // With dx 40, a control at x 100 and width 200 locked left and right becomes 240 wide;
        // locked right only, it moves to x 140; with no right lock it stays put.
        if (e.locks.right) {
            if (e.locks.left)
                r.setWidth(r.width() + dx);
            else
                r.moveLeft(r.left() + dx);
        }
        if (e.locks.bottom) {
            if (e.locks.top)
                r.setHeight(r.height() + dy);
            else
                r.moveTop(r.top() + dy);
        }
        w->setGeometry(r);
    }
}
