#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Edge locks of a control: a locked edge keeps its distance to the same edge
// of the form when the form is resized. Locked left and right stretches,
// locked right only moves; likewise top and bottom.
struct EdgeLocks {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Places the controls of a form at fixed positions and moves or stretches
// them by their locks when the form changes size. Each change is applied as
// the difference to the size last laid out, so that locks changed in between
// (the details pane clears the right locks for a moment) take effect exactly
// as they stand at the time of the change.
class LockLayout {
public:
    explicit LockLayout(QSize designedSize);

    // Adds a control in creation order and places it.
    void add(QWidget* control, const QRect& rect, EdgeLocks locks);
    // Adds a control without a rectangle (a timer) to keep the creation order.
    void addWithoutRect(QObject* control);

    int count() const { return m_entries.size(); }
    bool hasRect(int index) const;
    QObject* control(int index) const;
    int indexOf(const QObject* control) const;

    EdgeLocks locks(int index) const;
    void setLocks(int index, EdgeLocks locks);
    bool lockRight(int index) const;
    void setLockRight(int index, bool on);

    // The form's size at the last layout.
    QSize laidOutSize() const { return m_size; }
    // Applies the change from the last laid out size to newSize.
    void resizeTo(QSize newSize);
    // Takes newSize as laid out without moving anything.
    void acceptSize(QSize newSize) { m_size = newSize; }
    // Moves and stretches the controls as if the form had changed by dx, dy,
    // without changing the laid out size.
    void applyDelta(int dx, int dy);

private:
    struct Entry {
        QPointer<QObject> control;
        bool hasRect = false;
        EdgeLocks locks;
    };
    QSize m_size;
    QList<Entry> m_entries;
};
