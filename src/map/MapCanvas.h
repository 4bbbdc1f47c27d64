#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// The planner's map canvas: paints the picture it is given and passes the
// mouse on. A press that the press handler takes (returns true) gets its
// drags and its release; the others end at the press.
class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // What a paint draws at (0, 0); not owned.
    const QImage* picture = nullptr;

    std::function<bool(int x, int y, bool contextual)> onMouseDown;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void(int x, int y)> onMouseUp;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void()> onMouseExit;

    // Draws a picture on the canvas at once, outside a paint event.
    void drawNow(const QImage& image);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool m_pressTaken = false;
    const QImage* m_override = nullptr;
};
