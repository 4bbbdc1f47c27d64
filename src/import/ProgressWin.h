#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress sheet of the importers: a modal dialog over the main window
// with a text, a bar from 0 to 100 and a line that names the cancel keys. It
// has no button: an import is stopped only by the cancel key (Escape, or
// Ctrl+.). It blocks every other window of the program, not only the main
// window: the map planner and the notes, logs and About windows stand on
// their own, and the map planner's menus (Open Library, Quit) must not act
// inside an import. One at a time, made on first use and discarded when
// closed, so every import starts with a fresh sheet whose bar stands at 0.
class ProgressWin : public QDialog {
    Q_OBJECT
public:
    static ProgressWin* instance();
    static ProgressWin* existing();
    ~ProgressWin() override;

    QLabel* StaticText1;
    QProgressBar* ProgressBar1;
    QLabel* cancelHint;  // "Press Esc or Ctrl+. to cancel"

    // A close from outside the import (the program ending) stops the
    // import as the cancel key does; the import then closes its sheet.
    void reject() override;

signals:
    // A cancel key was pressed, whichever window had the keyboard.
    void cancelKeyPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;  // no Escape closes the sheet
    void closeEvent(QCloseEvent* e) override;

private:
    explicit ProgressWin(QWidget* parent);
    static inline ProgressWin* s_instance = nullptr;
    friend class ImportSheet;
    bool m_closing = false;
};
