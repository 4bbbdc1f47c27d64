#pragma once

#include <QWidget>

// A disclosure triangle: pointing right while its value is false, down while
// true. It raises action() when the user clicks it and also whenever code
// changes its value, as the main window's handlers expect.
class DisclosureTriangle : public QWidget {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool on);

signals:
    void action();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_value = false;
    bool m_pressed = false;
};
