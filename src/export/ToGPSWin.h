#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Upload to GPS" dialog: connection, protocol, GPS naming and export
// options and the "From:" choice; "Send" stores them, writes the caches to a
// temporary GPX file with GPS names and runs the GPS tool on it. One
// instance while open; modal.
class ToGPSWin : public QDialog {
    Q_OBJECT
public:
    static ToGPSWin* instance();
    static ToGPSWin* existing();
    ~ToGPSWin() override;

    bool autochanged = false;

    void Load();
    void ApplySettings();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void PushButton1_Action();  // "Cancel"
    void PushButton2_Action();  // "Send"

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText4 = nullptr;
    QComboBox* PopupMenu3 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QFrame* Separator1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ToGPSWin();
    static inline ToGPSWin* s_instance = nullptr;
};
