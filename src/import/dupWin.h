#pragma once

#include <QDialog>

class PictureCanvas;
class QLabel;
class QPushButton;

// The duplicate question of an import: one or more caches of the file are
// stored already; "Ignore", "Replace" or "Update" them? A modal dialog; the
// answer is returnedValue (0, 1, 2). Escape answers "Ignore", Return
// "Update". The cache intake asks it once per import.
class dupWin : public QDialog {
    Q_OBJECT
public:
    static dupWin* instance();
    static dupWin* existing();
    ~dupWin() override;

    // Shows the window modally; returns once a button has hidden it.
    void ShowModal();
    // Closes and discards the window.
    void Close();

    int returnedValue = 0;

    QWidget* Canvas1;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QPushButton* PushButton1;  // "Ignore"
    QPushButton* PushButton2;  // "Replace"
    QPushButton* PushButton3;  // "Update"

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();

public slots:
    void reject() override;  // Escape: "Ignore"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    dupWin();
    void answer(int value);
    static inline dupWin* s_instance = nullptr;
};
