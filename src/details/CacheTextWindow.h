#pragma once

#include <QWidget>

class QPlainTextEdit;

// The form the log and notes windows share: a resizable document window of
// 384 x 328 pixels, centred on the main screen, filled by one plain-text area
// (EditField1) that keeps a 14-pixel strip free at the bottom and grows and
// shrinks with the window. Visible from its creation; deleted when closed.
class CacheTextWindow : public QWidget {
    Q_OBJECT
public:
    CacheTextWindow(const QString& objectName, const QString& title, bool readOnly);
    ~CacheTextWindow() override;

    QPlainTextEdit* EditField1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
