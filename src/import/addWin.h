#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The Add dialog: one cache by hand, from a name, a position written as
// position text and a GC code. "Add" takes it in like an imported cache (a
// stored code meets the duplicate policy), makes it the only member of
// "Last Import" (and a member of the user list selected in the sidebar),
// stores it and queues it for the web lookup. One at a time.
class addWin : public QDialog {
    Q_OBJECT
public:
    static addWin* instance();
    static addWin* existing();
    ~addWin() override;

    void Event_Open();
    void EditField2_Open();
    void PushButton1_Action();  // "Cancel"
    void PushButton2_Action();  // "Add"

    QLabel* StaticText1;
    QLineEdit* EditField1;     // name
    QLabel* StaticText2;
    QLineEdit* LocationField;  // position text
    QLabel* StaticText3;
    QLineEdit* EditField2;     // GC code
    QPushButton* PushButton1;
    QPushButton* PushButton2;

    // The code as "Add" takes it: trimmed of blanks, in upper case.
    static QString codeOf(const QString& typed);
    // What "Add" says of a location off the earth.
    static QString offEarthText();
    // What "Add" says of a location without a readable latitude and longitude.
    static QString unreadableText();

public slots:
    void reject() override;  // Escape: "Cancel"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    addWin();
    static inline addWin* s_instance = nullptr;
};
