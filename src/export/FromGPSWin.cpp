/*
 * The "Download from GPS" dialog, one instance kept in s_instance until the widget is deleted on
 * close. Each click on a radio button and each port picked writes the choice straight into
 * Global_variables (GPSInputType: "USB" or a port name; GPSInputDevice: 1 for Garmin, 2 for
 * Magellan), and the *_Open methods read those values back while the constructor builds the
 * controls. "Download" checks the connection, runs the GPS tool into a GPX file in a temporary
 * folder, and when the file holds a waypoint closes the dialog and passes the file to the main
 * window's import.
 */
#include "export/FromGPSWin.h"

#include "export/DialogParts.h"
#include "export/GpsTransfer.h"
#include "export/SerialPorts.h"
#include "export/core/GpsTool.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

bool isUsb(const QString& type)
{
    // Stored types are compared without case, so "usb" also means USB.
    return type.compare(QStringLiteral("USB"), Qt::CaseInsensitive) == 0;
}

}  // namespace

FromGPSWin* FromGPSWin::instance()
{
    // Built on the first call only; once the closed dialog is deleted, the destructor clears
    // s_instance and the next call builds a fresh one that reads the stored choices again.
    if (!s_instance)
        s_instance = new FromGPSWin;
    return s_instance;
}

FromGPSWin* FromGPSWin::existing()
{
    // Null when no dialog exists; never creates one.
    return s_instance;
}

FromGPSWin::FromGPSWin()
    : QDialog(MainWindowInterface::currentDialogParent())
{
    setObjectName(QStringLiteral("FromGPSWin"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Download from GPS"), 330, 295);

    // Created in this order; each control's opening runs when it is made, so
    // the port list is filled before "Serial Port:" looks for the stored port.
    GroupBox1 = new QGroupBox(QStringLiteral("Connection"), this);
    GroupBox1->setGeometry(20, 14, 290, 104);
    PopupMenu1 = new QComboBox(GroupBox1);
    // Window coordinates minus the group box's origin (20, 14), since a child's geometry is
    // relative to its group.
    PopupMenu1->setGeometry(152 - 20, 76 - 14, 139, 24);
    PopupMenu1_Open();
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &FromGPSWin::PopupMenu1_Change);
    RadioButton2 = new QRadioButton(QStringLiteral("Serial Port:"), GroupBox1);
    RadioButton2->setGeometry(40 - 20, 78 - 14, 100, 20);
    RadioButton1 = new QRadioButton(QStringLiteral("USB"), GroupBox1);
    RadioButton1->setGeometry(40 - 20, 46 - 14, 100, 20);
    RadioButton1->setChecked(true);
    // RadioButton2_Open checks "Serial Port:" for a stored port, and the buttons, sharing a
    // parent, uncheck each other; RadioButton1_Open then rechecks USB for a stored "USB". USB,
    // checked above, is the default.
    RadioButton2_Open();
    RadioButton1_Open();

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setGeometry(118, 252, 80, 28);
    // Only "Download" is the default button, so Return downloads and never cancels.
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("Download"), this);
    PushButton2->setGeometry(210, 252, 100, 28);
    PushButton2->setDefault(true);

    GroupBox2 = new QGroupBox(QStringLiteral("Protocol"), this);
    GroupBox2->setGeometry(20, 134, 290, 108);
    RadioButton3 = new QRadioButton(QStringLiteral("Garmin"), GroupBox2);
    RadioButton3->setGeometry(40 - 20, 167 - 134, 100, 20);
    // Garmin starts checked, so a stored device other than 1 or 2 leaves Garmin chosen.
    RadioButton3->setChecked(true);
    RadioButton3_Open();
    RadioButton4 = new QRadioButton(QStringLiteral("Magellan"), GroupBox2);
    RadioButton4->setGeometry(40 - 20, 199 - 134, 100, 20);
    RadioButton4_Open();

    // Tab order follows the layout rather than the creation order: USB, Serial Port, the port
    // pop-up, the buttons, then the protocols.
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, PopupMenu1);
    setTabOrder(PopupMenu1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);

    // clicked: the user's clicks only, never a change made by code.
    connect(RadioButton1, &QRadioButton::clicked, this, &FromGPSWin::RadioButton1_Action);
    connect(RadioButton2, &QRadioButton::clicked, this, &FromGPSWin::RadioButton2_Action);
    connect(RadioButton3, &QRadioButton::clicked, this, &FromGPSWin::RadioButton3_Action);
    connect(RadioButton4, &QRadioButton::clicked, this, &FromGPSWin::RadioButton4_Action);
    connect(PushButton1, &QPushButton::clicked, this, &FromGPSWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &FromGPSWin::PushButton2_Action);
}

FromGPSWin::~FromGPSWin()
{
    // Cleared only while it still points here, so instance() builds a new dialog after this one is
    // gone.
    if (s_instance == this)
        s_instance = nullptr;
}

void FromGPSWin::Load()
{
    show();
    raise();
    activateWindow();
}

void FromGPSWin::PopupMenu1_Open()
{
    // autochanged makes PopupMenu1_Change ignore the index changes that clearing and refilling
    // emit; without it the refill would overwrite the stored port and check "Serial Port:".
    autochanged = true;
    PopupMenu1->clear();
    PopupMenu1->addItems(SerialPorts::names());
    PopupMenu1->setCurrentIndex(0);
    autochanged = false;
}

void FromGPSWin::PopupMenu1_Change()
{
    if (autochanged)
        return;
    // Picking a port stores it and switches to "Serial Port:", since a chosen port implies that
    // connection.
    Global_variables::GPSInputType = PopupMenu1->currentText();
    RadioButton2->setChecked(true);
}

void FromGPSWin::RadioButton2_Open()
{
    // A stored port is matched without case; if it is no longer listed, the row chosen in
    // PopupMenu1_Open stays, and "Serial Port:" is still checked.
    const QString type = Global_variables::GPSInputType;
    if (isUsb(type))
        return;
    for (int row = 0; row < PopupMenu1->count(); ++row) {
        if (PopupMenu1->itemText(row).compare(type, Qt::CaseInsensitive) == 0) {
            PopupMenu1->setCurrentIndex(row);
            break;
        }
    }
    RadioButton2->setChecked(true);
}

void FromGPSWin::RadioButton2_Action()
{
    // Stores the port shown in the pop-up; empty when no port is listed.
    Global_variables::GPSInputType = PopupMenu1->currentText();
}

void FromGPSWin::RadioButton1_Action()
{
    Global_variables::GPSInputType = QStringLiteral("USB");
}

void FromGPSWin::RadioButton1_Open()
{
    if (isUsb(Global_variables::GPSInputType))
        RadioButton1->setChecked(true);
}

void FromGPSWin::PushButton1_Action()
{
    close();
}

void FromGPSWin::reject()
{
    // Escape and other rejects close the window as Cancel does; there is nothing to undo, since
    // every choice was stored when it was made.
    close();
}

void FromGPSWin::RadioButton3_Action()
{
    Global_variables::GPSInputDevice = 1;
}

void FromGPSWin::RadioButton3_Open()
{
    if (Global_variables::GPSInputDevice == 1)
        RadioButton3->setChecked(true);
}

void FromGPSWin::RadioButton4_Action()
{
    Global_variables::GPSInputDevice = 2;
}

void FromGPSWin::RadioButton4_Open()
{
    if (Global_variables::GPSInputDevice == 2)
        RadioButton4->setChecked(true);
}

void FromGPSWin::PushButton2_Action()
{
    // With "Serial Port:" on and no port listed, hasConnection has already told the user; the
    // dialog stays open.
    if (!GpsTransfer::hasConnection(RadioButton1->isChecked(), PopupMenu1->currentText()))
        return;
    // The folder and its download.gpx are removed when dir goes out of scope at the end of this
    // method.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        beepAndMessage(QStringLiteral("Unable to create a temporary folder: ") + dir.errorString());
        return;
    }
    const QString file = dir.filePath(QStringLiteral("download.gpx"));
    const QString connection = GpsTransfer::connectionText(RadioButton1->isChecked(), PopupMenu1->currentText());
    // True selects Garmin's format, false Magellan's.
    const QString format = GpsTool::deviceFormat(RadioButton3->isChecked());
    // On failure run has already shown the tool's output; the dialog stays for another try.
    if (!GpsTransfer::run(GpsTool::downloadArguments(format, connection, file)))
        return;
    // A tool that ends well without having read anything would otherwise
    // empty "Last Import" for nothing; the dialog stays for another try.
    if (!GpsTool::holdsWaypoint(file)) {
        beepAndMessage(QStringLiteral("No waypoints were received from the GPS."));
        return;
    }
    // Closed before importing; the deletion that WA_DeleteOnClose brings happens later through the
    // event loop, so the lines below still run.
    close();
    // The import runs before the temporary folder goes.
    if (MainWindowInterface* w = MainWindowInterface::current())
        w->import_GPX(file, QString(), QStringLiteral("Importing GPS data"), -1);
}

void FromGPSWin::closeEvent(QCloseEvent* e)
{
    // Closing is always final here; QDialog's own handler would run reject().
    e->accept();
}
