/*
 * Drives the main window through a fresh WindowFixture for each test, started in init and stopped
 * in cleanup, to check the cache list's commands. Each test adds caches by code with the list ids
 * they carry, selects a sidebar row and list rows, then acts as the user does: keys, toolbar
 * button, menu items, drags and drops. The results are read back from the stored rows (code then
 * each list id, each followed by a comma), the rows the list model shows, the details panel's
 * labels, the open top-level windows and the notifier's messages.
 */
#include "common/EngineTransaction.h"
#include "WindowFixture.h"
#include "app/MenuBar1.h"
#include "browser/ListCommands.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "details/LogWin.h"
#include <QApplication>
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <QTimer>

class ListCommandsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

private slots:
    void init() { f.start(); }
    // Stopping the fixture after every test keeps one test's caches, selection and windows out of
    // the next test.
    void cleanup()
    {
        f.stop();
    }

    // Each row gives the sidebar row that chooses what the list shows, the command that deletes
    // the selection, and the stored rows expected afterwards.
    void deleteBySidebarRowAndCommand_data()
    {
        QTest::addColumn<int>("sidebarRow");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        // GCA and GCB are selected; GCC is not.
        const QStringList outOfList{"GCA,0,", "GCB,", "GCC,1,0,"};
        const QStringList deleted{"GCC,1,0,"};
        for (const QString& command : {"Backspace", "Delete button", "Edit > Delete"}) {
            // In the user list (sidebar row 2) the commands only take list "1" off the selected
            // caches, so GCA keeps "0" and GCB keeps nothing.
            QTest::addRow("user list, %s", qPrintable(command)) << 2 << command << outOfList;
            QTest::addRow("Library, %s", qPrintable(command)) << 0 << command << deleted;
            QTest::addRow("Last Import, %s", qPrintable(command)) << 1 << command << deleted;
        }
        // "Remove from Library" deletes the selected caches from the library from any sidebar row,
        // even the user list.
        for (int row : {0, 1, 2})
            QTest::addRow("Remove from Library, row %d", row) << row << "Remove from Library" << deleted;
    }
    void deleteBySidebarRowAndCommand()
    {
        QFETCH(int, sidebarRow);
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        MainWindow* w = f.w;
        w->newCachList();
        f.add("GCA", {"1", "0"});
        f.add("GCB", {"1"});
        f.add("GCC", {"1", "0"});
        f.selectSidebarRow(sidebarRow);
        f.showAll();
        f.selectRows({0, 1});
        w->Listbox1->setFocus();
        // The transaction opened here must be gone once the command has run, which is checked just
        // after it; no command may leave it open.
        QVERIFY(f.db().begin());  // a pending change shows the one commit

        if (command == "Backspace")
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        else if (command == "Delete button") {
            w->myMainToolbar->deletebtn->setEnabled(true);  // as a selection leaves it
            w->myMainToolbar->deletebtn->trigger();
        }
        else if (command == "Edit > Delete")
            w->_EditClear_Action();
        else
            w->CacheRemovefromLibrary()->trigger();

        QVERIFY(!engineInTransaction(f.db()));
        QCOMPARE(f.stored(), after);
        // Neither deleted caches nor caches taken out of the shown list may stay in the window's
        // loaded caches; only the unselected GCC may remain.
        for (const GeocacheRef& c : w->geocaches)
            QVERIFY(c && c->gccode == "GCC");
    }

    // After a delete the details panel shows what is selected now: nothing,
    // once the list has been read again; not the cache that went.
    void panelFollowsTheSelectionAfterADelete_data()
    {
        QTest::addColumn<int>("sidebarRow");
        QTest::addColumn<QString>("command");
        for (const char* command : {"Edit > Delete", "Remove from Library", "Backspace", "Delete button"})
            QTest::addRow("Library, %s", command) << 0 << command;
        QTest::newRow("user list, Delete button") << 2 << "Delete button";
    }
    void panelFollowsTheSelectionAfterADelete()
    {
        QFETCH(int, sidebarRow);
        QFETCH(QString, command);
        MainWindow* w = f.w;
        w->newCachList();
        f.add("GCA", {"1"});
        f.add("GCB", {"1"});
        QVERIFY(QTest::qWaitForWindowActive(w));
        f.selectSidebarRow(sidebarRow);
        QCOMPARE(w->listModel()->rows(), 2);
        // The label's text before any selection is the blank panel's text, which the panel must
        // return to once nothing is selected.
        const QString designedPosition = w->StaticText9->text();
        w->Listbox1->setFocus();
        f.selectRows({0});
        const QString code = w->selectedCache()->gccode;
        // The panel fills in through a timer, so the test waits until the selected cache's
        // position appears.
        QTRY_VERIFY(w->StaticText9->text() != designedPosition);
        // With a cache shown, the owner label carries a trailing space; the blank panel's "Owner:"
        // has none, and the two cases are compared that way.
        QCOMPARE(w->StaticText14->text(), "Owner: ");

        // The menus are opened on the menu bar and the toolbar's button
        // clicked, as the user does.
        auto chooseFromMenuBar = [w](const char* menuName, const char* itemName) {
            // The menu is opened by a click on its title in the menu bar, and the test waits until
            // it shows before clicking the item in it.
            QMenuBar* bar = w->menuBar();
            QMenu* menu = MenuBar1::instance().menu(QString::fromLatin1(menuName));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
            QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
            QAction* item = MenuBar1::instance().item(QString::fromLatin1(itemName));
            // A disabled item would swallow the click and the test would fail later, at the row
            // count, for an unclear reason.
            QVERIFY(item->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            QTRY_VERIFY(!menu->isVisible());
        };
        if (command == "Edit > Delete")
            chooseFromMenuBar("EditMenu", "EditClear");
        else if (command == "Remove from Library")
            chooseFromMenuBar("CacheMenu", "CacheRemovefromLibrary");
        else if (command == "Backspace")
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        else
            QTest::mouseClick(w->myMainToolbar->widgetForAction(w->myMainToolbar->deletebtn), Qt::LeftButton);
        // The list is read again after the delete rather than at once, so the count is polled
        // until it drops to one.
        QTRY_COMPARE(w->listModel()->rows(), 1);
        QVERIFY(w->listModel()->cell(0, CacheListModel::CodeColumn) != code);

        QCOMPARE(w->selectedRows(), QList<int>());
        // A late panel refresh that still shows the deleted cache would come within this wait and
        // make the label checks below fail.
        QTest::qWait(250);  // the panel's timer ticks meanwhile
        QCOMPARE(w->StaticText9->text(), designedPosition);
        QCOMPARE(w->StaticText14->text(), "Owner:");
        QCOMPARE(w->StaticText16->text(), "Found:");
        QVERIFY(!w->travelBugView->isVisible());
        QVERIFY(f.notifier.messages.isEmpty());
    }

    // GPX and LOC files dropped on the main list are imported into the user
    // list selected in the sidebar ("Library" and "Last Import": into none),
    // each file in turn, and the list shows the sidebar's list afterwards.
    void droppedFilesAreImportedIntoTheSelectedList_data()
    {
        QTest::addColumn<int>("sidebarRow");
        QTest::addColumn<QStringList>("inUserList");
        QTest::addColumn<QStringList>("shown");
        const QStringList dropped{"GCD1 Dropped Oak", "GCD2 Dropped Pine", "GCD3 Dropped Elm"};
        QTest::newRow("user list") << 2 << QStringList({"GCA", "GCD1", "GCD2", "GCD3"})
                                   << QStringList({"GCA Cache GCA"}) + dropped;
        QTest::newRow("Library") << 0 << QStringList({"GCA"}) << QStringList({"GCA Cache GCA"}) + dropped;
        QTest::newRow("Last Import") << 1 << QStringList({"GCA"}) << QStringList({"GCD3 Dropped Elm"});
    }
    void droppedFilesAreImportedIntoTheSelectedList()
    {
        QFETCH(int, sidebarRow);
        QFETCH(QStringList, inUserList);
        QFETCH(QStringList, shown);
        // LOC caches have no details: their lookups stay on this machine.
        const ServiceScope site(LocalServices::kCacheSite, LocalServices::kNowhere);
        MainWindow* w = f.w;
        w->newCachList();
        f.add("GCA", {"1"});
        f.selectSidebarRow(sidebarRow);
        // "Last Import" shows nothing before the drop, since GCA was added rather than imported.
        QCOMPARE(w->listModel()->rows(), sidebarRow == 1 ? 0 : 1);

        // The text file's name does not end in GPX or LOC; in the second drop it travels with the
        // importable files and must not stop them.
        const QStringList files = {f.dropFile("Hikes.GPX"), f.dropFile("more.loc"), f.dropFile("readme.txt")};
        // A text file alone imports nothing.
        f.dropOnList(WindowFixture::fileDrag({files[2]}));
        QCOMPARE(f.codesIn(""), QStringList({"GCA"}));
        // The mixed drop reports success, while the earlier text-only drop's result is not
        // checked, only that it stored nothing.
        QVERIFY(f.dropOnList(WindowFixture::fileDrag(files)));

        QCOMPARE(f.codesIn(""), QStringList({"GCA", "GCD1", "GCD2", "GCD3"}));
        QCOMPARE(f.codesIn("1"), inUserList);
        // The dropped caches land in list "0" only for the last imported file, and the "Last
        // Import" row then lists only GCD3.
        QCOMPARE(f.codesIn("0"), QStringList({"GCD3"}));  // the last file's
        QCOMPARE(f.sidebarRow(), sidebarRow);
        QCOMPARE(f.listed(), shown);
        QCOMPARE(f.notifier.messages, QStringList());
    }

    // The main list takes a file drag only when it carries a GPX or LOC
    // file, like the sidebar: entering and moving over the list.
    void listAcceptsOnlyImportableFileDrags_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text file") << QStringList({"readme.txt"}) << false;
        // A name that is only "gpx", with no ending after a dot, is refused; the endings
        // themselves are matched regardless of case ("Hikes.GPX", "more.LOC").
        QTest::newRow("no ending") << QStringList({"gpx"}) << false;
        QTest::newRow("gpx") << QStringList({"hikes.gpx"}) << true;
        QTest::newRow("LOC") << QStringList({"more.LOC"}) << true;
        QTest::newRow("text and GPX") << QStringList({"readme.txt", "Hikes.GPX"}) << true;
    }
    void listAcceptsOnlyImportableFileDrags()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        f.add("GCA", {});
        f.showAll();
        QStringList paths;
        for (const QString& name : names)
            paths << f.dropFile(name);
        std::unique_ptr<QMimeData> data(WindowFixture::fileDrag(paths));
        QWidget* viewport = f.w->Listbox1->viewport();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // The drag is tried over the first row and near the bottom of the viewport, below the only
        // row, so both a row and empty space must give the same answer.
        for (const QPoint& pos : {f.w->Listbox1->visualRect(f.w->listModel()->index(0, CacheListModel::NameColumn)).center(),
                                  QPoint(10, viewport->height() - 2)}) {
            QDragEnterEvent enter(pos, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            QCOMPARE(enter.isAccepted(), accepted);
            if (accepted) {  // Qt moves only a drag that the widget took as it entered
                QDragMoveEvent move(pos, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(viewport, &move);
                QVERIFY(move.isAccepted());
            }
            // The leave event ends the drag over the viewport before it is tried at the next
            // position or with other data.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(viewport, &leave);
        }
        // Rows dragged inside the list are still taken.
        std::unique_ptr<QMimeData> rows(WindowFixture::cacheDrag());
        QDragEnterEvent enter(QPoint(10, 5), offered, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(viewport, &leave);
    }

    // Only Backspace deletes from the list; forward Delete leaves GCA stored with no lists.
    void forwardDeleteKeyDeletesNothing()
    {
        f.add("GCA", {});
        f.showAll();
        f.selectRows({0});
        QTest::keyClick(f.w->Listbox1, Qt::Key_Delete);
        QCOMPARE(f.stored(), QStringList({"GCA,"}));
    }

    void rightClickKeepsTheSelection()
    {
        MainWindow* w = f.w;
        for (const QString& code : {"GCA", "GCB", "GCC"})
            f.add(code, {});
        f.showAll();
        f.selectRows({0, 2});
        // Enabling the menu items first gives the context menu the same item states as the menu
        // bar, which it is checked against below.
        w->Event_EnableMenuItems();

        QStringList shown;
        // The right click opens the context menu in its own event loop, so a timer fires inside
        // that loop, records the visible items (a separator as "-") and closes the menu to let the
        // click return.
        QTimer::singleShot(50, [&] {
            if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (a->isVisible())
                        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
                menu->close();
            }
        });
        const QRect row1 = w->Listbox1->visualRect(w->listModel()->index(1, 1));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::RightButton, Qt::NoModifier, row1.center());

        QCOMPARE(w->selectedRows(), QList<int>({0, 2}));
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.mid(0, 3), QStringList({"Add...", "-", "Show Map..."}));
        // The context menu hides Upload to GPS while the menu bar's item and its neighbours stay
        // visible, so hiding in one must not reach the other.
        QVERIFY(!shown.contains("Upload to GPS..."));
        QVERIFY(w->CacheUploadtoGPS()->isVisible());
        QVERIFY(w->CacheDownloadfromGPS()->isVisible());
        QVERIFY(w->UntitledSeparator2()->isVisible());

        // A plain click selects as usual.
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
        QCOMPARE(w->selectedRows(), QList<int>({1}));
    }

    void draggedRowsCarryThePrivateData()
    {
        f.add("GCA", {});
        f.showAll();
        // The caller owns the returned mime data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(f.w->Listbox1_DragRow({0}));
        QCOMPARE(data->data(CacheDrag::mimeType()), QByteArray("Geocache"));
    }

    void eachLogRequestOpensItsOwnWindow()
    {
        // Counts only visible log windows, so windows already open before the test are taken into
        // account through the starting count.
        const auto logWindows = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += qobject_cast<LogWin*>(w) && w->isVisible() ? 1 : 0;
            return n;
        };
        f.add("GCA", {});
        f.showAll();
        const int before = logWindows();
        // With no selection showLogs opens nothing; with one, each call opens a further window
        // instead of reusing the first.
        f.w->showLogs();  // no selection: nothing
        QCOMPARE(logWindows(), before);
        f.selectRows({0});
        f.w->showLogs();
        f.w->showLogs();
        QCOMPARE(logWindows(), before + 2);
        // The log windows are closed here, since the fixture's cleanup is not shown closing them
        // and they would inflate a later count.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LogWin*>(w))
                w->close();
    }
};

TV_TEST(ListCommandsTest)
#include "tst_listcommands.moc"
