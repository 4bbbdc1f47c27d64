#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Preferences dialog: the unit of distances and the most caches the list
// shows. OK stores both, refreshes the main list in the new unit and writes
// the preferences file (saying so when it could not be written: the old file
// stays); Cancel (or the close box) stores nothing.
class PrefWin : public QDialog {
    Q_OBJECT
public:
    static PrefWin* instance();
    static PrefWin* existing();
    ~PrefWin() override;

    void EditField1_Open();
    void RadioButton1_Open();
    void PushButton2_Action();  // OK
    void PushButton1_Action();  // Cancel

    // The whole number a text reads as, as the field is read: the number at
    // its start (0 when there is none), cut to a whole number and kept
    // within 32 bits.
    static qint32 wholeNumberOf(const QString& text);

    QGroupBox* GroupBox1;
    QLabel* StaticText2;
    QRadioButton* RadioButton1;  // "Metric"
    QRadioButton* RadioButton2;  // "U.S."
    QLabel* StaticText1;
    QLineEdit* EditField1;
    QPushButton* PushButton1;
    QPushButton* PushButton2;

private:
    PrefWin();
    static inline PrefWin* s_instance = nullptr;
};
