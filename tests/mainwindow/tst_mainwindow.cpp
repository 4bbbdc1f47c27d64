/*
 * Checks the main window through a ShellFixture that each test sets up and tears down. One
 * MainWindow must be findable from its construction until it is closed, through
 * MainWindow::existing(), MainWindow::instance() and CacheHost::current() alike. The launched form
 * must match its designed texts, headings, pop-up items and geometry. Its WindowTimer objects must
 * start in the expected modes and stop on close, and the toolbar must hold its actions in order
 * with the right ones enabled. Most tests let f.launch() create and open the window; the first
 * builds the database and window itself so it can look at the window between construction and
 * opening.
 */
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "records/Geocache.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace gv = Global_variables;

// The main window as one instance, its form as designed, its timers and
// its toolbar.
class MainWindowTest : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    // init runs before each test function and cleanup after it, so every test starts from a fresh
    // fixture with no window left over from the one before.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void oneInstanceFoundFromItsConstruction()
    {
        gv::createDatabase(f.pathInHome(QStringLiteral("lib.rsd")));
        // Deferring the opening around instance() lets the test hold a constructed but unopened
        // window; the flag is turned off again at once, so the later instance() call opens its
        // window as usual.
        MainWindow::setOpeningDeferred(true);
        MainWindow* w = MainWindow::instance();
        MainWindow::setOpeningDeferred(false);
        // Found before its opening has run: code of the opening reaches it.
        QVERIFY(!w->isOpened());
        QCOMPARE(MainWindow::existing(), w);
        QCOMPARE(MainWindow::instance(), w);
        // The cast is needed because the comparison is between CacheHost pointers: the window must
        // be the very object returned as the current host.
        QCOMPARE(CacheHost::current(), static_cast<CacheHost*>(w));
        QVERIFY(!w->loaded);
        w->openWindow();
        QVERIFY(w->loaded);
        QCOMPARE(MainWindow::instance(), w);
        // A count of one shows that opening the window did not make a second MainWindow.
        QCOMPARE(ShellFixture::mainWindowCount(), 1);

        // A cache read for the list lands in this window's queue.
        CacheHost::current()->queueForDetails(std::make_shared<Geocache>());
        // The cache goes in through CacheHost::current(), not through w, so a queue size of one
        // shows the host lookup reached this window.
        QCOMPARE(w->loadInfoQueue.size(), 1);

        // The lookups return null as soon as the window closes, but the object itself only goes
        // once the fixture flushes pending deletions, which is why the count is read after
        // flushDeletes.
        w->closeByProgram();
        QVERIFY(!MainWindow::existing());
        QVERIFY(!CacheHost::current());
        ShellFixture::flushDeletes();
        QCOMPARE(ShellFixture::mainWindowCount(), 0);
        // With deferral off, instance() builds and opens a new window whose state starts over:
        // loaded, an empty queue and duplicatesOption at -1.
        MainWindow* next = MainWindow::instance();
        QVERIFY(next->loaded);
        QVERIFY(next->loadInfoQueue.isEmpty());
        QCOMPARE(next->duplicatesOption, -1);
    }

    void formAsDesigned()
    {
        // Both are set before launch so that the geometry checks at the end measure the layout
        // with the information panel and hint shown.
        gv::moreInfoVisible = true;
        gv::hintVisible = true;
        f.launch();
        MainWindow* w = MainWindow::existing();
        QCOMPARE(w->StaticText10->text(), QStringLiteral("0 Caches"));
        QCOMPARE(w->StaticText9->text(), QStringLiteral("(No Selection)"));
        QCOMPARE(w->StaticText12->text(), QStringLiteral("Last Found:"));
        QCOMPARE(w->StaticText16->text(), QStringLiteral("Found:"));
        QVERIFY(!w->CacheType->backdrop().isNull());
        QVERIFY(!w->BevelButton2->isEnabled());
        QVERIFY(w->BevelButton1->isEnabled());
        QCOMPARE(w->BevelButton1->text(), QStringLiteral("+"));
        QVERIFY(!w->Separator2->isVisible());
        QVERIFY(!w->Separator3->isVisible());
        QVERIFY(!w->travelBugView->isVisible());
        QCOMPARE(w->DisclosureTriangle1->toolTip(), QStringLiteral("Click to show/hide cache information."));
        QVERIFY(w->HintView->isReadOnly());
        QVERIFY(w->DescriptionInfo->toPlainText().isEmpty());

        // Headings are read from the model for the visible columns only; IndexColumn is not among
        // them and is checked separately as hidden in the view.
        QStringList headings;
        for (int c = 0; c < CacheListModel::VisibleColumns; ++c)
            headings << w->listModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headings, QStringList({"Found", "Name", "GC Code", "Distance", "Size", "Difficulty", "Terrain"}));
        QVERIFY(w->Listbox1->isColumnHidden(CacheListModel::IndexColumn));
        // The list starts sorted on the name column.
        QCOMPARE(w->Listbox1->header()->sortIndicatorSection(), int(CacheListModel::NameColumn));
        QCOMPARE(w->Listbox1->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Found is 50 pixels wide and GC Code 70.
        QCOMPARE(w->Listbox1->header()->sectionSize(0), 50);
        QCOMPARE(w->Listbox1->header()->sectionSize(2), 70);

        // The sidebar holds only the two fixed lists at launch, and its second column is hidden.
        QCOMPARE(w->CacheListbox->topLevelItemCount(), 2);
        QCOMPARE(w->CacheListbox->topLevelItem(0)->text(0), QStringLiteral("Library"));
        QCOMPARE(w->CacheListbox->topLevelItem(1)->text(0), QStringLiteral("Last Import"));
        QVERIFY(w->CacheListbox->isColumnHidden(1));

        auto rows = [](QComboBox* c) {
            QStringList r;
            for (int i = 0; i < c->count(); ++i)
                r << c->itemText(i);
            return r;
        };
        QCOMPARE(rows(w->foundPopup), QStringList({"All", "Not Found", "Found", "Travel Bugs", "Traditional Cache",
                                                   "Multi-Cache", "Mystery Cache"}));
        QCOMPARE(rows(w->directionPopup), QStringList({"All", "N", "NE", "E", "SE", "S", "SW", "W", "NW"}));
        QCOMPARE(w->foundPopup->currentIndex(), 0);

        // Places in the designed window, with panel and hint shown.
        QCOMPARE(w->Listbox1->geometry(), QRect(138, 74, 543 + (w->width() - 991), w->Listbox1->height()));
        // The separators stay 310 pixels apart whatever the window's width.
        QCOMPARE(w->Separator2->x() - w->Separator1->x(), 310);
        // The description's height follows the central widget's: it plus the central widget's
        // shortfall from 466 must be 163, so a central widget 500 high expects a description 197
        // high.
        QCOMPARE(w->DescriptionInfo->height() + (466 - w->centralWidget()->height()), 163);
    }

    void timers()
    {
        f.launch();
        MainWindow* w = MainWindow::existing();
        // Timer2 is the only timer running after launch, repeating every 500 ms; the others wait
        // in ModeOff until code starts them.
        QVERIFY(w->Timer2->isActive());
        QCOMPARE(w->Timer2->interval(), 500);
        QCOMPARE(w->Timer2->mode(), int(WindowTimer::ModeMultiple));
        QCOMPARE(w->Timer1->interval(), 100);
        QCOMPARE(w->Timer1->mode(), int(WindowTimer::ModeOff));
        QCOMPARE(w->updateOrderTimer->interval(), 100);
        QCOMPARE(w->updateOrderTimer->mode(), int(WindowTimer::ModeOff));
        QCOMPARE(w->SearchTimer->interval(), 500);
        QCOMPARE(w->SearchTimer->mode(), int(WindowTimer::ModeOff));

        w->SearchTimer->setMode(WindowTimer::ModeSingle);
        QCOMPARE(w->SearchTimer->mode(), int(WindowTimer::ModeSingle));
        // QTRY_COMPARE waits up to its default five seconds for the 500 ms one-shot to fire and
        // put itself back in ModeOff.
        QTRY_COMPARE(w->SearchTimer->mode(), int(WindowTimer::ModeOff));  // one-shot ends itself

        // The pointers are taken before the close, and Timer1 is set repeating first, so the
        // checks after closeByProgram show that closing stops a running timer and not only an idle
        // one.
        QPointer<WindowTimer> t1 = w->Timer1, t2 = w->Timer2;
        w->Timer1->setMode(WindowTimer::ModeMultiple);
        w->closeByProgram();
        QVERIFY(!t1->isActive());
        QVERIFY(!t2->isActive());
    }

    void toolbar()
    {
        f.launch();
        MainToolbar* t = MainWindow::existing()->myMainToolbar;
        QStringList shown;
        for (QAction* a : t->actions())
            shown << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        QCOMPARE(shown, QStringList({"importbtn", "exportbtn", "addbtn", "deletebtn", "LocationBtn", "|", "mapbtn",
                                     "logbtn", "notesbtn", "webbtn", "ToolItem2", "gpsGetbtn", "gpsSendbtn"}));
        // At launch nothing is selected; these five actions are off, while import, export, add,
        // map and the two GPS actions are on.
        for (QAction* a : {t->deletebtn, t->LocationBtn, t->logbtn, t->notesbtn, t->webbtn})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        for (QAction* a : {t->importbtn, t->exportbtn, t->addbtn, t->mapbtn, t->gpsGetbtn, t->gpsSendbtn})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(t->LocationBtn->text(), QStringLiteral("Set Location"));
        QCOMPARE(t->gpsGetbtn->toolTip(), QStringLiteral("Download caches from GPS"));
        QVERIFY(!t->importbtn->icon().isNull());
        // Clicking the flexible space or a separator runs nothing: no window
        // opens, no file is asked for, nothing is shown or opened, and the
        // list is not touched.
        const auto shownWindows = [] {
            // Visible top-level widgets are listed by class name and sorted, so the comparison
            // does not hang on the order Qt returns them in.
            QStringList out;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    out << QString::fromLatin1(top->metaObject()->className());
            out.sort();
            return out;
        };
        MainWindow* w = MainWindow::existing();
        // A cache with coordinates and a web address is listed and selected, so that any command
        // the clicks did run would have something to act on and leave a trace in the chooser,
        // opener, notifier, list, database or location field.
        Geocache listed(QStringLiteral("Listed"), QStringLiteral("GC1"), 2, 1.5, 2);
        listed.latitude = 47.5;
        listed.longitude = 8.25;
        listed.URL = QStringLiteral("http://example.org/gc1");
        QVERIFY(Global_variables::theDatabase->insertRecord(QStringLiteral("geocaches"), listed.write()));
        w->updateList();
        QCOMPARE(w->listModel()->rows(), 1);
        w->setRowSelected(0, true);
        const QString location = w->currentLocationField->text();
        const QStringList windows = shownWindows();
        QCOMPARE(windows, QStringList({"MainWindow"}));
        // The actions are handed straight to the window's toolbar handler, as a click on the
        // toolbar delivers them.
        w->myMainToolbar_Action(t->ToolItem2);
        w->myMainToolbar_Action(t->ToolItem3);
        // Processing events lets any window or dialog queued by the clicks appear before the
        // checks.
        QCoreApplication::processEvents();
        QCOMPARE(shownWindows(), windows);
        QCOMPARE(f.chooser.titles, QStringList());
        QVERIFY(f.opener.opened.isEmpty());
        QCOMPARE(f.notifier.messages, QStringList());
        QCOMPARE(f.notifier.beeps, 0);
        QCOMPARE(w->listModel()->rows(), 1);
        // The row count is read with SQL, so a removal done past the list model would still show.
        QCOMPARE(Global_variables::theDatabase->select(QStringLiteral("SELECT COUNT(*) FROM geocaches")).asInt(0, 0), 1);
        QCOMPARE(w->currentLocationField->text(), location);
        QCOMPARE(MainWindow::existing(), w);
    }
};

TV_TEST(MainWindowTest)
#include "tst_mainwindow.moc"
