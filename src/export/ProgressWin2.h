#pragma once

#include <QDialog>

class QLabel;

// The small message window shown while the GPS tool runs ("Accessing
// GPS..."). One instance, created on first use and reused; the program only
// hides it.
class ProgressWin2 : public QDialog {
    Q_OBJECT
public:
    static ProgressWin2* instance();
    static ProgressWin2* existing();
    ~ProgressWin2() override;

    // Shows the message, drawn, before returning.
    void load(const QString& message);

    QLabel* StaticText1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ProgressWin2();
    static inline ProgressWin2* s_instance = nullptr;
};
