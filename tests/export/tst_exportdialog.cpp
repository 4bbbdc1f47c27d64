/*
 * Drives the export dialog the way a user does, on the library set up by DialogFixture. init and
 * cleanup rebuild the fixture for each test and each data row. Each test opens the dialog through
 * the main window command, picks a source row in PopupMenu1, and clicks PushButton2 to export or
 * PushButton1 to cancel. The save name comes from the fixture's scripted chooser or, in one test,
 * from a real file dialog driven by a timer. The checks look at the codes in the written file, the
 * stored Global_variables, and the notifier's messages and beeps.
 */
#include "DialogFixture.h"
#include "app/DialogFileChooser.h"
#include "common/FileRoom.h"
#include "common/TestRegistry.h"
#include "export/exportWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

class ExportDialogTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    // Opens the dialog as its commands do; null unless it is on the screen.
    exportWin* open()
    {
        // exportWin::existing() finds the dialog the command opened; a null result makes the
        // caller's QVERIFY fail rather than crash.
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        return d && d->isVisible() && QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
    QStringList popupTexts(QComboBox* box)
    {
        // Separator rows have empty text, so they appear as "" in the list.
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    void init() { f.begin(); }
    void cleanup() { f.end(); }

    void fromRowsAndSeparator()
    {
        f.addSidebarList("Hikes", "1");
        f.addSidebarList("Town", "11");
        exportWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Export Geocaches"));
        // The popup holds Current, a separator, Entire Library, then the sidebar lists in the
        // order they were added.
        QCOMPARE(popupTexts(d->PopupMenu1), (QStringList{"Current", "", "Entire Library", "Hikes", "Town"}));
        d->PopupMenu1->setCurrentIndex(3);
        // Choosing the separator row moves the selection to row 0; setting row 3 first shows that
        // the jump comes from the separator, not from an unchanged index.
        d->PopupMenu1->setCurrentIndex(1);
        QCOMPARE(d->PopupMenu1->currentIndex(), 0);
        // A second use reaches the open dialog.
        f.w->showExportWindow();
        QCOMPARE(exportWin::existing(), d);
        // The count is still five, so the second command did not add the rows again.
        QCOMPARE(d->PopupMenu1->count(), 5);
    }

    void currentRowsReversed()
    {
        f.add("GC1", {});
        f.add("GC2", {});
        f.add("GC3", {});
        f.showAll();
        const QString path = f.work.filePath("out.gpx");
        f.chooser.answers << path;
        exportWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.chooser.defaultNames, QStringList{"My Geocaches.gpx"});
        // The caches were added GC1, GC2, GC3, and the file lists them in reverse.
        QCOMPARE(DialogFixture::codesIn(path), (QStringList{"GC3", "GC2", "GC1"}));
        const ExportTest::Lint lint = ExportTest::xmllint(path, true);
        QVERIFY2(lint.ok, qPrintable(lint.output));
        // The dialog deletes itself later, so pending deletions must run before existing() returns
        // null.
        ShellFixture::flushDeletes();
        QVERIFY(!exportWin::existing());
    }

    void gathering_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("codes");
        // Row 2 is Entire Library, rows 3 to 5 are the sidebar lists; GC2 is only in list "11", so
        // row 3 proves ids are matched whole, not by prefix.
        QTest::newRow("Entire Library") << 2 << QStringList{"GC3", "GC2", "GC1"};
        QTest::newRow("list 1, not 11") << 3 << QStringList{"GC3", "GC1"};
        QTest::newRow("list 11") << 4 << QStringList{"GC3", "GC2"};
        // No cache is in list 4, yet a file is still written, with no codes in it.
        QTest::newRow("empty list") << 5 << QStringList{};
    }
    void gathering()
    {
        QFETCH(int, row);
        QFETCH(QStringList, codes);
        f.add("GC1", {"1"});
        f.add("GC2", {"11"});
        f.add("GC3", {"1", "11"});
        f.addSidebarList("Hikes", "1");
        f.addSidebarList("Town", "11");
        f.addSidebarList("Empty", "4");
        const QString path = f.work.filePath("out.gpx");
        f.chooser.answers << path;
        exportWin* d = open();
        QVERIFY(d);
        d->PopupMenu1->setCurrentIndex(row);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(DialogFixture::codesIn(path), codes);
    }

    void exportStoresOptions()
    {
        exportWin* d = open();
        QVERIFY(d);
        QCOMPARE(d->EditField2->text(), QStringLiteral("5"));
        QVERIFY(d->CheckBox4->isChecked() && d->CheckBox5->isChecked() && d->CheckBox6->isChecked());
        d->EditField2->clear();
        // Only the digit survives the field's input check.
        QTest::keyClicks(d->EditField2, "x7y");  // the field takes digits only
        QCOMPARE(d->EditField2->text(), QStringLiteral("7"));
        d->EditField2->clear();
        d->CheckBox4->setChecked(false);
        d->CheckBox6->setChecked(false);
        // The save dialog is cancelled: nothing is written, the options stay stored.
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        // The chooser has no answer, so the save is cancelled; the cleared field is still stored,
        // as 0 logs.
        QCOMPARE(Global_variables::export_logs, 0);
        QCOMPARE(Global_variables::export_description, false);
        QCOMPARE(Global_variables::export_hints, true);
        QCOMPARE(Global_variables::export_remove_extra, false);
        // The chooser is asked exactly once, even though nothing is written.
        QCOMPARE(f.chooser.defaultNames.size(), 1);
        QCOMPARE(f.notifier.messages, QStringList());
    }

    void cancelStoresNothing()
    {
        exportWin* d = open();
        QVERIFY(d);
        d->EditField2->setText("9");
        d->CheckBox5->setChecked(false);
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        // Cancel keeps the defaults, 5 logs and hints on, and never reaches the chooser.
        QCOMPARE(Global_variables::export_logs, 5);
        QCOMPARE(Global_variables::export_hints, true);
        QVERIFY(f.chooser.defaultNames.isEmpty());
    }

    void escapeCancels()
    {
        exportWin* d = open();
        QVERIFY(d);
        d->EditField2->setText("9");
        QTest::keyClick(d, Qt::Key_Escape);
        // Escape closes the dialog like Cancel; pending deletions must run before existing() can
        // be checked.
        ShellFixture::flushDeletes();
        QVERIFY(!exportWin::existing());
        QCOMPARE(Global_variables::export_logs, 5);
    }

    // A disk that fills while the file is written says so; a file of that
    // name stays as it was, and nothing is left beside it.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("caches");
        QTest::addColumn<int>("room");
        // room is the byte limit used during the click; 0 fails the first write, and 100 fails
        // partway through.
        QTest::newRow("no room") << 3 << 0;
        QTest::newRow("room for a part") << 3 << 100;
        QTest::newRow("larger than the buffers") << 100 << 4000;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, caches);
        QFETCH(int, room);
        // The additions are grouped in one transaction so the 100-cache row sets up quickly.
        QVERIFY(f.db().begin());
        for (int i = 0; i < caches; ++i)
            f.add(QStringLiteral("GC%1").arg(i + 100), {});
        QVERIFY(f.db().commit());
        f.showAll();
        const QString path = f.work.filePath("out.gpx");
        // A file with known content already has the target name, so the check can see it stayed
        // byte for byte the same.
        const QByteArray old = "an export of last week\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        f.chooser.answers << path;
        exportWin* d = open();
        QVERIFY(d);
        {
            // The limit is scoped to the click, so the checks below run without it.
            FileRoom limit{rlim_t(room)};
            QVERIFY(limit.isSet());
            QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        }
        QCOMPARE(f.notifier.messages, QStringList{"Unable to write the GPX file: The disk is full"});
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(ExportTest::readText(path).toUtf8(), old);
        // Hidden files are included in the match, so a leftover temporary file next to out.gpx
        // would also be found.
        QCOMPARE(QDir(f.work.path()).entryList({"out.gpx*"}, QDir::Files | QDir::Hidden), QStringList{"out.gpx"});
    }

    // In the save dialog, a name without ".gpx" gets it before the dialog
    // asks whether to replace a file: the question is about the file that is
    // written, and No leaves that file as it was.
    void replaceQuestionNamesTheWrittenFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("replace");
        // A name with another extension gets ".gpx" appended, while ".GPX" in any case is kept as
        // typed.
        QTest::newRow("another extension, No") << "foo.txt" << "foo.txt.gpx" << false;
        QTest::newRow("another extension, Yes") << "foo.txt" << "foo.txt.gpx" << true;
        QTest::newRow("no extension, No") << "foo" << "foo.gpx" << false;
        QTest::newRow(".GPX, Yes") << "Trip.GPX" << "Trip.GPX" << true;
    }
    void replaceQuestionNamesTheWrittenFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, replace);
        f.add("GC1", {});
        f.showAll();
        const QDir home = QDir::home();
        // This check confirms the home used here is the fixture's, so the files written and
        // checked below are in the fixture's home.
        QCOMPARE(home.absolutePath(), QDir(f.homePath()).absolutePath());
        const QByteArray old = "an export of last week\n";
        {
            QFile file(home.filePath(written));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        DialogFileChooser chooser;
        FileChooser::install(&chooser);
        // The guard puts the scripted chooser back on every exit, including a failed check, so
        // end() and later tests find it in place.
        const auto restore = qScopeGuard([this] { FileChooser::install(&f.chooser); });

        // The user: types the name and Return, answers the question, and
        // after a No cancels the dialog.
        QStringList asked;
        // The first file-dialog tick types the name; a later tick that still sees the dialog,
        // which only happens after a No, cancels it.
        bool typedIt = false;
        // The dialogs run their own modal loops inside the click, so the simulated user acts from
        // a timer that fires every 20 ms.
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // A box that is not yet shown, or is already closing, is left for a later tick so
                // it is answered only once.
                if (!box->isVisible())
                    return;
                asked << box->text();
                QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible())
                return;
            if (typedIt) {
                dialog->reject();
                return;
            }
            auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
            // Until the name field has focus, nothing is typed; a later tick tries again.
            if (!field)
                return;
            typedIt = true;
            field->selectAll();
            QTest::keyClicks(field, typed);
            // Return once this tick has ended: the question it brings up
            // waits for the next ticks.
            QMetaObject::invokeMethod(field, [field] { QTest::keyClick(field, Qt::Key_Return); }, Qt::QueuedConnection);
        });
        user.start();
        exportWin* d = open();
        QVERIFY(d);
        // The click returns only after every dialog has closed, so the timer can be stopped right
        // after it.
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        user.stop();

        QVERIFY(typedIt);
        // Exactly one question is asked, and it names the file that is written, not the name as
        // typed.
        QCOMPARE(asked, QStringList{written + " already exists.\nDo you want to replace it?"});
        if (replace)
            QCOMPARE(DialogFixture::codesIn(home.filePath(written)), QStringList{"GC1"});
        else
            QCOMPARE(ExportTest::readText(home.filePath(written)).toUtf8(), old);
        // Nothing else was written.
        QCOMPARE(home.entryList({"*.gpx", "*.GPX", typed}, QDir::Files), QStringList{written});
        QCOMPARE(f.notifier.messages, QStringList());
    }

    void unwritableFileIsReported()
    {
        // The folder does not exist, so opening the file fails.
        f.chooser.answers << f.work.filePath("no/such/folder/out.gpx");
        exportWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.beeps, 1);
        // Only the prefix is fixed; the reason after it comes from the failed open.
        QVERIFY(f.notifier.messages.value(0).startsWith("Unable to write the GPX file: "));
    }
};

TV_TEST(ExportDialogTest)
#include "tst_exportdialog.moc"
