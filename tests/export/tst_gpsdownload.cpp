/*
 * Drives the "Download from GPS" dialog through the shared DialogFixture: each test opens it by
 * the main window's command, sets or clicks its controls, then checks Global_variables, the tool
 * arguments the fixture records, the notifier's messages and beeps and the caches stored. init and
 * cleanup bracket every test with the fixture's begin and end. Tests set stored choices, the
 * fixture's mode or the serial-port provider before opening the dialog. Whether the dialog closed
 * is read from FromGPSWin::existing only after ShellFixture::flushDeletes has run. SheetWatch is
 * installed on the whole application only around the download click, so it notes the progress
 * sheet's text while that click runs.
 */
#include "DialogFixture.h"
#include "common/TestRegistry.h"
#include "export/FromGPSWin.h"
#include "import/ProgressWin.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Notes the text of the import's progress sheet whenever it is shown.
class SheetWatch : public QObject {
public:
    // One entry per Show event, in order, so a sheet shown twice is noted twice.
    QStringList texts;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only Show events on a ProgressWin count; every other event passes untouched.
        if (e->type() == QEvent::Show)
            if (auto* sheet = qobject_cast<ProgressWin*>(o))
                texts << sheet->StaticText1->text();
        // Returning false lets each event go on to its receiver, so the watch only observes.
        return false;
    }
};

class GpsDownloadTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    // Opens the dialog as its commands do; null unless it is on the screen.
    FromGPSWin* open()
    {
        f.w->showDownloadWindow();
        FromGPSWin* d = FromGPSWin::existing();
        // qWaitForWindowExposed makes later clicks land on a mapped window; a hidden or absent
        // dialog gives null, so the caller's QVERIFY fails instead of dereferencing it.
        return d && d->isVisible() && QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
    // The point (6, 10) lies on the button's mark, where a click toggles it.
    static void click(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 10)); }

private slots:
    void init() { f.begin(); }
    void cleanup() { f.end(); }

    // A fresh run: serial port checked with the first listed port and Garmin chosen, while opening
    // alone leaves GPSInputDevice at 0.
    void defaultsShown()
    {
        FromGPSWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Download from GPS"));
        QVERIFY(d->RadioButton2->isChecked());
        QCOMPARE(d->PopupMenu1->currentText(), QStringLiteral("ttyS0"));
        QVERIFY(d->RadioButton3->isChecked());  // "Garmin" as designed
        QCOMPARE(Global_variables::GPSInputDevice, 0);
    }

    // Rows show how the stored type is matched: "TTYUSB0" still finds ttyUSB0, so case is ignored,
    // and a port no longer listed falls back to ttyS0 with serial checked. Device 2 selects
    // Magellan; 1 and 7 both select Garmin.
    void storedChoices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("garmin");
        QTest::newRow("USB, Magellan") << "USB" << 2 << true << "ttyS0" << false;
        QTest::newRow("listed port, Garmin") << "TTYUSB0" << 1 << false << "ttyUSB0" << true;
        QTest::newRow("port gone") << "ttyACM9" << 7 << false << "ttyS0" << true;
    }
    void storedChoices()
    {
        QFETCH(QString, type);
        QFETCH(int, device);
        QFETCH(bool, usb);
        QFETCH(QString, port);
        QFETCH(bool, garmin);
        Global_variables::GPSInputType = type;
        Global_variables::GPSInputDevice = device;
        FromGPSWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->RadioButton1->isChecked(), usb);
        QCOMPARE(d->PopupMenu1->currentText(), port);
        QCOMPARE(d->RadioButton3->isChecked(), garmin);
    }

    // Every control writes Global_variables at once: picking port 1 checks serial and stores
    // "ttyUSB0", clicking USB stores "USB", clicking RadioButton4 stores device 2.
    void choicesStoredAtOnce()
    {
        Global_variables::GPSInputType = "USB";
        FromGPSWin* d = open();
        QVERIFY(d);
        d->PopupMenu1->setCurrentIndex(1);
        QVERIFY(d->RadioButton2->isChecked());
        QCOMPARE(Global_variables::GPSInputType, QStringLiteral("ttyUSB0"));
        click(d->RadioButton1);
        QCOMPARE(Global_variables::GPSInputType, QStringLiteral("USB"));
        click(d->RadioButton4);
        QCOMPARE(Global_variables::GPSInputDevice, 2);
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        QCOMPARE(Global_variables::GPSInputDevice, 2);  // "Cancel" undoes nothing
        ShellFixture::flushDeletes();
        QVERIFY(!FromGPSWin::existing());
    }

    // With no port listed, switching to serial stores an empty type.
    void noPortsStoresEmptyText()
    {
        SerialPorts::setProvider([] { return QList<SerialPorts::Port>(); });
        Global_variables::GPSInputType = "USB";
        FromGPSWin* d = open();
        QVERIFY(d);
        click(d->RadioButton2);
        QCOMPARE(Global_variables::GPSInputType, QString());
    }

    // The eighth argument, checked apart, is the temporary output path; USB becomes usb:0 and
    // serial ttyS0 becomes /dev/ttyS0.
    void downloadImports_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("USB, Garmin") << true << QStringList{"-i", "garmin", "-f", "usb:0", "-o", "gpx", "-F"};
        QTest::newRow("serial") << false << QStringList{"-i", "garmin", "-f", "/dev/ttyS0", "-o", "gpx", "-F"};
    }
    void downloadImports()
    {
        QFETCH(bool, usb);
        QFETCH(QStringList, expected);
        f.mode("download");
        if (usb)
            Global_variables::GPSInputType = "USB";
        FromGPSWin* d = open();
        QVERIFY(d);
        SheetWatch watch;
        // The filter is on only for the click, which runs the download and its import to the end.
        qApp->installEventFilter(&watch);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        qApp->removeEventFilter(&watch);
        const QStringList sheetTexts = watch.texts;
        const QStringList args = f.arguments();
        QCOMPARE(args.size(), 8);
        QCOMPARE(args.mid(0, 7), expected);
        // After the import, the output file and its folder are both gone.
        QVERIFY(!QFileInfo::exists(args[7]));
        QVERIFY(!QFileInfo::exists(QFileInfo(args[7]).path()));
        QCOMPARE(f.notifier.beeps, 0);
        QVERIFY2(sheetTexts.contains("Importing GPS data"), qPrintable(sheetTexts.join('|')));
        // The two waypoints of "download" mode end up stored.
        QCOMPARE(f.stored(), (QStringList{"GC7AAA,0,", "GC7BBB,0,"}));
        ShellFixture::flushDeletes();
        QVERIFY(!FromGPSWin::existing());
    }

    // A run that ends well but brings no waypoint imports nothing: "Last
    // Import" keeps what it held, and the dialog stays for another try.
    void nothingReceivedImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("no file written") << QByteArray("nothing");
        QTest::newRow("file without waypoints") << QByteArray("empty");
    }
    void nothingReceivedImportsNothing()
    {
        QFETCH(QByteArray, mode);
        f.add("GC1OLD", {"0"});
        // Mode "nothing" has the tool write no file, "empty" a file with no waypoints.
        f.mode(mode.constData());
        FromGPSWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.arguments().size(), 8);
        QCOMPARE(f.notifier.messages, QStringList("No waypoints were received from the GPS."));
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(f.stored(), QStringList("GC1OLD,0,"));
        // The temporary output file is removed on this path too.
        QVERIFY(!QFileInfo::exists(f.arguments().value(7)));
        ShellFixture::flushDeletes();
        // The same dialog survives the deferred deletions, so it was not closed.
        QCOMPARE(FromGPSWin::existing(), d);
        QVERIFY(d->isVisible() && ProgressWin2::existing()->isHidden());
    }

    // "Serial Port:" with no port listed: the tool is not run on a bare
    // device folder, the user is told instead.
    void noSerialPortIsReported()
    {
        SerialPorts::setProvider([] { return QList<SerialPorts::Port>(); });
        // Removing the log first means its absence afterwards shows the tool was never started.
        QFile::remove(f.log());
        FromGPSWin* d = open();
        QVERIFY(d);
        QVERIFY(d->RadioButton2->isChecked());
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.messages, QStringList("No serial port was found."));
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(!QFileInfo::exists(f.log()));
        QVERIFY(d->isVisible());
    }

    void failedDownloadStaysOpen()
    {
        // In "fail" mode the tool's error text reaches the message as it is, newlines included.
        f.mode("fail");
        FromGPSWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        const QString first = f.arguments().value(7);
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(f.notifier.messages.value(0), QStringLiteral("Cannot open port\nno receiver answers\n"));
        // A failed run leaves no temporary file and stores nothing.
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(f.stored().isEmpty());
        ShellFixture::flushDeletes();
        QCOMPARE(FromGPSWin::existing(), d);
        QVERIFY(d->isVisible() && ProgressWin2::existing()->isHidden());
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        // A retry runs the tool again with a fresh output path and beeps again on failure.
        QVERIFY(f.arguments().value(7) != first);
        QCOMPARE(f.notifier.beeps, 2);
    }
};

TV_TEST(GpsDownloadTest)
#include "tst_gpsdownload.moc"
