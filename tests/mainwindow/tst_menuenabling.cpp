/*
 * Checks that the main menu bar follows the main window's state and that its commands act only on
 * a row they can resolve. MenuBar1::instance().updateMenus() sets each item's enabled state from
 * the list's selection, the selected cache's logs and the focused control, and choose() or direct
 * calls to the window's action methods run the commands. Each test launches the window through the
 * ShellFixture in init, then adds rows by appending a Geocache to w->geocaches together with a
 * list-model row whose last column holds that cache's position in the vector; selectedCache() and
 * cacheAtRow() resolve a row through that column. Edit menu tests open the menu by Alt+E or a
 * click on the menu bar, then read and click its items, while the fixture's opener and notifier
 * record what a command opened or reported.
 */
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "browser/core/CacheListTable.h"
#include "common/LocalServices.h"
#include "details/HTMLfield.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "records/Geocache.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// The Cache menu follows the main list's selection; commands on the selected
// cache never act on a missing or stale row.
class MenuEnablingTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // Set in init for every test to the window the fixture launched.
    MainWindow* w = nullptr;

    // The cache and its row are added side by side without updateList, so the row's index column
    // names the cache's position in geocaches; the second call stores "1". Distance is left empty,
    // and the returned reference lets a test compare it with selectedCache().
    GeocacheRef addRow(const QString& name, const QString& code, bool withLog, const QString& url = QString())
    {
        auto cache = std::make_shared<Geocache>(name, code, 2, 1.5, 2);
        cache->latitude = 47.5;
        cache->longitude = 8.25;
        cache->URL = url;
        // One "Found it" log is what turns CacheViewLogs on once the row is selected.
        if (withLog) {
            UserLog log;
            log.type = QStringLiteral("Found it");
            cache->logs << log;
        }
        w->geocaches << cache;
        w->listModel()->appendRow(QPixmap(), false,
                                  {name, code, QString(), QStringLiteral("Small"), QStringLiteral("1.5"),
                                   QStringLiteral("2"), QString::number(w->geocaches.size() - 1)});
        return cache;
    }

    static bool enabled(const char* name)
    {
        // Every menu state is refreshed before the read, so the answer reflects the window as it
        // is now.
        MenuBar1::instance().updateMenus();
        return MenuBar1::instance().item(QString::fromLatin1(name))->isEnabled();
    }

    static const QList<const char*>& selectionItems()
    {
        // The seven items that withoutSelection expects off and withSelection expects on; a
        // function-local static, so the list is built once.
        static const QList<const char*> items = {"CacheUpdateInfo",    "CacheDownloadfromGPS", "CacheUploadtoGPS",
                                                 "CacheShowonWebsite", "CacheRemovefromLibrary", "CacheSetLocation",
                                                 "CachePersonalNotes"};
        return items;
    }

    // Opens the Edit menu as the user does, by Alt+E from the focused
    // control or by a click on the menu bar; null when it did not open.
    static QMenu* openEditMenu(MainWindow* w, QWidget* focus, bool byKeyboard)
    {
        // The mouse route clicks the centre of the Edit title in the bar; the keyboard route sends
        // Alt+E to the given focused widget, so the shortcut starts from that control.
        QMenuBar* bar = w->menuBar();
        QMenu* edit = MenuBar1::instance().menu(QStringLiteral("EditMenu"));
        if (byKeyboard)
            QTest::keyClick(focus, Qt::Key_E, Qt::AltModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        // qWaitFor processes events while it polls and gives up after its default five seconds.
        return QTest::qWaitFor([edit] { return edit->isVisible(); }) ? edit : nullptr;
    }

private slots:
    void init()
    {
        // The fixture is set up before launch, and the window is only looked up once launch has
        // made it.
        f.setUp();
        f.launch();
        w = MainWindow::existing();
    }
    void cleanup() { f.tearDown(); }

    void withoutSelection()
    {
        // The row has a log, yet with nothing selected even CacheViewLogs stays off.
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), true);
        for (const char* item : selectionItems())
            QVERIFY2(!enabled(item), item);
        QVERIFY(!enabled("CacheViewLogs"));
        QVERIFY(!enabled("EditClear"));
        for (const char* item : {"CacheAdd", "CacheShowMap", "CacheViewMoreInfo", "FileNewCachelist", "FileImport",
                                 "FileExport", "FileOpenDatabase", "FileClose", "EditPreferences"})
            QVERIFY2(enabled(item), item);
        // A command reached anyway (a stale shortcut) finds no row and does nothing.
        QVERIFY(!MenuBar1::instance().choose(QStringLiteral("CacheSetLocation")));
        // choose returns false for the disabled item; the action methods called straight return
        // true, and no address reaches the opener.
        QVERIFY(w->_CacheSetLocation_Action());
        QVERIFY(w->_CacheShowonWebsite_Action());
        QVERIFY(f.opener.opened.isEmpty());
    }

    void withSelection()
    {
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), false);
        addRow(QStringLiteral("B"), QStringLiteral("GC2"), true);
        w->setRowSelected(0, true);
        for (const char* item : selectionItems())
            QVERIFY2(enabled(item), item);
        // The first row was added without a log.
        QVERIFY(!enabled("CacheViewLogs"));  // no logs
        w->Listbox1->clearSelection();
        w->setRowSelected(1, true);
        QVERIFY(enabled("CacheViewLogs"));
        // Row 1 resolves through its index column to the second cache added.
        QCOMPARE(w->selectedCache(), w->geocaches[1]);
        w->Listbox1->clearSelection();
        QVERIFY(!enabled("CacheViewLogs"));
        QVERIFY(!enabled("CacheUpdateInfo"));
    }

    // Edit > Delete, reached as the user does: a row selected in the list,
    // the list focused, the Edit menu opened with the mouse on the menu bar.
    void editDeleteFromTheMenuBar_data()
    {
        QTest::addColumn<bool>("listFocused");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<bool>("byKeyboard");
        // Delete is on only when the list has focus and a row is selected; the other rows check it
        // stays off, including when a row is selected but the search field has focus.
        QTest::newRow("list focused, row selected") << true << true << false;
        QTest::newRow("list focused, row selected, Alt+E") << true << true << true;
        QTest::newRow("search field focused") << false << true << false;
        QTest::newRow("search field focused, Alt+E") << false << true << true;
        QTest::newRow("no row selected, Alt+E") << true << false << true;
    }
    void editDeleteFromTheMenuBar()
    {
        QFETCH(bool, listFocused);
        QFETCH(bool, rowSelected);
        QFETCH(bool, byKeyboard);
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), false);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (rowSelected)
            w->setRowSelected(0, true);
        // The cast gives both branches of the conditional one pointer type.
        QWidget* focus = listFocused ? static_cast<QWidget*>(w->Listbox1) : w->SearchField;
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        // The window's own focus flag must agree with the real focus before the menu opens.
        QCOMPARE(w->listboxHasFocus, listFocused);

        QMenu* edit = openEditMenu(w, focus, byKeyboard);
        QVERIFY(edit);
        QAction* del = MenuBar1::instance().item(QStringLiteral("EditClear"));
        QCOMPARE(w->listModel()->rows(), 1);
        const bool expected = listFocused && rowSelected;
        QCOMPARE(del->isEnabled(), expected);
        // When Delete is off the menu is closed with Escape, leaving no open menu for the next
        // data row.
        if (!expected) {
            QTest::keyClick(edit, Qt::Key_Escape);
            QTRY_VERIFY(!edit->isVisible());
            return;
        }
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(del).center());
        QTRY_VERIFY(!edit->isVisible());
        QTRY_COMPARE(w->listModel()->rows(), 0);
    }

    // Undo, Cut, Copy, Paste and Select All as the Edit menu shows them,
    // opened on the menu bar, for each kind of focused control; "UCXPA"
    // spells the items that are on.
    void standardEditingFollowsTheFocus_data()
    {
        // In "on", each letter marks its item enabled and a dot disabled, in the order Undo, Copy,
        // Cut, Paste, Select All; "U..PA" for a typed field means undo, paste and select all are
        // on while copy and cut are off, as nothing is selected.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("on");
        QTest::newRow("main list") << "Listbox1" << "" << false << "....A";
        QTest::newRow("main list, Alt+E") << "Listbox1" << "" << true << "....A";
        // An empty field offers Paste alone because the clipboard holds text; a read-only
        // description offers Copy only once text is selected, and never Paste, Cut or Undo.
        QTest::newRow("filter pop-up") << "foundPopup" << "" << false << ".....";
        QTest::newRow("empty field") << "SearchField" << "" << false << "...P.";
        QTest::newRow("typed field") << "SearchField" << "typed" << false << "U..PA";
        QTest::newRow("selected text") << "SearchField" << "selected" << false << "UCXPA";
        QTest::newRow("typed field, Alt+E") << "SearchField" << "typed" << true << "U..PA";
        QTest::newRow("read-only text") << "DescriptionInfo" << "" << false << "....A";
        QTest::newRow("read-only selection") << "DescriptionInfo" << "selected" << false << ".C..A";
    }
    void standardEditingFollowsTheFocus()
    {
        QFETCH(QString, control);
        QFETCH(QString, setting);
        QFETCH(bool, byKeyboard);
        QFETCH(QString, on);
        // The test fails if any warning matching this pattern is logged while it runs, such as Qt
        // prints when a method invoked by name does not exist on its target.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("No such method")));
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), false);
        // The clipboard text gives Paste something to offer and lets the Ctrl+C check see that
        // nothing replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
        w->DisclosureTriangle1->setValue(false);  // the panel, for its description
        w->DescriptionInfo->RenderHTML(QStringLiteral("A description"));  // as the panel shows one
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        auto* focus = w->findChild<QWidget*>(control);
        QVERIFY(focus);
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        // In a line edit a non-empty setting types "typed", and "selected" then selects it all; a
        // QPlainTextEdit with any non-empty setting just has all its text selected.
        if (auto* field = qobject_cast<QLineEdit*>(focus); field && !setting.isEmpty()) {
            QTest::keyClicks(field, QStringLiteral("typed"));
            if (setting == QLatin1String("selected"))
                field->selectAll();
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(focus); text && !setting.isEmpty()) {
            text->selectAll();
        }

        QMenu* edit = openEditMenu(w, focus, byKeyboard);
        QVERIFY(edit);
        QString seen;
        const char* items[] = {"EditUndo", "EditCopy", "EditCut", "EditPaste", "EditSelectAll"};
        const QString letters = QStringLiteral("UCXPA");
        // Builds the pattern from the live items, "." for each one that is off.
        for (int i = 0; i < 5; ++i)
            seen += MenuBar1::instance().item(QString::fromLatin1(items[i]))->isEnabled() ? letters[i] : QChar('.');
        QCOMPARE(seen, on);

        // Copy, where it is on, copies the field's selection from the menu.
        QAction* copy = MenuBar1::instance().item(QStringLiteral("EditCopy"));
        // Copy is clicked in the menu; the clipboard must then hold the search field's typed text,
        // or the description shown for any other control.
        if (copy->isEnabled()) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(copy).center());
            QTRY_VERIFY(!edit->isVisible());
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     control == QLatin1String("SearchField") ? QStringLiteral("typed") : QStringLiteral("A description"));
        } else {
            // With Copy off the menu is closed, and Ctrl+C sent to the control must leave the
            // earlier clipboard text in place.
            QTest::keyClick(edit, Qt::Key_Escape);
            QTRY_VERIFY(!edit->isVisible());
            // The shortcut does nothing there either, and copies nothing.
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
        }
    }

    // The sidebar's name editor, opened by a double click on a list's row
    // as the user starts a rename: the Edit menu, opened on the menu bar or
    // by Alt+E, offers what acts on the editor and acts there; the edit goes
    // on and Return stores what the editor shows.
    void editMenuActsOnTheListNameEditor_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("selected");
        // shown is the editor's text after the item runs and selected its selected text: typing
        // "Hike on " over the selected name then pasting "Weekend" gives "Hike on Weekend", while
        // Undo after typing "Hikes" brings back "New Cachelist1", selected.
        QTest::newRow("Paste") << "EditPaste" << "" << false << "Weekend" << "";
        QTest::newRow("Paste after typing") << "EditPaste" << "Hike on " << false << "Hike on Weekend" << "";
        QTest::newRow("Paste after typing, Alt+E") << "EditPaste" << "Hike on " << true << "Hike on Weekend" << "";
        QTest::newRow("Undo") << "EditUndo" << "Hikes" << false << "New Cachelist1" << "New Cachelist1";
        QTest::newRow("Undo, Alt+E") << "EditUndo" << "Hikes" << true << "New Cachelist1" << "New Cachelist1";
        QTest::newRow("Select All") << "EditSelectAll" << "Hikes" << false << "Hikes" << "Hikes";
        QTest::newRow("Select All, Alt+E") << "EditSelectAll" << "Hikes" << true << "Hikes" << "Hikes";
        QTest::newRow("Copy") << "EditCopy" << "" << false << "New Cachelist1" << "New Cachelist1";
    }
    void editMenuActsOnTheListNameEditor()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(bool, byKeyboard);
        QFETCH(QString, shown);
        QFETCH(QString, selected);
        QGuiApplication::clipboard()->setText(QStringLiteral("Weekend"));
        // The new list becomes the sidebar's third row, after Library and Last Import.
        w->newCachList();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        QTreeWidget* box = w->CacheListbox;
        const QPoint row = box->visualItemRect(box->topLevelItem(2)).center();
        // A click and then a double click on the row starts the rename; the editor is found as the
        // viewport's QLineEdit child once it holds the focus.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, row);
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            editor = box->viewport()->findChild<QLineEdit*>();
            return editor && editor->hasFocus();
        }));
        if (!typed.isEmpty()) {
            // Selecting everything first makes the typed text replace the whole name.
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }

        // The QPointer turns null if the editor is destroyed, which is how the test sees the edit
        // end.
        QPointer<QLineEdit> open(editor);
        QMenu* edit = openEditMenu(w, editor, byKeyboard);
        QVERIFY(edit);
        QCoreApplication::processEvents();  // what comes while the user reads the menu
        QVERIFY2(open, "the edit goes on");
        QAction* action = MenuBar1::instance().item(item);
        QVERIFY2(action->isEnabled(), qPrintable(item));
        // With the focus in the name editor, Delete stays off.
        QVERIFY(!MenuBar1::instance().item(QStringLiteral("EditClear"))->isEnabled());  // no cache is meant
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(action).center());
        QTRY_VERIFY(!edit->isVisible());
        QCoreApplication::processEvents();

        // The same editor must still be open after the item has run.
        QVERIFY2(open && box->viewport()->findChild<QLineEdit*>() == editor, "the edit goes on");
        QCOMPARE(editor->text(), shown);
        QCOMPARE(editor->selectedText(), selected);
        if (item == QLatin1String("EditCopy"))
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("New Cachelist1"));
        QTRY_VERIFY(editor->hasFocus());
        // Return goes to whatever widget holds the focus, which must be the editor; the stored
        // name is then read from both the sidebar and the first list in the database.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(box->topLevelItem(2)->text(0), shown);
        QCOMPARE(CacheListTable::readLists(*Global_variables::theDatabase)->value(0).name, shown);
    }

    // The Edit menu opened from the name editor and left for another
    // control: the edit ends there and the typed name is stored.
    void nameEditEndsWhereTheFocusGoesFromTheMenus()
    {
        w->newCachList();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTreeWidget* box = w->CacheListbox;
        // editItem opens the editor directly, without the clicks of a user.
        box->editItem(box->topLevelItem(2), 0);
        QPointer<QLineEdit> editor = box->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("Hikes"));

        QMenu* edit = openEditMenu(w, editor, true);
        QVERIFY(edit);
        QCoreApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        QVERIFY(editor);  // the menu bar keeps the focus
        // Clicking the search field moves the focus; the editor is then destroyed, and the typed
        // name is what the sidebar and database hold.
        QTest::mouseClick(w->SearchField, Qt::LeftButton);
        QTRY_VERIFY(w->SearchField->hasFocus());
        QTRY_VERIFY(!editor);
        QCOMPARE(box->topLevelItem(2)->text(0), QStringLiteral("Hikes"));
        QCOMPARE(CacheListTable::readLists(*Global_variables::theDatabase)->value(0).name, QStringLiteral("Hikes"));
    }

    void staleIndexFindsNoCache()
    {
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), true, QStringLiteral("http://example.org/a"));
        w->setRowSelected(0, true);
        QVERIFY(w->selectedCache());
        // The list's index names no element any more.
        w->listModel()->setCell(0, CacheListModel::IndexColumn, QStringLiteral("5"));
        QVERIFY(!w->selectedCache());
        QVERIFY(!enabled("CacheViewLogs"));
        w->_CacheShowonWebsite_Action();
        QVERIFY(f.opener.opened.isEmpty());
        // geocaches refilled while the rows are not: the index names another cache.
        w->listModel()->setCell(0, CacheListModel::IndexColumn, QStringLiteral("0"));
        w->geocaches[0] = std::make_shared<Geocache>(QStringLiteral("Z"), QStringLiteral("GC99"), 1, 1, 1);
        // Index 0 is in range, but the cache there no longer matches the row, so no cache is
        // resolved.
        QVERIFY(!w->selectedCache());
        // An index that is not a number resolves to nothing, as do rows before the first and past
        // the last.
        w->listModel()->setCell(0, CacheListModel::IndexColumn, QStringLiteral("junk"));
        QVERIFY(!w->selectedCache());
        QVERIFY(!w->cacheAtRow(-1));
        QVERIFY(!w->cacheAtRow(7));
    }

    void showOnWebsite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        // The cache site's page (the tests' site is a local address).
        const QString page = QStringLiteral("http://%1/seek/cache_details.aspx?wp=GC1A2B").arg(LocalServices::kNowhere);
        QTest::newRow("own address") << "http://example.org/cache" << true << "http://example.org/cache" << "";
        QTest::newRow("none: detail page") << "" << true << page << "";
        // An address that is not a web address is refused: nothing is opened, and the user gets
        // one message and one beep.
        QTest::newRow("not a web address")
            << "file:///etc/passwd" << true << "" << "Unable to open file:///etc/passwd in a web browser.";
        QTest::newRow("script") << "javascript:alert(1)" << true << ""
                                << "Unable to open javascript:alert(1) in a web browser.";
        // No browser set up: the desktop opens nothing, and the user is told.
        QTest::newRow("no browser") << "http://example.org/cache" << false << "http://example.org/cache"
                                    << "Unable to open http://example.org/cache in a web browser.";
        QTest::newRow("no browser, detail page")
            << "" << false << page << "Unable to open " + page + " in a web browser.";
    }

    void showOnWebsite()
    {
        QFETCH(QString, url);
        QFETCH(bool, browser);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        // Setting succeeds to false makes the fixture's opener fail, as on a desktop with no
        // browser.
        f.opener.succeeds = browser;
        addRow(QStringLiteral("A"), QStringLiteral("GC1A2B"), false, url);
        w->setRowSelected(0, true);
        // choose returns true because the item is on with a row selected.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheShowonWebsite")));
        if (opened.isEmpty()) {
            QVERIFY(f.opener.opened.isEmpty());
        } else {
            QCOMPARE(f.opener.opened.size(), 1);
            QCOMPARE(f.opener.opened.first().toString(), opened);
        }
        // At most one message, and a beep only when there is one.
        QCOMPARE(f.notifier.messages, message.isEmpty() ? QStringList() : QStringList(message));
        QCOMPARE(f.notifier.beeps, message.isEmpty() ? 0 : 1);
    }

    void toolbarWebButtonNeedsARow()
    {
        addRow(QStringLiteral("A"), QStringLiteral("GC1"), false, QStringLiteral("http://example.org/a"));
        // With no row selected the web button opens nothing; once the row is selected it opens
        // exactly one address.
        w->myMainToolbar_Action(w->findChild<QAction*>(QStringLiteral("webbtn")));
        QVERIFY(f.opener.opened.isEmpty());
        w->setRowSelected(0, true);
        w->myMainToolbar_Action(w->findChild<QAction*>(QStringLiteral("webbtn")));
        QCOMPARE(f.opener.opened.size(), 1);
    }

    void moreInfoTwiceEndsWhereItBegan()
    {
        const bool before = Global_variables::moreInfoVisible;
        // Each choice flips the global, so two choices leave it as it was.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        QCOMPARE(Global_variables::moreInfoVisible, !before);
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewMoreInfo")));
        QCOMPARE(Global_variables::moreInfoVisible, before);
    }
};

TV_TEST(MenuEnablingTest)
#include "tst_menuenabling.moc"
