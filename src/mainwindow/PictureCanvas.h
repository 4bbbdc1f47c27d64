#pragma once

#include <QPixmap>
#include <QWidget>

// A canvas that shows a backdrop picture and reports mouse presses and
// releases in its own coordinates.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PictureCanvas(QWidget* parent = nullptr);

    QPixmap backdrop() const { return m_backdrop; }
    void setBackdrop(const QPixmap& picture);

signals:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap m_backdrop;
};
