/*
 * Tests the "Upload to GPS" dialog in the same way: opened by showUploadWindow, given a connection
 * (USB or serial port), a receiver type, naming options and a "From:" source, then sent with
 * PushButton2 or closed with PushButton1 or Escape. Checks cover the defaults, how stored
 * Global_variables preselect controls, that closing without sending still stores the choices, the
 * tool's arguments and the GPX file handed to it. Others cover the messages and beeps when the
 * tool fails, is missing or hangs, or when there is nothing to send or no serial port. Some tests
 * change GpsTool's path or time limit, the serial-port provider or the notifier before opening the
 * dialog.
 */
#include "DialogFixture.h"
#include "common/TestRegistry.h"
#include "app/MessageBoxNotifier.h"
#include "export/ToGPSWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>

class GpsUploadTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    // Opens the dialog as its commands do; null unless it is on the screen.
    ToGPSWin* open()
    {
        f.w->showUploadWindow();
        ToGPSWin* d = ToGPSWin::existing();
        return d && d->isVisible() && QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }

private slots:
    void init() { f.begin(); }
    void cleanup() { f.end(); }

    void defaultsShown()
    {
        ToGPSWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Upload to GPS"));
        QVERIFY(d->RadioButton2->isChecked());
        QCOMPARE(d->PopupMenu1->currentText(), QStringLiteral("ttyS0"));
        QVERIFY(d->RadioButton4->isChecked());  // "Magellan" for the unset device
        QCOMPARE(d->PopupMenu3->currentText(), QStringLiteral("Long Name"));
        // EditField1 is the name length and EditField2 the log count, going by what
        // cancelStoresChoices and escapeIsCancel store from them.
        QCOMPARE(d->EditField1->text(), QStringLiteral("25"));
        QCOMPARE(d->EditField2->text(), QStringLiteral("5"));
        // CheckBox3 is the terrain option, as export_terrain in cancelStoresChoices shows, and is
        // the only box here that starts unchecked.
        QVERIFY(!d->CheckBox3->isChecked());
        for (QCheckBox* c : {d->CheckBox7, d->CheckBox1, d->CheckBox2, d->CheckBox4, d->CheckBox5, d->CheckBox6})
            QVERIFY(c->isChecked());
        QCOMPARE(d->CheckBox1->text(), QStringLiteral("Strip \"GC\""));
    }

    // Device 1 is stored in every row, so Garmin is checked in each; the type is matched ignoring
    // case, and a port no longer listed falls back to ttyS0 with serial checked.
    void storedConnection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("port");
        QTest::newRow("USB") << "USB" << true << "ttyS0";
        QTest::newRow("usb in any case") << "usb" << true << "ttyS0";
        QTest::newRow("listed port") << "ttyUSB0" << false << "ttyUSB0";
        QTest::newRow("port no longer present") << "ttyACM3" << false << "ttyS0";
    }
    void storedConnection()
    {
        QFETCH(QString, stored);
        QFETCH(bool, usb);
        QFETCH(QString, port);
        Global_variables::GPSInputType = stored;
        Global_variables::GPSInputDevice = 1;
        ToGPSWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->RadioButton1->isChecked(), usb);
        QCOMPARE(d->PopupMenu1->currentText(), port);
        QVERIFY(d->RadioButton3->isChecked());
    }

    void portChoiceAndSeparator()
    {
        Global_variables::GPSInputType = "USB";
        ToGPSWin* d = open();
        QVERIFY(d);
        // Choosing a port checks serial even though USB was stored.
        d->PopupMenu1->setCurrentIndex(1);
        QVERIFY(d->RadioButton2->isChecked());
        // Index 1 of the "From:" menu cannot be selected: the menu stays at 0, the main list.
        d->PopupMenu2->setCurrentIndex(1);
        QCOMPARE(d->PopupMenu2->currentIndex(), 0);
    }

    void cancelStoresChoices()
    {
        ToGPSWin* d = open();
        QVERIFY(d);
        // Radio buttons take clicks on their mark and text only.
        QTest::mouseClick(d->RadioButton1, Qt::LeftButton, {}, QPoint(6, 10));
        QTest::mouseClick(d->RadioButton3, Qt::LeftButton, {}, QPoint(6, 10));
        d->PopupMenu3->setCurrentIndex(1);
        // An empty length field is stored as 0.
        d->EditField1->setText("");
        d->CheckBox3->setChecked(true);
        // Cancel still stores every choice: "USB", device 1 for Garmin, name type 1, length 0 and
        // terrain on.
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        QCOMPARE(Global_variables::GPSInputType, QStringLiteral("USB"));
        QCOMPARE(Global_variables::GPSInputDevice, 1);
        QCOMPARE(Global_variables::export_nametype, 1);
        QCOMPARE(Global_variables::export_name_length, 0);
        QCOMPARE(Global_variables::export_terrain, true);
        ShellFixture::flushDeletes();
        QVERIFY(!ToGPSWin::existing());
        QVERIFY(QFileInfo::exists(f.log()) == false);  // nothing was sent
        // Reopening shows the stored choices again.
        d = open();
        QVERIFY(d);
        QVERIFY(d->RadioButton1->isChecked());
        QCOMPARE(d->PopupMenu3->currentIndex(), 1);
    }

    void escapeIsCancel()
    {
        ToGPSWin* d = open();
        QVERIFY(d);
        d->EditField2->setText("2");
        // Escape closes like Cancel and stores the typed log count, 2.
        QTest::keyClick(d, Qt::Key_Escape);
        QCOMPARE(Global_variables::export_logs, 2);
        ShellFixture::flushDeletes();
        QVERIFY(!ToGPSWin::existing());
    }

    // Format and connection follow from the radios: Garmin gives garmin, Magellan magellan; USB
    // gives usb:0, serial port 1 gives /dev/ttyUSB0.
    void send_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("garmin");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("connection");
        QTest::newRow("USB, Garmin") << true << true << "garmin" << "usb:0";
        QTest::newRow("serial, Magellan") << false << false << "magellan" << "/dev/ttyUSB0";
    }
    void send()
    {
        QFETCH(bool, usb);
        QFETCH(bool, garmin);
        QFETCH(QString, format);
        QFETCH(QString, connection);
        f.add("GC1ABCD", {});
        f.add("GC2EFGH", {});
        // showAll puts both caches in the main list, the default "From:" source.
        f.showAll();
        ToGPSWin* d = open();
        QVERIFY(d);
        (usb ? d->RadioButton1 : d->RadioButton2)->setChecked(true);
        if (!usb)
            d->PopupMenu1->setCurrentIndex(1);
        (garmin ? d->RadioButton3 : d->RadioButton4)->setChecked(true);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);

        const QStringList args = f.arguments();
        QCOMPARE(args.size(), 8);
        // Argument layout: -i gpx -f <hand-off file> -o <format> -F <connection>; args[3], the
        // file, is checked apart.
        QCOMPARE(args.mid(0, 3), (QStringList{"-i", "gpx", "-f"}));
        QCOMPARE(args.mid(4), (QStringList{"-o", format, "-F", connection}));
        QVERIFY(!QFileInfo::exists(args[3]));
        // After the run the hand-off file and its folder are both removed.
        QVERIFY(!QFileInfo::exists(QFileInfo(args[3]).path()));
        QCOMPARE(f.notifier.beeps, 0);
        // Sending stores the connection as "USB" or the port name, and the device as 1 for Garmin,
        // 2 for Magellan.
        QCOMPARE(Global_variables::GPSInputType, usb ? QStringLiteral("USB") : QStringLiteral("ttyUSB0"));
        QCOMPARE(Global_variables::GPSInputDevice, garmin ? 1 : 2);
        // The hand-off file names its waypoints for the receiver, last row first.
        const QString sent = ExportTest::readText(f.copy());
        // With default options the GPS name drops "GC" from the code and ends with the default
        // numbers suffix, as GpxWriterTest::gpsName traces.
        QVERIFY2(sent.contains("<name>2EFGH Cache GC2EFGH 2/1.5</name>"), qPrintable(sent));
        QVERIFY(sent.indexOf("2EFGH") < sent.indexOf("1ABCD"));
        // The hand-off file itself is deleted, so its content is read through f.copy().
        QVERIFY(ExportTest::xmllint(f.copy(), true).ok);
        ProgressWin2* p = ProgressWin2::existing();
        // The progress window is kept after the run, hidden, with its "Accessing GPS..." text.
        QVERIFY(p && p->isHidden());
        QCOMPARE(p->StaticText1->text(), QStringLiteral("Accessing GPS..."));
        ShellFixture::flushDeletes();
        QVERIFY(!ToGPSWin::existing());
    }

    void failedRunStaysOpen()
    {
        f.mode("fail");
        f.add("GC1ABCD", {"3"});
        // The cache sits in list 3, which is the "Hikes" sidebar list, so "From:" index 3 sends
        // it.
        f.addSidebarList("Hikes", "3");
        ToGPSWin* d = open();
        QVERIFY(d);
        d->PopupMenu2->setCurrentIndex(3);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        // args[3] is this try's hand-off file.
        const QString first = f.arguments().value(3);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(f.notifier.messages.value(0).contains("Cannot open port"));
        QVERIFY(f.notifier.messages.value(0).contains("no receiver answers"));
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(ProgressWin2::existing()->isHidden());
        ShellFixture::flushDeletes();
        // After a failure the dialog stays with its "From:" choice, ready for another try.
        QCOMPARE(ToGPSWin::existing(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->PopupMenu2->currentIndex(), 3);
        // A second try writes a new file and runs the tool again.
        f.mode("upload");
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        const QString second = f.arguments().value(3);
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(second));
        QVERIFY(ExportTest::readText(f.copy()).contains("<name>1ABCD Cache GC1ABCD 2/1.5</name>"));
        // Only the failed try beeped; the successful one adds none.
        QCOMPARE(f.notifier.beeps, 1);
    }

    // The message names the tool and where it was looked for.
    void missingToolIsReported()
    {
        f.add("GC1ABCD", {});
        f.showAll();
        // GpsTool is pointed at a path that does not exist; the message gives its file name and,
        // apart, its folder f.work.path().
        GpsTool::setToolPath(f.work.filePath("no-such-tool"));
        ToGPSWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(f.notifier.messages,
                 QStringList("The GPS tool \"no-such-tool\" was not found in " + f.work.path() + "."));
        // The dialog stays open after the message.
        QVERIFY(d->isVisible());
    }

    // A "From:" choice without caches: the user is told, the tool is not run
    // and the dialog stays open for another choice.
    void nothingToSend_data()
    {
        // Index 0 is the main list, 2 the library, 3 the "Hikes" list; "stored" says whether
        // GC1ABCD is in the library at all.
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("stored");
        QTest::newRow("empty main list") << 0 << true;
        QTest::newRow("empty library") << 2 << false;
        QTest::newRow("empty cache list") << 3 << true;
    }
    void nothingToSend()
    {
        QFETCH(int, from);
        QFETCH(bool, stored);
        if (stored)
            f.add("GC1ABCD", {"5"});  // in the library and another list, not listed
        // "Hikes" is list 3 while GC1ABCD is in list 5, so that list stays empty.
        f.addSidebarList("Hikes", "3");
        // USB is stored so the run is not stopped for lack of a serial port.
        Global_variables::GPSInputType = QStringLiteral("USB");
        // Removing the log first means its absence afterwards shows the tool never ran.
        QFile::remove(f.log());
        ToGPSWin* d = open();
        d->PopupMenu2->setCurrentIndex(from);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.messages, QStringList("There are no caches to send."));
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(!QFileInfo::exists(f.log()));
        // The progress window was either never made or is hidden.
        QVERIFY(!ProgressWin2::existing() || ProgressWin2::existing()->isHidden());
        ShellFixture::flushDeletes();
        QCOMPARE(ToGPSWin::existing(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->PopupMenu2->currentIndex(), from);
    }

    // The message box that says so opens over the dialog that ran the tool,
    // not at the screen's centre.
    void missingToolMessageOpensOverTheDialog()
    {
        f.add("GC1ABCD", {});
        f.showAll();
        GpsTool::setToolPath(f.work.filePath("no-such-tool"));
        // Moving the main window aside makes the screen's centre and the dialog's centre differ,
        // so the distance checks can tell them apart.
        ShellFixture::moveMainWindowAside(f.w);
        ToGPSWin* d = open();
        QVERIFY(d);
        // The dialog itself opens centred on the main window, within 20 pixels.
        QVERIFY(ShellFixture::offCentre(d, f.w) < 20);

        MessageBoxNotifier boxes;
        // Real message boxes replace the recording notifier; the guard puts f.notifier back when
        // the test returns, also after a failed check returns early.
        Notifier::install(&boxes);
        const auto restore = qScopeGuard([this] { Notifier::install(&f.notifier); });
        QString text;
        // -1 stays if no box was ever seen, which the last check rejects.
        int offCentre = -1;
        QTimer user;
        user.setInterval(20);
        // The click below shows a modal box from within itself, so this timer answers it: every 20
        // ms it looks for a visible message box, notes its text and distance from the dialog's
        // centre, and closes it with Ok.
        connect(&user, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            text = box->text();
            offCentre = ShellFixture::offCentre(box, d);
            box->done(QMessageBox::Ok);
        });
        user.start();
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(text, "The GPS tool \"no-such-tool\" was not found in " + f.work.path() + ".");
        // The box opens within 40 pixels of the dialog's centre.
        QVERIFY2(offCentre >= 0 && offCentre < 40, qPrintable(QString::number(offCentre)));
    }

    // "Serial Port:" with no port listed: the tool is not run on a bare
    // device folder, the user is told instead.
    void noSerialPortIsReported()
    {
        SerialPorts::setProvider([] { return QList<SerialPorts::Port>(); });
        // A stored port name with no port listed still checks serial, with nothing to pick from.
        Global_variables::GPSInputType = QStringLiteral("ttyS0");
        QFile::remove(f.log());
        ToGPSWin* d = open();
        QVERIFY(d);
        QVERIFY(d->RadioButton2->isChecked());
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        // The user is told before any tool starts.
        QCOMPARE(f.notifier.messages, QStringList("No serial port was found."));
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(!QFileInfo::exists(f.log()));
        QVERIFY(d->isVisible() && (!ProgressWin2::existing() || ProgressWin2::existing()->isHidden()));
    }

    void hangingToolIsStopped()
    {
        f.add("GC1ABCD", {});
        f.showAll();
        mode_hang();
        // A 1.5 s limit means the test does not wait out the script's 60 s sleep.
        GpsTool::setTimeLimitMs(1500);
        ToGPSWin* d = open();
        QVERIFY(d);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        // Puts back a ten-minute limit, 10 * 60 * 1000 = 600000 ms.
        GpsTool::setTimeLimitMs(10 * 60 * 1000);
        // The click returned well before the tool's own 60 s, so it was stopped.
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(f.notifier.messages.value(0).contains("did not finish"));
    }

private:
    // The script replaces itself with sleep 60 through exec, so the started process is the sleep
    // itself; adding the owner's execute bit lets it be started as the tool.
    void mode_hang()
    {
        // A tool that never ends by itself.
        const QString path = f.work.filePath("hang.sh");
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        GpsTool::setToolPath(path);
    }
};

TV_TEST(GpsUploadTest)
#include "tst_gpsupload.moc"
