#include "DialogFixture.h"
#include "common/TestRegistry.h"
#include "export/exportWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class ExportDialogTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    // Opens the dialog as its commands do; null unless it is on the screen.
    exportWin* open()
    {
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        return d && d->isVisible() && QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
    QStringList popupTexts(QComboBox* box)
    {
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
        QCOMPARE(popupTexts(d->PopupMenu1), (QStringList{"Current", "", "Entire Library", "Hikes", "Town"}));
        d->PopupMenu1->setCurrentIndex(3);
        d->PopupMenu1->setCurrentIndex(1);
        QCOMPARE(d->PopupMenu1->currentIndex(), 0);
        // A second use reaches the open dialog.
        f.w->showExportWindow();
        QCOMPARE(exportWin::existing(), d);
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
        QCOMPARE(DialogFixture::codesIn(path), (QStringList{"GC3", "GC2", "GC1"}));
        const ExportTest::Lint lint = ExportTest::xmllint(path, true);
        QVERIFY2(lint.ok, qPrintable(lint.output));
        ShellFixture::flushDeletes();
        QVERIFY(!exportWin::existing());
    }

    void gathering_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("Entire Library") << 2 << QStringList{"GC3", "GC2", "GC1"};
        QTest::newRow("list 1, not 11") << 3 << QStringList{"GC3", "GC1"};
        QTest::newRow("list 11") << 4 << QStringList{"GC3", "GC2"};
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
        QTest::keyClicks(d->EditField2, "x7y");  // the field takes digits only
        QCOMPARE(d->EditField2->text(), QStringLiteral("7"));
        d->EditField2->clear();
        d->CheckBox4->setChecked(false);
        d->CheckBox6->setChecked(false);
        // The save dialog is cancelled: nothing is written, the options stay stored.
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(Global_variables::export_logs, 0);
        QCOMPARE(Global_variables::export_description, false);
        QCOMPARE(Global_variables::export_hints, true);
        QCOMPARE(Global_variables::export_remove_extra, false);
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
        ShellFixture::flushDeletes();
        QVERIFY(!exportWin::existing());
        QCOMPARE(Global_variables::export_logs, 5);
    }

    void unwritableFileIsReported()
    {
        f.chooser.answers << f.work.filePath("no/such/folder/out.gpx");
        exportWin* d = open();
        QVERIFY(d);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(f.notifier.messages.value(0).startsWith("Unable to write the GPX file: "));
    }
};

TV_TEST(ExportDialogTest)
#include "tst_exportdialog.moc"
