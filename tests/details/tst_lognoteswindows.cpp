/*
 * Checks the log viewer and the notes editor as the main window drives them. Each test starts from
 * a freshly launched main window via ShellFixture and stops Timer2. It puts a stored cache into
 * the main list, selects that row and opens a window, usually through a MenuBar1 command. The
 * tests then look at the window's text and at what reached the library, reading it back with
 * storedCache and libraryDump. FailingWrites is installed once for the run; a test makes library
 * writes fail with SQLITE_FULL only inside a FailingWrites::Scope, and f.notifier records what the
 * user would be told or asked.
 */
#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "details/LogWin.h"
#include "details/NotesWin.h"
#include "lists/KeyChords.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/WindowTimer.h"
#include "records/WallClock.h"
#include "storage/WriteAction.h"

#include <QApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <sqlite3.h>

namespace gv = Global_variables;

// The log viewer (a new window per request) and the notes editor (one
// window, whose changed note goes back into the library).
class LogNotesWindowsTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // Set in init from MainWindow::existing and used only between init and cleanup; a new main
    // window is launched for every test.
    MainWindow* w = nullptr;

    // Keeps only visible LogWin top-level widgets, so a hidden window that is still awaiting
    // deletion is not counted. The order is that of QApplication::topLevelWidgets, and one test
    // relies on it to pick one of two windows.
    static QList<LogWin*> logWindows()
    {
        QList<LogWin*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* lw = qobject_cast<LogWin*>(top); lw && lw->isVisible())
                found << lw;
        return found;
    }

    // Every log gets the same time and month, so the day alone orders them: days 1, 2 and 3 give
    // three dates in ascending order.
    static UserLog logOf(const QString& type, const QString& name, const QString& comment, int day)
    {
        UserLog log;
        log.type = type;
        log.name = name;
        log.comment = comment;
        log.theDate = WallClock::at(QDate(2023, 5, day), QTime(9, 30));
        return log;
    }

    // A stored cache, listed in the main list and selected, as the list reads it.
    GeocacheRef selectStoredCache(const GeocacheRef& original)
    {
        // A failed insert yields nullptr, which every caller checks with QVERIFY.
        if (!insertCache(original))
            return nullptr;
        GeocacheRef listed;
        // The returned reference is the copy read back through listedCaches, not the original
        // object passed in; notes windows and later edits work on this copy.
        for (const GeocacheRef& c : listedCaches())
            if (c->gccode == original->gccode)
                listed = c;
        w->geocaches << listed;
        // The last column holds the cache's index in w->geocaches as text. For the second cache
        // selected in a test, size() is 2 after the append, so it stores "1".
        const int row = w->listModel()->appendRow(QPixmap(), false,
                                                  {listed->name, listed->gccode, QString(), QString(), QString(),
                                                   QString(), QString::number(w->geocaches.size() - 1)});
        // All other rows are deselected so that exactly one row, the newest, is selected. Menu
        // commands such as CachePersonalNotes act on that selection.
        for (int r : w->selectedRows())
            w->setRowSelected(r, false);
        w->setRowSelected(row, true);
        return listed;
    }

    // Reads a fresh copy from the library and loads its details, where the note is kept. The code
    // must already be stored, because the result is dereferenced without a check.
    static QString storedNote(const QString& code)
    {
        const GeocacheRef stored = storedCache(code);
        stored->loadDetails();
        return stored->notes;
    }

    // The QTRY_COMPARE waits until Qt reports the window as active. FileClose and Escape are
    // expected to act on the active window; another test shows that FileClose closes only the
    // front one.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        f.setUp();
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        // Stopping Timer2 keeps its timeouts from running while the tests process events in QTRY
        // waits and flushDeletes.
        w->Timer2->stop();
    }
    void cleanup()
    {
        // Disarmed before teardown, so no write failure still armed can reach the teardown or the
        // next test.
        FailingWrites::disarm();
        f.tearDown();
    }

    // --- logs ---

    void logWindowListsTheLogsInStoredOrder()
    {
        const GeocacheRef cache = undetailedCache();
        cache->logs = {logOf("Found it", "Ann", "TFTC", 1), logOf("Didn't find it", "Bob", "No luck\nat all", 2),
                       logOf("Note", "Cy", "Muggles", 3)};
        QVERIFY(selectStoredCache(cache));
        // Enabled by hand so that the trigger reaches the handler whatever state the button is
        // left in after the selection.
        w->myMainToolbar->logbtn->setEnabled(true);
        w->myMainToolbar->logbtn->trigger();

        QCOMPARE(logWindows().size(), 1);
        LogWin* lw = logWindows().first();
        QCOMPARE(lw->windowTitle(), QStringLiteral("Fern Hollow Logs"));
        QVERIFY(lw->EditField1->isReadOnly());
        // The expected dates use the system locale's short format, so the comparison holds under
        // any locale.
        const auto date = [](int day) { return QLocale::system().toString(QDate(2023, 5, day), QLocale::ShortFormat); };
        // The separator is 39 hyphens. With three logs it appears twice, so it sits only between
        // entries, never after the last one.
        const QString rule = QString(39, QLatin1Char('-'));
        // Each entry is the type line, then "name on date:", a blank line and the comment kept
        // with its own line break. A blank line and the separator follow every entry but the last.
        QCOMPARE(lw->EditField1->toPlainText(),
                 "Found it\nAnn on " + date(1) + ":\n\nTFTC\n\n" + rule + "\n"
                 "Didn't find it\nBob on " + date(2) + ":\n\nNo luck\nat all\n\n" + rule + "\n"
                 "Note\nCy on " + date(3) + ":\n\nMuggles");
        QCOMPARE(lw->EditField1->toPlainText().count(rule), 2);
        // At the default size of 384x328 the edit field fills the width and all but 14 pixels of
        // the height. After resizing to 500x400 it becomes 500x386, keeping the same 14-pixel
        // strip below it.
        QCOMPARE(lw->size(), QSize(384, 328));
        QCOMPARE(lw->EditField1->geometry(), QRect(0, 0, 384, 314));
        lw->resize(500, 400);
        QCOMPARE(lw->EditField1->geometry(), QRect(0, 0, 500, 386));
    }

    void cacheWithoutLogsGivesAnEmptyText()
    {
        // Built directly with no logs: the title still gets " Logs" appended, and the text is
        // empty.
        LogWin lw;
        lw.load({}, QStringLiteral("Empty"));
        QCOMPARE(lw.windowTitle(), QStringLiteral("Empty Logs"));
        QCOMPARE(lw.EditField1->toPlainText(), QString());
    }

    void everyRequestOpensANewWindowAndCloseClosesOnlyTheFrontOne()
    {
        const GeocacheRef cache = undetailedCache();
        QVERIFY(selectStoredCache(cache));
        // The second request opens a second window instead of reusing the first one.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewLogs")));
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheViewLogs")));
        QCOMPARE(logWindows().size(), 2);
        LogWin* front = logWindows().last();
        activate(front);
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileClose")));
        // Runs pending deferred deletions so that the closed window is gone before the count.
        ShellFixture::flushDeletes();
        QCOMPARE(logWindows().size(), 1);
        QVERIFY(logWindows().first() != front);
        // FileClose on a log window leaves the main window open.
        QVERIFY(w->isVisible());
    }

    void logWindowKeepsItsTextWhenTheCacheChanges()
    {
        const GeocacheRef cache = undetailedCache();
        const GeocacheRef listed = selectStoredCache(cache);
        w->showLogs();
        QCOMPARE(logWindows().size(), 1);
        const QString before = logWindows().first()->EditField1->toPlainText();
        // The window keeps its own formatted text, so emptying the cache's logs afterwards leaves
        // it unchanged.
        listed->logs.clear();
        QCOMPARE(logWindows().first()->EditField1->toPlainText(), before);
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("About") << "HelpAboutTrailvault";
        QTest::newRow("Logs") << "CacheViewLogs";
        QTest::newRow("Notes") << "CachePersonalNotes";
    }
    // Escape closes the About, log and notes windows; the notes window
    // stores the note typed into it as it closes.
    void escapeClosesTheWindow()
    {
        QFETCH(QString, command);
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        QVERIFY(listed);
        QVERIFY(MenuBar1::instance().choose(command));
        const bool notes = command == QLatin1String("CachePersonalNotes");
        QWidget* window = nullptr;
        // The window is picked by the kind the command opens. For logs it is taken only when
        // exactly one window is open; otherwise it stays null and the check below fails.
        if (command == QLatin1String("HelpAboutTrailvault"))
            window = AboutWin::existing();
        else if (notes)
            window = NotesWin::existing();
        else if (logWindows().size() == 1)
            window = logWindows().first();
        QVERIFY(window && window->isVisible());
        activate(window);
        // The QPointer becomes null if Escape leads to deletion, so the check after Escape accepts
        // a window that is either deleted or just hidden.
        QPointer<QWidget> open(window);
        if (notes) {
            // Ctrl+End moves the cursor to the end, so the typed text is appended to the existing
            // note "bring a torch".
            QTest::keyClick(NotesWin::existing()->EditField1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(NotesWin::existing()->EditField1, QStringLiteral(" and a rope"));
        }
        // Qt delivers keys to the focus widget, so Escape goes there when one exists, else to the
        // window itself.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        KeyChords::press(focus, Qt::Key_Escape);
        ShellFixture::flushDeletes();
        QVERIFY(!open || !open->isVisible());
        QVERIFY(w->isVisible());
        if (notes)
            QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("bring a torch and a rope"));
    }

    // --- notes ---

    void notesWindowEditsTheSelectedCachesNote()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CachePersonalNotes")));
        NotesWin* nw = NotesWin::existing();
        QVERIFY(nw && nw->isVisible());
        QCOMPARE(nw->windowTitle(), QStringLiteral("My Notes: Fern Hollow"));
        QCOMPARE(nw->EditField1->toPlainText(), QStringLiteral("bring a torch"));
        QVERIFY(!nw->EditField1->isReadOnly());
        // The window holds the same cache reference that the list selected, not a copy.
        QCOMPARE(nw->theCache, listed);

        nw->EditField1->setPlainText(QStringLiteral("bring a torch!"));
        // Closing writes the text both into that in-memory cache and into the library, and the
        // single notes window is destroyed, so existing() returns null.
        nw->close();
        QCOMPARE(listed->notes, QStringLiteral("bring a torch!"));
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("bring a torch!"));
        QVERIFY(!NotesWin::existing());
    }

    void aStoredNoteKeepsWhatACachePageStored()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        const QString host = server.host();
        server.responder = [host](const QByteArray&) { return TestHttpServer::page(cachePageFixture(host)); };
        // For as long as this scope lives, the cache site service points at the local test server.
        const ServiceScope site(LocalServices::kCacheSite, host.toUtf8());

        // Rated, so that selecting it starts no lookup of the listed copy.
        const GeocacheRef original = undetailedCache();
        original->difficulty = 1;
        original->terrain = 1;
        QVERIFY(selectStoredCache(original));
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CachePersonalNotes")));
        NotesWin* nw = NotesWin::existing();
        QVERIFY(nw);
        // The cache's page arrives through another copy of the cache (as Cache
        // > "Update Info" on a later listing) and is stored while the notes
        // window holds the copy listed before.
        const GeocacheRef other = storedCache(QStringLiteral("GC1F00D"));
        QVERIFY(other);
        // LoadInfo sets thewebInfo while the page is being fetched. QTRY waits for it to be
        // cleared, which happens once the page has been stored.
        other->LoadInfo();
        QVERIFY(other->thewebInfo);
        QTRY_VERIFY(!other->thewebInfo);  // the page has been stored
        // Exactly one request: selecting the rated cache started no lookup of its own.
        QCOMPARE(server.requests.size(), 1);

        nw->EditField1->setPlainText(QStringLiteral("bring two torches"));
        nw->close();
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        // The page's name, ratings and size survive the note being stored from the stale listed
        // copy, so closing the notes window writes the note without writing that copy's other
        // fields back.
        QCOMPARE(stored->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(stored->difficulty, 2.5);
        QCOMPARE(stored->terrain, 1.0);
        QCOMPARE(stored->size, 1);
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("bring two torches"));
    }

    void noteChangedOnlyInLetterCaseIsStoredToo()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        // A change in letter case alone still counts as a change, so the comparison with the old
        // note is case sensitive.
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("Bring A Torch"));
        activate(NotesWin::existing());
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileClose")));
        QVERIFY(!NotesWin::existing());
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("Bring A Torch"));
    }

    void untouchedNoteIsNotWritten()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        // Someone else changes the row meanwhile: an untouched note must not
        // write the cache back over it.
        QVERIFY(gv::theDatabase->execute(QStringLiteral("UPDATE geocaches SET name = ? WHERE gccode = ?"),
                                         {QStringLiteral("Renamed"), QStringLiteral("GC1F00D")}));
        NotesWin::existing()->close();
        // The name written by SQL survives, so closing a note that was never edited writes nothing
        // to the row.
        QCOMPARE(storedCache(QStringLiteral("GC1F00D"))->name, QStringLiteral("Renamed"));
    }

    void oneWindowLoadedWithTheNextCacheKeepsTheFirstEdit()
    {
        const GeocacheRef first = selectStoredCache(undetailedCache());
        const GeocacheRef secondOriginal = undetailedCache(QStringLiteral("GC2B"));
        secondOriginal->name = QStringLiteral("Second");
        secondOriginal->notes = QStringLiteral("second note");
        // GC2B is selected last, so it is the cache that the notes menu command acts on below.
        const GeocacheRef second = selectStoredCache(secondOriginal);
        w->showNotesWindow(first);
        const QPointer<NotesWin> nw = NotesWin::existing();
        nw->EditField1->setPlainText(QStringLiteral("first edited"));

        // With the window already open, the command reuses it. The first cache's edit is stored
        // before the second cache's note is loaded.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CachePersonalNotes")));  // the selected: second
        QCOMPARE(NotesWin::existing(), nw);
        QCOMPARE(nw->windowTitle(), QStringLiteral("My Notes: Second"));
        QCOMPARE(nw->EditField1->toPlainText(), QStringLiteral("second note"));
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("first edited"));
        QCOMPARE(storedNote(QStringLiteral("GC2B")), QStringLiteral("second note"));

        nw->close();
        ShellFixture::flushDeletes();
        QVERIFY(nw.isNull());
        w->showNotesWindow(first);
        QVERIFY(NotesWin::existing());
        // The in-memory copy of the first cache holds the edit too, so reopening the window for it
        // shows the edited text.
        QCOMPARE(NotesWin::existing()->EditField1->toPlainText(), QStringLiteral("first edited"));
    }

    void noteOfACacheWithoutARowStaysInMemory()
    {
        // Never inserted, so it has no row. Closing keeps the note in memory only and creates no
        // row.
        const GeocacheRef loose = undetailedCache(QStringLiteral("GC9LOOSE"));
        w->showNotesWindow(loose);
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("loose"));
        NotesWin::existing()->close();
        QCOMPARE(loose->notes, QStringLiteral("loose"));
        QVERIFY(!storedCache(QStringLiteral("GC9LOOSE")));
    }

    void quitStoresTheOpenNote()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("written at quit"));
        const QString library = gv::theDatabase->databaseFile();
        // Quitting stores the open note on the way out. The library is then reopened from its file
        // so the check reads what was actually written.
        ShellFixture::quitAndForget();
        QVERIFY(!NotesWin::existing());

        // The old handle is dropped before the same file is opened again.
        gv::theDatabase.reset();
        gv::createDatabase(library);
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("written at quit"));
    }

    // With every write failing, the note closed by Escape, by File > Close
    // or by loading the next cache stays in the window, the user is told
    // once, and the cache keeps the stored note; once writes work again the
    // same step stores it.
    void noteThatCannotBeStoredStaysInTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("File > Close") << "FileClose";
        QTest::newRow("next cache") << "next cache";
    }
    void noteThatCannotBeStoredStaysInTheWindow()
    {
        QFETCH(QString, how);
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        const GeocacheRef secondOriginal = undetailedCache(QStringLiteral("GC2B"));
        secondOriginal->name = QStringLiteral("Second");
        QVERIFY(selectStoredCache(secondOriginal));
        w->showNotesWindow(listed);
        const QPointer<NotesWin> nw = NotesWin::existing();
        QVERIFY(nw);
        activate(nw);
        QTest::keyClick(nw->EditField1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(nw->EditField1, QStringLiteral(" and a rope"));
        // One of the three ways to leave the note. It is run twice: first with writes failing,
        // then with writes working.
        const auto step = [&] {
            if (how == QLatin1String("Escape"))
                KeyChords::press(nw->EditField1, Qt::Key_Escape);
            else if (how == QLatin1String("FileClose"))
                QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileClose")));
            else {
                // The main window is made active so the command acts on the list's selection,
                // which is the second cache.
                activate(w);
                QVERIFY(MenuBar1::instance().choose(QStringLiteral("CachePersonalNotes")));  // the selected: second
            }
            ShellFixture::flushDeletes();
        };
        // Snapshot of the whole library, compared after the failed step to show that nothing was
        // partly written.
        const QString before = libraryDump(*gv::theDatabase);
        f.notifier.messages.clear();
        {
            // Makes writes fail with SQLITE_FULL for this block only; leaving the block lets
            // writes work again.
            const FailingWrites::Scope full(1, SQLITE_FULL, true);
            step();
        }
        QCOMPARE(f.notifier.messages, QStringList{QStringLiteral("The disk is full: the note was not stored.")});
        QVERIFY(nw && nw->isVisible());
        QCOMPARE(NotesWin::existing(), nw.data());
        QCOMPARE(nw->windowTitle(), QStringLiteral("My Notes: Fern Hollow"));
        QCOMPARE(nw->EditField1->toPlainText(), QStringLiteral("bring a torch and a rope"));
        // After the failure the in-memory cache still holds the old note, so the typed text exists
        // only in the window.
        QCOMPARE(listed->notes, QStringLiteral("bring a torch"));
        QCOMPARE(libraryDump(*gv::theDatabase), before);

        step();
        // The successful retry adds no message, so the user was told exactly once.
        QCOMPARE(f.notifier.messages.size(), 1);
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("bring a torch and a rope"));
        QCOMPARE(listed->notes, QStringLiteral("bring a torch and a rope"));
        // Loading the next cache keeps the window open, now showing Second. Escape and FileClose
        // destroy it, which nulls the QPointer.
        if (how == QLatin1String("next cache"))
            QCOMPARE(nw->windowTitle(), QStringLiteral("My Notes: Second"));
        else
            QVERIFY(!nw);
    }

    // A quit whose note cannot be stored says so once, in the question
    // whether to quit without it.
    void quitWithANoteThatCannotBeStoredTellsOnce()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("typed before the quit"));
        f.notifier.messages.clear();
        f.notifier.beeps = 0;
        // With proceeds set, the question is answered with yes, so the quit goes ahead without the
        // note.
        f.notifier.proceeds = true;
        {
            const FailingWrites::Scope full(1, SQLITE_FULL, true);
            ShellFixture::quitAndForget();
        }
        // On quit the failure comes as one question with one beep instead of a message, and the
        // library keeps the old note.
        QCOMPARE(f.notifier.messages, QStringList());
        QCOMPARE(f.notifier.questions, QStringList{QStringLiteral("The disk is full: the note was not stored.\nIf you "
                                                                  "quit now, what you typed in the notes window is lost.")});
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(!NotesWin::existing());
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("bring a torch"));
    }

    // Open Library with a note that cannot be stored keeps the library the
    // note belongs to, and the note in its window; once writes work again
    // the same choice stores the note and opens the other library.
    void openLibraryWaitsForANoteThatCannotBeStored()
    {
        // Making the other library closes this one: open it again after.
        const QString inUse = gv::theDatabase->databaseFile();
        const QString other = f.pathInHome(QStringLiteral("other.rsd"));
        gv::createDatabase(other);
        gv::createDatabase(inUse);
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        const QPointer<NotesWin> nw = NotesWin::existing();
        QVERIFY(nw);
        nw->EditField1->setPlainText(QStringLiteral("typed before the change of library"));
        f.notifier.messages.clear();
        {
            const FailingWrites::Scope full(1, SQLITE_FULL, true);
            // The chooser hands back this path when the open dialog is shown.
            f.chooser.answers << other;
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        }
        QCOMPARE(f.notifier.messages, QStringList{QStringLiteral("The disk is full: the note was not stored.")});
        // The failed note write keeps the current library open and leaves the window with its
        // text.
        QCOMPARE(gv::theDatabase->databaseFile(), inUse);
        QVERIFY(nw && nw->isVisible());
        QCOMPARE(nw->EditField1->toPlainText(), QStringLiteral("typed before the change of library"));

        f.chooser.answers << other;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        QCOMPARE(f.notifier.messages.size(), 1);
        // On the retry the switch happens. The first library is then reopened to check that the
        // note went into it.
        QCOMPARE(gv::theDatabase->databaseFile(), other);
        gv::theDatabase.reset();
        gv::createDatabase(inUse);
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("typed before the change of library"));
    }

    // A note closed while a change is being stored (an import lets events
    // in) is not stored or undone with that change: it waits for its end.
    void noteWaitsForAChangeBeingStored()
    {
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("typed during an import"));
        {
            // While this WriteAction is open, the library has a change in progress. Closing the
            // notes window during it leaves the window open instead of storing the note inside
            // that change.
            WriteAction running(*gv::theDatabase);
            QVERIFY(insertCache(undetailedCache(QStringLiteral("GC3RUN"))));
            NotesWin::existing()->close();
            QVERIFY(NotesWin::existing() && NotesWin::existing()->isVisible());
            QVERIFY(gv::theDatabase->rollback());  // that change fails
        }
        // Once the failed change has ended, the window closes by itself and stores the note. The
        // rolled-back GC3RUN row stays absent, and no message is shown.
        QTRY_VERIFY(!NotesWin::existing());
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("typed during an import"));
        QCOMPARE(listed->notes, QStringLiteral("typed during an import"));
        QVERIFY(!storedCache(QStringLiteral("GC3RUN")));
        QVERIFY(f.notifier.messages.isEmpty());
    }

    void openLibraryStoresTheOpenNoteInItsOwnLibrary()
    {
        // Making the other library closes this one: open it again after.
        const QString first = gv::theDatabase->databaseFile();
        const QString second = f.pathInHome(QStringLiteral("second.rsd"));
        gv::createDatabase(second);
        gv::createDatabase(first);
        const GeocacheRef listed = selectStoredCache(undetailedCache());
        w->showNotesWindow(listed);
        NotesWin::existing()->EditField1->setPlainText(QStringLiteral("typed before the switch"));

        f.chooser.answers << second;
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileOpenDatabase")));
        // The switch stores the note in the first library, and the notes window closes together
        // with it.
        QCOMPARE(gv::theDatabase->databaseFile(), second);
        QVERIFY(!NotesWin::existing());  // gone with its library

        gv::theDatabase.reset();
        gv::createDatabase(first);
        QCOMPARE(storedNote(QStringLiteral("GC1F00D")), QStringLiteral("typed before the switch"));
    }
};

TV_TEST(LogNotesWindowsTest)
#include "tst_lognoteswindows.moc"
