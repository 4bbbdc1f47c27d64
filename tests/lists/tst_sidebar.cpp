/*
 * Exercises the main window's cache-list sidebar through a WindowFixture that starts a window on a
 * test library before each test and stops it afterwards. Tests add lists with newCachList, the add
 * button or the File menu action, then select, rename, drag, delete and drop onto rows. They read
 * results back from the sidebar's "text|id" entries, from the stored cachelist table and from each
 * cache's membership string. Reordering is written later by updateOrderTimer, so tests wait for it
 * to return to ModeOff before reading storage. Several tests quit and relaunch on the same library
 * to check what comes back from storage.
 */
#include "common/EngineTransaction.h"
#include "WindowFixture.h"
#include "browser/core/CacheListTable.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "mainwindow/WindowTimer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace gv = Global_variables;

class SidebarTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // Replaces f.w with the relaunched window, so a MainWindow pointer taken earlier in a test
    // must not be used after this call.
    void reopen()
    {
        // Quit and start again on the same library.
        WindowFixture::quitAndForget();
        WindowFixture::launch();
        f.w = MainWindow::existing();
        QVERIFY(f.w);
    }

private slots:
    // Every test runs between f.start() and f.stop(), so what a test creates is set up and taken
    // down around it.
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void opensWithTheStoredLists()
    {
        // Rows 0 and 1 are the fixed "Library" row (nothing after the bar) and "Last Import" (id
        // 0); user lists follow with their ids.
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0"}));
        // At start no row is selected and the delete button, BevelButton2, is disabled.
        QCOMPARE(f.sidebarRow(), -1);
        QVERIFY(!f.w->BevelButton2->isEnabled());
        // The add button and the File menu action each add one list, which get ids 1 and 2 in
        // turn.
        f.w->BevelButton1->click();
        f.w->_FileNewCachelist_Action();
        QCOMPARE(f.sidebarTexts(),
                 QStringList({"Library|", "Last Import|0", "New Cachelist1|1", "New Cachelist2|2"}));
        QCOMPARE(f.sidebarRow(), -1);  // a new list is not selected

        // Row 3 is a user list, so deleting is enabled; row 1 is "Last Import", which cannot be
        // deleted.
        f.selectSidebarRow(3);
        QVERIFY(f.w->BevelButton2->isEnabled());
        f.selectSidebarRow(1);
        QVERIFY(!f.w->BevelButton2->isEnabled());
    }

    // Grabs the viewport as an image and samples pixels, so device pixel ratio is applied by the
    // at() helper before reading colours.
    void theBackgroundRunsBelowTheLastRow()
    {
        MainWindow* w = f.w;
        w->newCachList();
        f.selectSidebarRow(2);
        QTreeWidget* box = w->CacheListbox;
        const QImage shot = box->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // The middle of a pixel, wherever the screen's scale puts it.
        auto at = [&](int x, int y) { return shot.pixelColor(int((x + 0.5) * ratio), int((y + 0.5) * ratio)).rgb(); };
        const int lastBottom = box->visualItemRect(box->topLevelItem(2)).bottom();
        // Needs at least 60 pixels of empty viewport under the last row, so that the samples below
        // land outside every item.
        QVERIFY(lastBottom + 60 < box->viewport()->height());
        const QRgb rowColour = QColor(208, 214, 226).rgb();
        const int right = box->viewport()->width() - 3;  // clear of the short names
        QCOMPARE(at(right, box->visualItemRect(box->topLevelItem(0)).center().y()), rowColour);
        // Row 2 is selected, so 2 pixels under its top the selection colour shows instead of
        // rowColour.
        QCOMPARE(at(right, box->visualItemRect(box->topLevelItem(2)).top() + 2), QColor(62, 128, 225).rgb());
        // Below the rows, across the whole width and down to the bottom.
        for (int y : {lastBottom + 1, lastBottom + 30, box->viewport()->height() - 1})
            for (int x : {0, box->viewport()->width() / 2, box->viewport()->width() - 1})
                QCOMPARE(at(x, y), rowColour);
    }

    // Lists 1 to 3 fill rows 2 to 4; GCA belongs to list 1 and GCB to list 3, so the final check
    // shows memberships keep their ids through renaming and reordering.
    void renamedAndReorderedListsSurviveARestart()
    {
        MainWindow* w = f.w;
        for (int i = 0; i < 3; ++i)
            w->newCachList();
        f.add("GCA", {"1"});
        f.add("GCB", {"3"});

        // Rename list 2 in place, ended by Return.
        QTreeWidgetItem* item = w->CacheListbox->topLevelItem(3);
        w->CacheListbox->editItem(item, 0);
        QLineEdit* editor = w->CacheListbox->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Opening the editor on row 3 records the name being replaced, that of list 2.
        QCOMPARE(w->oldCacheListName, QStringLiteral("New Cachelist2"));
        // Quotes and a percent sign check that the name is stored and read back after the restart
        // exactly as typed.
        editor->setText(QStringLiteral("Sunday \"hike\" 100%"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(item->text(0), QStringLiteral("Sunday \"hike\" 100%"));

        // Drag list 3 up above list 1.
        f.selectSidebarRow(4);
        QTreeWidget* box = w->CacheListbox;
        // The drag payload is built by the model from row 4 (list 3), as the view builds it when a
        // drag starts.
        std::unique_ptr<QMimeData> own(box->model()->mimeData({box->model()->index(4, 0)}));
        QVERIFY(own);
        const QRect firstUser = box->visualItemRect(box->topLevelItem(2));
        // Dropping 2 pixels under the top of row 2 places the moved list above list 1, giving the
        // order 3, 1, 2 checked below.
        QDropEvent drop(QPointF(firstUser.center().x(), firstUser.top() + 2), Qt::MoveAction, own.get(),
                        Qt::LeftButton, Qt::NoModifier);
        // handleDrop is called directly because no real drag runs here; the texts checked next
        // show that it reorders the rows itself.
        SidebarHooks::of(box)->handleDrop(&drop);
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0", "New Cachelist3|3",
                                                "New Cachelist1|1", "Sunday \"hike\" 100%|2"}));
        QCOMPARE(f.sidebarRow(), 2);
        // The reorder arms updateOrderTimer for one shot; the new order is in storage once the
        // timer has fired and turned off, which the restart then proves.
        QCOMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeSingle);
        QTRY_COMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeOff);

        reopen();
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0", "New Cachelist3|3",
                                                "New Cachelist1|1", "Sunday \"hike\" 100%|2"}));
        // Memberships still name ids 1 and 3: neither renaming nor reordering changes a list's id.
        QCOMPARE(f.stored(), QStringList({"GCA,1,", "GCB,3,"}));
    }

    void draggingAListBelowAnotherKeepsEveryList()
    {
        MainWindow* w = f.w;
        for (int i = 0; i < 3; ++i)
            w->BevelButton1->click();
        f.add("GCA", {"1"});
        f.add("GCB", {"3"});

        // The drag the view starts from the first user list, dropped on the
        // lower half of the third. The offscreen platform runs no drag of its
        // own: the drop goes to the sidebar's drop hook with what the view
        // offers, and the view's own step after the drag follows below.
        QTreeWidget* box = w->CacheListbox;
        f.selectSidebarRow(2);
        // Mirrors what the view offers when starting a drag: the model's drag actions, minus copy
        // when the view only moves internally.
        Qt::DropActions offered = box->model()->supportedDragActions();
        if (box->dragDropMode() == QAbstractItemView::InternalMove)
            offered &= ~Qt::CopyAction;
        std::unique_ptr<QMimeData> own(box->model()->mimeData(box->selectionModel()->selectedIndexes()));
        QVERIFY(own);
        const QRect third = box->visualItemRect(box->topLevelItem(4));
        // 2 pixels above the bottom of row 4 is its lower half, so list 1 goes after list 3.
        QDropEvent drop(QPointF(third.center().x(), third.bottom() - 2), offered, own.get(), Qt::LeftButton,
                        Qt::NoModifier);
        SidebarHooks::of(box)->handleDrop(&drop);
        // What the drag's exec answers the view, which removes its selected
        // rows when the answer is a move.
        const Qt::DropAction answer = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        // On a move answer the selected items are deleted as the view would do; the checks below
        // require that this loses no list.
        if (answer == Qt::MoveAction)
            qDeleteAll(box->selectedItems());

        const QStringList moved({"Library|", "Last Import|0", "New Cachelist2|2", "New Cachelist3|3",
                                 "New Cachelist1|1"});
        QCOMPARE(f.sidebarTexts(), moved);
        // List 1, in its new place at row 4, is selected.
        QCOMPARE(f.sidebarRow(), 4);
        QTRY_COMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeOff);
        QStringList stored;
        const auto lists = CacheListTable::readLists(f.db());
        for (const CacheListRow& l : *lists)
            stored << l.id + "=" + l.name;
        // Stored rows follow the sidebar's order, each id keeping its own name.
        QCOMPARE(stored, QStringList({"2=New Cachelist2", "3=New Cachelist3", "1=New Cachelist1"}));

        reopen();
        QCOMPARE(f.sidebarTexts(), moved);
        QCOMPARE(f.stored(), QStringList({"GCA,1,", "GCB,3,"}));
    }

    // Clearing the editor and pressing Return leaves the old name both in the row and in the
    // stored table.
    void anEmptyNameIsNotStored()
    {
        MainWindow* w = f.w;
        w->newCachList();
        QTreeWidgetItem* item = w->CacheListbox->topLevelItem(2);
        w->CacheListbox->editItem(item, 0);
        QLineEdit* editor = w->CacheListbox->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(item->text(0), QStringLiteral("New Cachelist1"));
        QCOMPARE(CacheListTable::readLists(f.db())->value(0).name, QStringLiteral("New Cachelist1"));
    }

    // The call answers true for each case that changes nothing (a fixed row selected, or rows 1
    // and 0 given with a user row selected) and the timer stays off; for row 2 it answers false
    // and the timer is armed.
    void fixedRowsDoNotMove()
    {
        MainWindow* w = f.w;
        w->newCachList();
        w->newCachList();
        f.selectSidebarRow(0);
        QVERIFY(w->CacheListbox_DragReorderRows(3, -1));
        f.selectSidebarRow(3);
        QVERIFY(w->CacheListbox_DragReorderRows(1, -1));
        QVERIFY(w->CacheListbox_DragReorderRows(0, -1));
        QCOMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeOff);
        QVERIFY(!w->CacheListbox_DragReorderRows(2, -1));
        QCOMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeSingle);
    }

    void theOrderTimerStoresOnlyTheListsItShows()
    {
        MainWindow* w = f.w;
        w->newCachList();
        w->newCachList();
        // A list the sidebar does not show (stored behind its back): the
        // sidebar's order would write one list over another.
        QVERIFY(CacheListTable::newCachList(f.db()));
        // Swapping rows 2 and 3 by hand gives the timer an order to store.
        QTreeWidgetItem* second = w->CacheListbox->takeTopLevelItem(3);
        w->CacheListbox->insertTopLevelItem(2, second);
        // Fired directly; afterwards each stored id still carries its own name, including list 3,
        // which the sidebar does not show.
        w->updateOrderTimer_Action();
        QStringList stored;
        const auto lists = CacheListTable::readLists(f.db());
        for (const CacheListRow& l : *lists)
            stored << l.id + "=" + l.name;
        QCOMPARE(stored, QStringList({"1=New Cachelist1", "2=New Cachelist2", "3=New Cachelist3"}));
    }

    void deletingAListSelectsItsNeighbour()
    {
        MainWindow* w = f.w;
        for (int i = 0; i < 3; ++i)
            w->newCachList();
        // GCA is in list 2 and in "Last Import" (0).
        f.add("GCA", {"2", "0"});
        f.selectSidebarRow(3);
        // Deleting list 2 in row 3 selects the row that moves into its place and removes "2" from
        // GCA's memberships.
        w->BevelButton2->click();
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0", "New Cachelist1|1", "New Cachelist3|3"}));
        QCOMPARE(f.sidebarRow(), 3);
        QCOMPARE(f.stored(), QStringList({"GCA,0,"}));
        w->BevelButton2->click();
        // With the last row deleted the selection goes to the row above; deleting list 1 then
        // falls back to "Last Import".
        QCOMPARE(f.sidebarRow(), 2);
        w->BevelButton2->click();
        QCOMPARE(f.sidebarRow(), 1);  // "Last Import"
        QVERIFY(!w->BevelButton2->isEnabled());
        QVERIFY(CacheListTable::readLists(f.db())->isEmpty());
    }

    // Each case drops GCA and GCC (main-list rows 0 and 2) on one sidebar row; "after" is every
    // cache's stored membership and "selected" the sidebar row afterwards. Only a user list adds
    // membership (2 here) and becomes selected; a drop on "Library" selects it but changes
    // nothing, while "Last Import" and row 9, below all rows, leave list 1 in row 2 selected.
    void droppingCachesOnARow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected");
        QTest::newRow("user list") << 3 << QStringList{"GCA,1,2,", "GCB,", "GCC,2,"} << 3;
        QTest::newRow("Library") << 0 << QStringList{"GCA,1,", "GCB,", "GCC,"} << 0;
        QTest::newRow("Last Import") << 1 << QStringList{"GCA,1,", "GCB,", "GCC,"} << 2;
        QTest::newRow("below the rows") << 9 << QStringList{"GCA,1,", "GCB,", "GCC,"} << 2;
    }
    void droppingCachesOnARow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, after);
        QFETCH(int, selected);
        MainWindow* w = f.w;
        w->newCachList();
        w->newCachList();
        f.add("GCA", {"1"});
        f.add("GCB", {});
        f.add("GCC", {});
        f.selectSidebarRow(2);
        f.showAll();
        f.selectRows({0, 2});
        // The open transaction lets the check below tell whether the drop committed it.
        QVERIFY(f.db().begin());
        f.dropOnSidebar(WindowFixture::cacheDrag(), row);
        QCOMPARE(f.stored(), after);
        QCOMPARE(f.sidebarRow(), selected);
        QCOMPARE(engineInTransaction(f.db()), row != 3);  // one commit after adding
        // Unless the drop selects another list, the main list is left alone.
        if (selected == 2)
            QCOMPARE(w->selectedRows(), QList<int>({0, 2}));
    }

    // The drop adds list 2 and Backspace removes list 1, each written onto the newer stored row,
    // so its name, difficulty and added "0" survive: ",1,0,2," and ",0,".
    void membershipWritesKeepWhatWasStoredSince_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("membership");
        QTest::newRow("caches dropped on a list") << "drop" << ",1,0,2,";
        QTest::newRow("caches taken out of a list") << "Backspace" << ",0,";
    }
    void membershipWritesKeepWhatWasStoredSince()
    {
        QFETCH(QString, action);
        QFETCH(QString, membership);
        MainWindow* w = f.w;
        w->newCachList();
        w->newCachList();
        f.add("GCA", {"1"});
        f.selectSidebarRow(2);
        f.showAll();
        f.selectRows({0});
        // A cache page (name, ratings) and an import ("Last Import") reach
        // the row through another copy while the list shows the older one.
        const GeocacheRef other = CacheRows::readAll(findCache("GCA")).value(0);
        other->name = QStringLiteral("Page name");
        other->difficulty = 4.5;
        other->cacheList.append("0");
        QVERIFY(updateCache(other));

        if (action == "drop") {
            f.dropOnSidebar(WindowFixture::cacheDrag(), 3);
        } else {
            // Backspace in the main list takes the selected cache out of the shown list, list 1 in
            // row 2.
            w->Listbox1->setFocus();
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        }
        const RecordSet rs = f.db().select("SELECT name, difficulty, cachelist FROM geocaches");
        QCOMPARE(rs.asText(0, 0), QStringLiteral("Page name"));
        QCOMPARE(rs.asDouble(0, 1), 4.5);
        QCOMPARE(rs.asText(0, 2), membership);
        // Both paths leave no transaction open.
        QVERIFY(!engineInTransaction(f.db()));
    }

    // GPX and LOC files dropped on a user list's row are imported into that
    // list, which the sidebar then selects; on "Last Import" nothing
    // happens; on "Library" they are imported into no user list.
    void droppedFilesGoToTheRowsList()
    {
        // LOC caches have no details: their lookups stay on this machine.
        const ServiceScope site(LocalServices::kCacheSite, LocalServices::kNowhere);
        MainWindow* w = f.w;
        w->newCachList();
        const QStringList files = {f.dropFile("Hikes.GPX"), f.dropFile("more.loc"), f.dropFile("readme.txt")};

        // On "Last Import" the drop is accepted but imports nothing and selects no row.
        QVERIFY(f.dropOnSidebar(WindowFixture::fileDrag(files), 1));
        QCOMPARE(f.codesIn(""), QStringList());
        QCOMPARE(f.sidebarRow(), -1);

        // Text files alone are refused as the drag enters.
        QVERIFY(!f.dropOnSidebar(WindowFixture::fileDrag({files[2]}), 2));
        QCOMPARE(f.sidebarRow(), -1);

        // On row 2 (list 1) both the GPX and the LOC file are imported, readme.txt is skipped, and
        // the list gets selected.
        QVERIFY(f.dropOnSidebar(WindowFixture::fileDrag(files), 2));
        QCOMPARE(f.codesIn(""), QStringList({"GCD1", "GCD2", "GCD3"}));
        QCOMPARE(f.codesIn("1"), QStringList({"GCD1", "GCD2", "GCD3"}));
        QCOMPARE(f.codesIn("0"), QStringList({"GCD3"}));  // the last file's
        QCOMPARE(f.sidebarRow(), 2);
        QCOMPARE(f.listed(), QStringList({"GCD1 Dropped Oak", "GCD2 Dropped Pine", "GCD3 Dropped Elm"}));

        QVERIFY(f.dropOnSidebar(WindowFixture::fileDrag({f.dropFile("town.gpx", "GCE", "Town")}), 0));
        QCOMPARE(f.codesIn(""), QStringList({"GCD1", "GCD2", "GCD3", "GCE1", "GCE2"}));
        QCOMPARE(f.codesIn("1"), QStringList({"GCD1", "GCD2", "GCD3"}));
        // "Last Import" now holds only this import's caches; the GCD ones are no longer in it.
        QCOMPARE(f.codesIn("0"), QStringList({"GCE1", "GCE2"}));
        QCOMPARE(f.sidebarRow(), 0);
        QCOMPARE(f.listed(), QStringList({"GCD1 Dropped Oak", "GCD2 Dropped Pine", "GCD3 Dropped Elm", "GCE1 Town Oak",
                                          "GCE2 Town Pine"}));
        // No message was raised, neither for the skipped text file nor for any import.
        QCOMPARE(f.notifier.messages, QStringList());
    }

    // With the cachelist table dropped and the window relaunched, the fixed rows still show and
    // the first added list gets id 1, with no message.
    void aLibraryWithoutTheTableStillGetsLists()
    {
        QVERIFY(f.db().execute("DROP TABLE cachelist"));
        reopen();
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0"}));
        f.w->BevelButton1->click();
        QCOMPARE(f.sidebarTexts(), QStringList({"Library|", "Last Import|0", "New Cachelist1|1"}));
        QVERIFY(f.notifier.messages.isEmpty());
    }
};

TV_TEST(SidebarTest)
#include "tst_sidebar.moc"
