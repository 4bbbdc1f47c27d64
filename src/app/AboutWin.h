#pragma once

#include <QWidget>

class PictureCanvas;
class QLabel;

// The About window: the application's picture, name and version. One at a
// time: the About command shows the open one or builds a new one.
class AboutWin : public QWidget {
    Q_OBJECT
public:
    static AboutWin* instance();
    static AboutWin* existing();
    ~AboutWin() override;

    bool _FileClose_Action();

    PictureCanvas* Canvas1;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText4;
    QLabel* StaticText3;

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes

private:
    AboutWin();
    static inline AboutWin* s_instance = nullptr;
};
