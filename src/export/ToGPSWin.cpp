/*
 * The "Upload to GPS" dialog: connection, protocol, naming and export options, and a "From:"
 * pop-up choosing the main list, the whole library or a user list. Load fills every control from
 * Global_variables each time it shows the dialog, and ApplySettings writes them all back on
 * Cancel, Escape and Send, so nothing is stored while choices are being made. Send writes the
 * chosen caches to a GPX file in a temporary folder with GPS naming, then runs the GPS tool on it,
 * with the progress window up across both steps. One instance lives in s_instance until the widget
 * is deleted on close.
 */
#include "export/ToGPSWin.h"

#include "export/DialogParts.h"
#include "export/ExportFile.h"
#include "export/GpsTransfer.h"
#include "export/SerialPorts.h"
#include "export/core/CacheGathering.h"
#include "export/core/GpsTool.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Whether the "From:" choice has any cache: the main list's rows (listed)
// for "Current", else the rows of the library or of the chosen list.
bool holdsCaches(const QComboBox* from, const QList<GeocacheRef>& listed)
{
    const int row = from->currentIndex();
    // Rows 0 and 1, "Current" and the separator, mean the main list; row 2 counts the whole
    // library (nullptr), and a later row counts one list by its id, the same choice
    // ExportFile::writeChoice makes.
    if (row <= 1)
        return !listed.isEmpty();
    const QString listId = from->itemData(row).toString();
    return CacheGathering::rowCount(Global_variables::theDatabase, row == 2 ? nullptr : &listId) > 0;
}

// Positions are given in window coordinates; children of a group box are
// placed relative to it.
template <class W>
W* place(W* w, QWidget* group, int left, int top, int width, int height)
{
    // The group's position is subtracted, so the group must be placed before its children: a box
    // at (20, 142) puts a checkbox given as (40, 242) at (20, 100) inside it.
    const QPoint origin = group ? group->pos() : QPoint();
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return w;
}

}  // namespace

ToGPSWin* ToGPSWin::instance()
{
    if (!s_instance)
        s_instance = new ToGPSWin;
    return s_instance;
}

ToGPSWin* ToGPSWin::existing()
{
    return s_instance;
}

ToGPSWin::ToGPSWin()
    : QDialog(MainWindowInterface::currentDialogParent())
{
    setObjectName(QStringLiteral("ToGPSWin"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Upload to GPS"), 494, 433);

    GroupBox1 = place(new QGroupBox(QStringLiteral("Connection"), this), nullptr, 20, 14, 234, 116);
    RadioButton1 = place(new QRadioButton(QStringLiteral("USB"), GroupBox1), GroupBox1, 40, 46, 100, 20);
    RadioButton1->setChecked(true);
    RadioButton2 = place(new QRadioButton(QStringLiteral("Serial Port:"), GroupBox1), GroupBox1, 40, 78, 100, 20);
    PopupMenu1 = place(new QComboBox(GroupBox1), GroupBox1, 138, 76, 99, 24);

    GroupBox2 = place(new QGroupBox(QStringLiteral("Protocol"), this), nullptr, 276, 14, 198, 116);
    RadioButton3 = place(new QRadioButton(QStringLiteral("Garmin"), GroupBox2), GroupBox2, 296, 47, 100, 20);
    RadioButton3->setChecked(true);
    RadioButton4 = place(new QRadioButton(QStringLiteral("Magellan"), GroupBox2), GroupBox2, 296, 79, 100, 20);

    GroupBox3 = place(new QGroupBox(QStringLiteral("Naming"), this), nullptr, 20, 142, 234, 190);
    StaticText2 = place(new QLabel(QStringLiteral("Name Length:"), GroupBox3), GroupBox3, 40, 174, 100, 20);
    // Name Length starts at 25 and User Logs at 5 only until Load puts the stored values in.
    EditField1 = place(DialogParts::twoDigitField(GroupBox3, QStringLiteral("25"), true), GroupBox3, 141, 173, 35, 22);
    StaticText4 = place(new QLabel(QStringLiteral("Format:"), GroupBox3), GroupBox3, 40, 207, 61, 20);
    PopupMenu3 = place(new QComboBox(GroupBox3), GroupBox3, 101, 204, 114, 24);
    // Index 0 is Long Name, 1 is GC Name; export_nametype stores that index.
    PopupMenu3->addItems({QStringLiteral("Long Name"), QStringLiteral("GC Name")});
    CheckBox7 = place(new QCheckBox(QStringLiteral("Include Size"), GroupBox3), GroupBox3, 40, 242, 114, 20);
    CheckBox1 = place(new QCheckBox(QStringLiteral("Strip \"GC\""), GroupBox3), GroupBox3, 158, 240, 92, 20);
    CheckBox2 = place(new QCheckBox(QStringLiteral("Include Difficulty"), GroupBox3), GroupBox3, 40, 269, 141, 20);
    CheckBox3 = place(new QCheckBox(QStringLiteral("Include Terrain"), GroupBox3), GroupBox3, 40, 295, 141, 20);

    GroupBox4 = place(new QGroupBox(QStringLiteral("Options"), this), nullptr, 272, 142, 202, 190);
    StaticText3 = place(new QLabel(QStringLiteral("User Logs:"), GroupBox4), GroupBox4, 316, 175, 76, 20);
    EditField2 = place(DialogParts::twoDigitField(GroupBox4, QStringLiteral("5"), true), GroupBox4, 392, 174, 35, 22);
    CheckBox4 = place(new QCheckBox(QStringLiteral("Include Descriptions"), GroupBox4), GroupBox4, 292, 208, 160, 20);
    CheckBox5 = place(new QCheckBox(QStringLiteral("Include Hints"), GroupBox4), GroupBox4, 292, 234, 158, 20);
    CheckBox6 = place(new QCheckBox(QStringLiteral("Remove Extra Info"), GroupBox4), GroupBox4, 292, 259, 158, 20);
    // Every checkbox starts checked; Load then sets each one from its stored value.
    for (QCheckBox* c : {CheckBox7, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        c->setChecked(true);

    StaticText1 = place(new QLabel(QStringLiteral("From:"), this), nullptr, 301, 344, 53, 20);
    PopupMenu2 = place(new QComboBox(this), nullptr, 356, 342, 118, 24);
    // Only "Current" at first; Load adds the other rows.
    PopupMenu2->addItem(QStringLiteral("Current"));
    Separator1 = place(new QFrame(this), nullptr, 302, 376, 172, 5);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    PushButton1 = place(new QPushButton(QStringLiteral("Cancel"), this), nullptr, 302, 390, 80, 28);
    PushButton1->setAutoDefault(false);
    PushButton2 = place(new QPushButton(QStringLiteral("Send"), this), nullptr, 394, 390, 80, 28);
    PushButton2->setDefault(true);

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &ToGPSWin::PopupMenu1_Change);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, &ToGPSWin::PopupMenu2_Change);
    connect(PushButton1, &QPushButton::clicked, this, &ToGPSWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &ToGPSWin::PushButton2_Action);
}

// Cleared only while it still points here, so instance() builds a new dialog after this one is
// deleted.
ToGPSWin::~ToGPSWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ToGPSWin::Load()
{
    // The count check adds the rows once, so a second Load of the same dialog does not list them
    // twice.
    if (MainWindowInterface* w = MainWindowInterface::current(); w && PopupMenu2->count() == 1)
        ExportFile::fillFromPopup(PopupMenu2, *w);

    // autochanged makes PopupMenu1_Change ignore the index changes the refill emits, so the refill
    // does not check "Serial Port:".
    autochanged = true;
    PopupMenu1->clear();
    PopupMenu1->addItems(SerialPorts::names());
    PopupMenu1->setCurrentIndex(0);
    autochanged = false;

    const QString type = Global_variables::GPSInputType;
    // A stored "USB" in any case checks USB; otherwise the stored port is selected when listed,
    // and "Serial Port:" is checked either way.
    if (type.compare(QStringLiteral("USB"), Qt::CaseInsensitive) == 0) {
        RadioButton1->setChecked(true);
    } else {
        for (int row = 0; row < PopupMenu1->count(); ++row) {
            if (PopupMenu1->itemText(row).compare(type, Qt::CaseInsensitive) == 0) {
                PopupMenu1->setCurrentIndex(row);
                break;
            }
        }
        RadioButton2->setChecked(true);
    }
    // Any stored value other than 1 checks Magellan.
    if (Global_variables::GPSInputDevice == 1)
        RadioButton3->setChecked(true);
    else
        RadioButton4->setChecked(true);

    // qBound keeps a stored name type out of range from selecting nothing: -3 gives 0 (Long Name),
    // 7 gives 1 (GC Name).
    PopupMenu3->setCurrentIndex(qBound(0, Global_variables::export_nametype, 1));
    EditField1->setText(QString::number(Global_variables::export_name_length));
    EditField2->setText(QString::number(Global_variables::export_logs));
    CheckBox7->setChecked(Global_variables::export_size);
    CheckBox1->setChecked(Global_variables::export_stripgc);
    CheckBox2->setChecked(Global_variables::export_difficulty);
    CheckBox3->setChecked(Global_variables::export_terrain);
    CheckBox4->setChecked(Global_variables::export_description);
    CheckBox5->setChecked(Global_variables::export_hints);
    CheckBox6->setChecked(Global_variables::export_remove_extra);
    show();
    raise();
    activateWindow();
}

void ToGPSWin::ApplySettings()
{
    // USB is stored as the word "USB", a serial connection as the port name shown, empty when no
    // port is listed.
    Global_variables::GPSInputType = RadioButton1->isChecked() ? QStringLiteral("USB") : PopupMenu1->currentText();
    Global_variables::GPSInputDevice = RadioButton3->isChecked() ? 1 : 2;
    Global_variables::export_nametype = PopupMenu3->currentIndex();
    // leadingNumber turns an empty field into 0; the fields take at most two digits, so these
    // values run from 0 to 99.
    Global_variables::export_name_length = DialogParts::leadingNumber(EditField1->text());
    Global_variables::export_logs = DialogParts::leadingNumber(EditField2->text());
    Global_variables::export_size = CheckBox7->isChecked();
    Global_variables::export_stripgc = CheckBox1->isChecked();
    Global_variables::export_difficulty = CheckBox2->isChecked();
    Global_variables::export_terrain = CheckBox3->isChecked();
    Global_variables::export_description = CheckBox4->isChecked();
    Global_variables::export_hints = CheckBox5->isChecked();
    Global_variables::export_remove_extra = CheckBox6->isChecked();
}

void ToGPSWin::PopupMenu1_Change()
{
    // A port picked by the user switches to "Serial Port:"; unlike the download dialog, nothing is
    // stored until ApplySettings.
    if (!autochanged)
        RadioButton2->setChecked(true);
}

void ToGPSWin::PopupMenu2_Change()
{
    // Row 1 is the separator; if it becomes current, the choice goes back to row 0, "Current",
    // whose own change signal then leaves it alone.
    if (PopupMenu2->currentIndex() == 1)
        PopupMenu2->setCurrentIndex(0);
}

void ToGPSWin::PushButton1_Action()
{
    // Cancel keeps the choices: they are stored before closing, so the next Load shows them again.
    ApplySettings();
    close();
}

void ToGPSWin::reject()
{
    // Escape and other rejects go through Cancel, so they store the choices too.
    PushButton1_Action();
}

void ToGPSWin::PushButton2_Action()
{
    // Stored first, so the choices are kept even when the send stops early below.
    ApplySettings();
    MainWindowInterface* w = MainWindowInterface::current();
    // Without a main window there is nothing to gather from, and the method returns without a
    // message.
    if (!w || !GpsTransfer::hasConnection(RadioButton1->isChecked(), PopupMenu1->currentText()))
        return;
    // An empty file would load nothing and still report success.
    if (!holdsCaches(PopupMenu2, ExportFile::listedCaches(*w))) {
        beepAndMessage(QStringLiteral("There are no caches to send."));
        return;
    }
    // The folder and its upload.gpx are deleted when dir leaves scope, after the tool has run on
    // the file.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        beepAndMessage(QStringLiteral("Unable to create a temporary folder: ") + dir.errorString());
        return;
    }
    const QString file = dir.filePath(QStringLiteral("upload.gpx"));
    const QString connection = GpsTransfer::connectionText(RadioButton1->isChecked(), PopupMenu1->currentText());
    // True selects Garmin's format, false Magellan's.
    const QString format = GpsTool::deviceFormat(RadioButton3->isChecked());

    // The progress window goes up before the file is written, so it covers the write as well; run
    // shows it again and hides it when the tool ends.
    GpsTransfer::showProgress();
    QString error;
    // writeChoice reads the same pop-up row that holdsCaches checked above, writing with GpsName
    // naming rather than the file export's GcCode.
    if (!ExportFile::writeChoice(*w, file, PopupMenu2, GpxWriter::Naming::GpsName, &error)) {
        // A failed write hides the window here, since run, which would hide it, is never reached.
        GpsTransfer::hideProgress();
        beepAndMessage(QStringLiteral("Unable to write the GPX file: ") + error);
        return;
    }
    // On a failed upload run has shown the tool's output, and the dialog stays open with its
    // settings for another try.
    if (GpsTransfer::run(GpsTool::uploadArguments(file, format, connection)))
        close();
}

void ToGPSWin::closeEvent(QCloseEvent* e)
{
    // Closing is always final here; QDialog's own handler would run reject().
    e->accept();
}
