#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The "Download from GPS" dialog: connection and protocol, each stored the
// moment it is chosen; "Download" runs the GPS tool into a temporary GPX
// file and imports it. One instance while open; modal.
class FromGPSWin : public QDialog {
    Q_OBJECT
public:
    static FromGPSWin* instance();
    static FromGPSWin* existing();
    ~FromGPSWin() override;

    bool autochanged = false;

    void Load();
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void RadioButton2_Open();
    void RadioButton2_Action();
    void RadioButton1_Action();
    void RadioButton1_Open();
    void PushButton1_Action();  // "Cancel"
    void PushButton2_Action();  // "Download"
    void RadioButton3_Action();
    void RadioButton3_Open();
    void RadioButton4_Action();
    void RadioButton4_Open();

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    FromGPSWin();
    static inline FromGPSWin* s_instance = nullptr;
};
