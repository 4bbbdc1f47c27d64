/*
 * Shows the export options dialog, kept as one lazily created instance that the destructor
 * forgets. Load copies the saved export settings from Global_variables into the widgets and brings
 * the dialog forward. Export copies them back, hides the dialog, hands the main window and the
 * "From:" choice to ExportFile, then closes. Cancel, Escape and Export all end in close(), which
 * closeEvent always accepts.
 */
#include "export/exportWin.h"

#include "export/DialogParts.h"
#include "export/ExportFile.h"
#include "mainwindow/MainWindowInterface.h"
#include "records/Global_variables.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The dialog is built on the first call only; until then existing() returns null.
exportWin* exportWin::instance()
{
    if (!s_instance)
        s_instance = new exportWin;
    return s_instance;
}

exportWin* exportWin::existing()
{
    return s_instance;
}

// The parent is whatever dialog parent is current when the single instance is first built.
exportWin::exportWin()
    : QDialog(MainWindowInterface::currentDialogParent())
{
    setObjectName(QStringLiteral("exportWin"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Export Geocaches"), 245, 266);

    GroupBox2 = new QGroupBox(QStringLiteral("Options"), this);
    GroupBox2->setGeometry(14, 10, 217, 140);
    StaticText3 = new QLabel(QStringLiteral("User Logs:"), GroupBox2);
    StaticText3->setGeometry(16, 30, 80, 22);
    // The "5" here is only a starting text: Load replaces it with the stored log count.
    EditField2 = DialogParts::twoDigitField(GroupBox2, QStringLiteral("5"), false);
    EditField2->setGeometry(100, 30, 35, 22);
    CheckBox4 = new QCheckBox(QStringLiteral("Include Descriptions"), GroupBox2);
    CheckBox4->setGeometry(16, 60, 190, 22);
    CheckBox4->setChecked(true);
    CheckBox5 = new QCheckBox(QStringLiteral("Include Hints"), GroupBox2);
    CheckBox5->setGeometry(16, 84, 190, 22);
    CheckBox5->setChecked(true);
    CheckBox6 = new QCheckBox(QStringLiteral("Remove Extra Info"), GroupBox2);
    CheckBox6->setGeometry(16, 108, 190, 22);
    CheckBox6->setChecked(true);

    StaticText2 = new QLabel(QStringLiteral("From:"), this);
    StaticText2->setGeometry(20, 164, 45, 24);
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setGeometry(66, 164, 165, 24);
    PopupMenu1->addItem(QStringLiteral("Current"));

    Separator1 = new QFrame(this);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(14, 204, 217, 4);

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setGeometry(55, 222, 84, 28);
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("Export"), this);
    PushButton2->setGeometry(147, 222, 84, 28);
    PushButton2->setDefault(true);

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &exportWin::PopupMenu1_Change);
    connect(PushButton1, &QPushButton::clicked, this, &exportWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &exportWin::PushButton2_Action);
}

exportWin::~exportWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void exportWin::Load()
{
    // The combo is filled only while it holds its lone "Current" entry, so it is filled once per
    // dialog and later Loads keep the entries.
    if (MainWindowInterface* w = MainWindowInterface::current(); w && PopupMenu1->count() == 1)
        ExportFile::fillFromPopup(PopupMenu1, *w);
    EditField2->setText(QString::number(Global_variables::export_logs));
    CheckBox4->setChecked(Global_variables::export_description);
    CheckBox5->setChecked(Global_variables::export_hints);
    CheckBox6->setChecked(Global_variables::export_remove_extra);
    show();
    raise();
    activateWindow();
}

void exportWin::PopupMenu1_Change()
{
    // Picking the entry at index 1 snaps back to "Current" at index 0, so that entry can never
    // stay chosen.
    if (PopupMenu1->currentIndex() == 1)
        PopupMenu1->setCurrentIndex(0);
}

void exportWin::PushButton1_Action()
{
    close();
}

// Escape goes through close() like Cancel, and closeEvent accepts it.
void exportWin::reject()
{
    close();
}

void exportWin::PushButton2_Action()
{
    // The options are stored before the main window is checked, so they are kept even when nothing
    // is exported.
    Global_variables::export_logs = DialogParts::leadingNumber(EditField2->text());
    Global_variables::export_description = CheckBox4->isChecked();
    Global_variables::export_hints = CheckBox5->isChecked();
    Global_variables::export_remove_extra = CheckBox6->isChecked();
    if (MainWindowInterface* w = MainWindowInterface::current()) {
        // The dialog closes first, so that the save dialog stands alone.
        hide();
        ExportFile::exportChoice(*w, PopupMenu1);
    }
    // The dialog closes whether or not a main window was found.
    close();
}

void exportWin::closeEvent(QCloseEvent* e)
{
    // Closing is always final here; QDialog's own handler would run reject().
    e->accept();
}
