/*
 * Writes a one-cache GPX file whose name, HTML description and hint hold numeric references, and
 * imports it through the File Import menu with the fixture's chooser supplying the path. It then
 * checks the name in the list, selects the row, and reads the description and hint views.
 * ShellFixture launches the application in init and tears it down in cleanup, and the test works
 * on the MainWindow that launch creates.
 */
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/WindowTimer.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// Text of a GPX file on its way to the list and the details panel: numeric
// references to 128-159 show windows-1252's characters, as a browser shows
// them, never a control character.
class ImportedReferencesTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // This is the window the launch created, fetched again in each init.
    MainWindow* w = nullptr;

private slots:
    void init()
    {
        f.setUp();
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        // Timer2 is stopped so it does not tick during the import and the selection.
        w->Timer2->stop();
    }
    void cleanup() { f.tearDown(); }

    void showsWindows1252Characters()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quotes.gpx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The description is escaped twice, as &amp;#146;, because its HTML is carried as text
        // inside the XML. The XML reader yields &#146;, which the HTML rendering turns into the
        // character, while the name and hint are escaped once.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.0\">\n"
                   "<wpt lat=\"47.5\" lon=\"8.5\"><name>GC7RB04</name><type>Geocache|Traditional Cache</type>\n"
                   "<groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">\n"
                   "<groundspeak:name>Rock&#146;n Roll</groundspeak:name>\n"
                   "<groundspeak:difficulty>1.5</groundspeak:difficulty><groundspeak:terrain>2</groundspeak:terrain>\n"
                   "<groundspeak:long_description html=\"True\">&lt;p&gt;It&amp;#146;s &amp;#150; "
                   "fine&lt;/p&gt;</groundspeak:long_description>\n"
                   "<groundspeak:encoded_hints>Haqre gur &#145;ebpx&#146;</groundspeak:encoded_hints>\n"
                   "</groundspeak:cache>\n</wpt>\n</gpx>\n");
        file.close();
        // The fixture's chooser answers the next file dialog with this path.
        f.chooser.answers = {path};
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        QTRY_COMPARE(w->listModel()->rows(), 1);
        QCOMPARE(w->listModel()->cell(0, CacheListModel::NameColumn), QString::fromUtf8("Rock’n Roll"));

        // Clicking the name cell selects the cache so that its details are shown.
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(0, CacheListModel::NameColumn));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The details are read only once Timer1 is off.
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        const QString description = w->DescriptionInfo->Text();
        // If the check fails, the description is printed.
        QVERIFY2(description.contains(QString::fromUtf8("It’s – fine")), qPrintable(description));
        QCOMPARE(w->HintView->toPlainText(), QString::fromUtf8("Haqre gur ‘ebpx’"));
    }
};

TV_TEST(ImportedReferencesTest)
#include "tst_importedreferences.moc"
