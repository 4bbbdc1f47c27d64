#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Export Geocaches" dialog: the export options and the "From:" choice;
// "Export" stores the options and hands the chosen caches to the GPX writer,
// which asks for the file. One instance while open; modal.
class exportWin : public QDialog {
    Q_OBJECT
public:
    static exportWin* instance();
    static exportWin* existing();
    ~exportWin() override;

    void Load();
    void PopupMenu1_Change();
    void PushButton1_Action();  // "Cancel"
    void PushButton2_Action();  // "Export"

    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QFrame* Separator1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    exportWin();
    static inline exportWin* s_instance = nullptr;
};
