/*
 * Integration tests that open the real main window over a freshly created library holding the
 * fixture caches, then drive its list through the model, the widgets, the timers and simulated
 * keys and mouse clicks. openWindow builds the library, sets the current location, creates the
 * window with opening deferred and then opens it, so each test starts from six caches sorted by
 * name. init and cleanup run the shell fixture around each test function; the fixture also
 * collects messages shown to the user and addresses passed to the browser opener. Writes are
 * checked through the window's caches, by reading the library back, and by SQLite's change counter
 * to count commits.
 */
#include "app/Pictures.h"
#include "app/ShellFixture.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "common/ZoneScope.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/ServiceHosts.h"
#include "records/WallClock.h"
#include "storage/CacheRows.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

namespace gv = Global_variables;

namespace {

// Default current location for openWindow; the list's distances and direction filters are measured
// from here.
const QString kHome = QString::fromUtf8("N 47° 30  W 122° 0");

// SQLite's file change counter: one more for every committed write.
quint32 fileChangeCounter(const QString& path)
{
    QFile file(path);
    // An unreadable file reports 0, so a test comparing counts fails instead of crashing.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The counter sits in header bytes 24 to 27, so a file shorter than 28 bytes also reports 0.
    const QByteArray header = file.read(28);
    if (header.size() < 28)
        return 0;
    // The four bytes form a big-endian number: bytes 00 00 01 02 give 258.
    return (quint32(quint8(header[24])) << 24) | (quint32(quint8(header[25])) << 16)
        | (quint32(quint8(header[26])) << 8) | quint32(quint8(header[27]));
}

}  // namespace

// The main list in a real main window over a real library: filling,
// searching and filtering, selection, the found box, sorting and painting.
class MainListTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // Path of the library the current test created, kept so tests can open a second connection to
    // it or read its header.
    QString libraryPath;

    // Creates the library at a fixed name in the fixture's home, inserts every fixture cache and
    // sets the location before the window exists. The window is built with opening deferred and
    // then opened explicitly, so its first load sees this library and location.
    MainWindow* openWindow(const QString& location = kHome)
    {
        libraryPath = f.pathInHome(QStringLiteral("lib.rsd"));
        gv::createDatabase(libraryPath);
        for (const FixtureCache& fc : kFixtureCaches)
            gv::theDatabase->insertRecord(QStringLiteral("geocaches"), makeFixtureCache(fc)->write());
        gv::currentLocation = location;
        MainWindow::setOpeningDeferred(true);
        MainWindow* w = MainWindow::instance();
        MainWindow::setOpeningDeferred(false);
        w->openWindow();
        return w;
    }

    // Returns the first row whose code cell matches, or -1 when no row shows the code.
    static int rowOf(MainWindow* w, const QString& code)
    {
        for (int row = 0; row < w->listModel()->rows(); ++row)
            if (w->listModel()->cell(row, CacheListModel::CodeColumn) == code)
                return row;
        return -1;
    }

    // Collects codes top to bottom. A row whose index no longer leads to a cache with the same
    // code gets a marker appended, so list comparisons fail visibly.
    static QStringList codesInRowOrder(MainWindow* w)
    {
        QStringList codes;
        for (int row = 0; row < w->listModel()->rows(); ++row) {
            codes << w->listModel()->cell(row, CacheListModel::CodeColumn);
            // Every row still finds its own cache through its index cell.
            const GeocacheRef c = w->cacheAtRow(row);
            if (!c || c->gccode != codes.last())
                codes.last() += QStringLiteral("(wrong index)");
        }
        return codes;
    }

    // Clears first, so the selection afterwards is exactly the given codes.
    static void selectCodes(MainWindow* w, const QStringList& codes)
    {
        w->Listbox1->clearSelection();
        for (const QString& code : codes)
            w->setRowSelected(rowOf(w, code), true);
    }

private slots:
    // QtTest calls init before and cleanup after each test function, so every test gets a fresh
    // fixture.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void fillsOneRowPerCache()
    {
        MainWindow* w = openWindow();
        CacheListModel* m = w->listModel();
        // All six fixture caches are read, and the status line counts them.
        QCOMPARE(w->geocaches.size(), 6);
        QCOMPARE(w->StaticText10->text(), QStringLiteral("6 Caches"));
        // Sorted by name as the window opens.
        QCOMPARE(codesInRowOrder(w), QStringList({"GC1", "GC2", "GC4", "GC5", "GC3", "GC6"}));
        const int r1 = rowOf(w, QStringLiteral("GC1"));
        QCOMPARE(m->cell(r1, CacheListModel::NameColumn), QStringLiteral("Alpha Rock"));
        QCOMPARE(m->cell(r1, CacheListModel::DistanceColumn), QStringLiteral("0.7 mi"));
        QCOMPARE(m->cell(r1, CacheListModel::SizeColumn), QStringLiteral("Small"));
        QCOMPARE(m->cell(r1, CacheListModel::DifficultyColumn), QStringLiteral("1.5"));
        QCOMPARE(m->cell(r1, CacheListModel::TerrainColumn), QStringLiteral("2"));
        QVERIFY(!m->checked(r1));
        // cacheKey compares pixmap identity, so the row must carry the very same shared picture,
        // not an equal copy.
        QCOMPARE(m->rowPicture(r1).cacheKey(), Pictures::regularcache_sm().cacheKey());
        const int r4 = rowOf(w, QStringLiteral("GC4"));
        QVERIFY(m->checked(r4));
        // GC4 is found, so its box is ticked and it shows the found picture; its size code falls
        // outside the named ones and shows "x".
        QCOMPARE(m->cell(r4, CacheListModel::SizeColumn), QStringLiteral("x"));
        QCOMPARE(m->rowPicture(r4).cacheKey(), Pictures::cachefound_sm().cacheKey());
        const int r2 = rowOf(w, QStringLiteral("GC2"));
        QCOMPARE(m->rowPicture(r2).cacheKey(), Pictures::multicache_sm().cacheKey());  // found multi
        QCOMPARE(m->cell(rowOf(w, QStringLiteral("GC5")), CacheListModel::SizeColumn), QStringLiteral("Other"));
        // Distance cells are centred horizontally.
        QCOMPARE(m->cellAlignment(r1, CacheListModel::DistanceColumn) & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    // A refresh that cannot read the library says so in words, once.
    void failedRefreshIsToldInWords()
    {
        MainWindow* w = openWindow();
        {
            // A second connection renames the table under the open window, so its next query
            // fails.
            Database other(libraryPath);
            QVERIFY(other.connect());
            QVERIFY(other.execute(QStringLiteral("ALTER TABLE geocaches RENAME TO moved")));
            other.close();
        }
        // Return runs the search at once, which makes the failing refresh happen here.
        QTest::keyClicks(w->SearchField, QStringLiteral("rock"));
        QTest::keyClick(w->SearchField, Qt::Key_Return);
        QCOMPARE(f.notifier.messages.size(), 1);
        const QString told = f.notifier.messages.first();
        // The message opens with a plain sentence and carries no raw "Error " text from the
        // database.
        QVERIFY2(told.startsWith(QStringLiteral("The caches could not be read from the library.\n")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("Error ")), qPrintable(told));
        // A second failing refresh must not add another message.
        QTest::keyClick(w->SearchField, Qt::Key_Return);
        QCOMPARE(f.notifier.messages.size(), 1);
    }

    void searchFieldAndFiltersRunTheQuery()
    {
        MainWindow* w = openWindow();
        // Typing arms the single-shot search timer; the list keeps its six rows until the timer
        // fires, which QTRY_COMPARE waits for.
        w->SearchField->setText(QStringLiteral("rock"));
        QCOMPARE(w->SearchTimer->mode(), WindowTimer::ModeSingle);
        QCOMPARE(w->listModel()->rows(), 6);  // not before the pause
        QTRY_COMPARE(w->listModel()->rows(), 2);

        // Return runs it at once.
        w->SearchField->setText(QStringLiteral("O'Hare"));
        // Text with an apostrophe still matches GC3, and the field keeps exactly what was typed.
        QTest::keyClick(w->SearchField, Qt::Key_Return);
        QCOMPARE(codesInRowOrder(w), QStringList({"GC3"}));
        QCOMPARE(w->SearchField->text(), QStringLiteral("O'Hare"));
        // Stopping the timer keeps the earlier edit from re-running the search later in the test.
        w->SearchTimer->stop();

        w->SearchField->setText(QString());
        // Calling the timer handler directly reruns the search with the field empty, bringing back
        // all rows.
        w->SearchTimer_Action();
        // Index 2 of the found popup keeps only found caches, GC2 and GC4, and is copied to the
        // global search type.
        w->foundPopup->setCurrentIndex(2);
        QCOMPARE(gv::searchType, 2);
        QCOMPARE(codesInRowOrder(w), QStringList({"GC2", "GC4"}));
        w->foundPopup->setCurrentIndex(0);
        w->distancePopup->setCurrentIndex(4);  // 10 miles
        QCOMPARE(gv::searchWithin, 4);
        // Within 10 miles, GC1, GC2 and GC5 remain; the east filter below then drops GC2.
        QCOMPARE(codesInRowOrder(w), QStringList({"GC1", "GC2", "GC5"}));
        w->directionPopup->setCurrentIndex(3);  // E
        QCOMPARE(gv::searchDirection, 3);
        QCOMPARE(codesInRowOrder(w), QStringList({"GC1", "GC5"}));
        QCOMPARE(w->StaticText10->text(), QStringLiteral("2 Caches"));
        w->directionPopup->setCurrentIndex(0);

        // A change of unit keeps the chosen position: 10 miles becomes 10 km.
        gv::measurementSystem = 2;
        // The popup is rebuilt for kilometres at the same index, so the radius shrinks and GC2
        // drops out while GC1's 0.7 mi shows as 1.1 km.
        w->updateDistancePopup();
        QCOMPARE(w->distancePopup->currentIndex(), 4);
        QCOMPARE(w->distancePopup->currentText(), QStringLiteral("10 km"));
        QCOMPARE(gv::searchWithin, 4);
        QCOMPARE(codesInRowOrder(w), QStringList({"GC1", "GC5"}));
        QCOMPARE(w->listModel()->cell(0, CacheListModel::DistanceColumn), QStringLiteral("1.1 km"));
        QVERIFY(f.notifier.messages.isEmpty());
    }

    void nothingRunsBeforeTheWindowIsLoaded()
    {
        gv::createDatabase(f.pathInHome(QStringLiteral("lib.rsd")));
        gv::theDatabase->insertRecord(QStringLiteral("geocaches"), makeFixtureCache(kFixtureCaches[0])->write());
        // A stored search type set before the window loads.
        gv::searchType = 2;
        MainWindow::setOpeningDeferred(true);
        MainWindow* w = MainWindow::instance();
        MainWindow::setOpeningDeferred(false);
        // Before openWindow, a popup change does not overwrite the stored type, and updateList
        // fills nothing.
        w->foundPopup->setCurrentIndex(1);
        w->updateList();
        QCOMPARE(gv::searchType, 2);
        QCOMPARE(w->listModel()->rows(), 0);
        // On opening, the popup takes the stored type 2 (found only), and GC1, the only cache, is
        // not found, so no rows appear.
        w->openWindow();
        QCOMPARE(w->foundPopup->currentIndex(), 2);
        QCOMPARE(w->listModel()->rows(), 0);  // GC1 is not found
    }

    void selectionEnablesTheButtonsAndCounts()
    {
        MainWindow* w = openWindow();
        MainToolbar* t = w->myMainToolbar;
        // The five toolbar actions that need a selected cache start disabled.
        const QList<QAction*> five = {t->deletebtn, t->LocationBtn, t->webbtn, t->logbtn, t->notesbtn};
        for (QAction* b : five)
            QVERIFY(!b->isEnabled());

        // GC1 has no logs and no travel bug, so the log action stays off and the bug view stays
        // hidden.
        selectCodes(w, {QStringLiteral("GC1")});  // no logs, no travel bug
        QCOMPARE(w->StaticText10->text(), QStringLiteral("6 Caches, 1 Selected"));
        QVERIFY(t->deletebtn->isEnabled() && t->LocationBtn->isEnabled() && t->webbtn->isEnabled()
                && t->notesbtn->isEnabled());
        QVERIFY(!t->logbtn->isEnabled());
        QVERIFY(!w->travelBugView->isVisible());
        QCOMPARE(w->cacheToShow->gccode, QStringLiteral("GC1"));
        // Selecting a row puts Timer1 into multiple mode.
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeMultiple);

        // With several rows selected, the details come from the first selected row, GC2.
        selectCodes(w, {QStringLiteral("GC2"), QStringLiteral("GC3"), QStringLiteral("GC5")});
        QCOMPARE(w->StaticText10->text(), QStringLiteral("6 Caches, 3 Selected"));
        // The current row is the first selected one: GC2, with a log and a bug.
        QCOMPARE(w->cacheToShow->gccode, QStringLiteral("GC2"));
        QVERIFY(t->logbtn->isEnabled());
        QVERIFY(w->travelBugView->isVisibleTo(w));

        // With Timer1 switched off beforehand, clearing the selection must not turn it back on.
        w->Timer1->setMode(WindowTimer::ModeOff);
        w->Listbox1->clearSelection();
        QCOMPARE(w->StaticText10->text(), QStringLiteral("6 Caches"));
        for (QAction* b : five)
            QVERIFY(!b->isEnabled());
        // The details panel keeps the last cache.
        QCOMPARE(w->cacheToShow->gccode, QStringLiteral("GC2"));
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QVERIFY(w->travelBugView->isVisibleTo(w));
    }

    // A refill (search, filter, Add, a list chosen) drops the selection: the
    // buttons that act on the selected cache must follow.
    void refillingTheListDisablesTheButtons()
    {
        MainWindow* w = openWindow();
        MainToolbar* t = w->myMainToolbar;
        selectCodes(w, {QStringLiteral("GC2")});
        QVERIFY(t->deletebtn->isEnabled() && t->logbtn->isEnabled());
        QCOMPARE(w->StaticText10->text(), QStringLiteral("6 Caches, 1 Selected"));

        w->SearchField->setText(QStringLiteral("Rock"));
        // The refill drops the selection, and the buttons and status text must follow it.
        w->updateList();
        QVERIFY(w->selectedRows().isEmpty());
        for (QAction* b : {t->deletebtn, t->LocationBtn, t->webbtn, t->logbtn, t->notesbtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QCOMPARE(w->StaticText10->text(), QStringLiteral("2 Caches"));
    }

    void tickingOneOfSeveralSelectedRowsSetsThemAllWithOneCommit()
    {
        MainWindow* w = openWindow();
        CacheListModel* m = w->listModel();
        selectCodes(w, {QStringLiteral("GC1"), QStringLiteral("GC3"), QStringLiteral("GC5")});
        // Clearing the details cache first shows that the tick, not the earlier selection, sets
        // it.
        w->cacheToShow.reset();
        const quint32 before = fileChangeCounter(libraryPath);

        const int clicked = rowOf(w, QStringLiteral("GC3"));
        // Ticking one of three selected rows sets all three, in a single commit with no
        // transaction left open.
        QVERIFY(m->setData(m->index(clicked, CacheListModel::FoundColumn), Qt::Checked, Qt::CheckStateRole));

        QCOMPARE(fileChangeCounter(libraryPath), before + 1);
        QVERIFY(!gv::theDatabase->inTransaction());
        for (const QString& code : {QStringLiteral("GC1"), QStringLiteral("GC3"), QStringLiteral("GC5")}) {
            const int row = rowOf(w, code);
            QVERIFY2(m->checked(row), qPrintable(code));
            QVERIFY(w->cacheAtRow(row)->getFound());
            QVERIFY(w->cacheAtRow(row)->foundDate.isValid());
            const RecordSet stored = findCache(code);
            QVERIFY2(stored.asBool(QStringLiteral("found")), qPrintable(code));
        }
        // GC6 was not selected.
        QVERIFY(!findCache(QStringLiteral("GC6")).asBool(QStringLiteral("found")));
        // The selected row with the highest index goes to the details panel.
        QCOMPARE(w->cacheToShow, w->cacheAtRow(rowOf(w, QStringLiteral("GC3"))));
        // Only a traditional cache's picture follows the found state.
        QCOMPARE(m->rowPicture(rowOf(w, QStringLiteral("GC1"))).cacheKey(), Pictures::cachefound_sm().cacheKey());
        // GC3, a mystery cache, keeps the unknown picture, and GC5 keeps the regular one even
        // though it is now found.
        QCOMPARE(m->rowPicture(rowOf(w, QStringLiteral("GC3"))).cacheKey(), Pictures::unknowncache_sm().cacheKey());
        QCOMPARE(m->rowPicture(rowOf(w, QStringLiteral("GC5"))).cacheKey(), Pictures::regularcache_sm().cacheKey());
    }

    void untickingAnUnselectedRowChangesThatCacheOnly()
    {
        MainWindow* w = openWindow();
        CacheListModel* m = w->listModel();
        selectCodes(w, {QStringLiteral("GC1")});
        w->cacheToShow.reset();
        // Timer1 is switched off so the check below shows the untick did not start it.
        w->Timer1->setMode(WindowTimer::ModeOff);
        const quint32 before = fileChangeCounter(libraryPath);
        const int r4 = rowOf(w, QStringLiteral("GC4"));
        // GC4 is not selected, so only GC4 changes: one commit, found state and date cleared, and
        // GC1 left unticked.
        QVERIFY(m->setData(m->index(r4, CacheListModel::FoundColumn), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(fileChangeCounter(libraryPath), before + 1);
        QVERIFY(!w->cacheAtRow(r4)->getFound());
        QVERIFY(!w->cacheAtRow(r4)->foundDate.isValid());
        QVERIFY(!findCache(QStringLiteral("GC4")).asBool(QStringLiteral("found")));
        QVERIFY(!m->checked(rowOf(w, QStringLiteral("GC1"))));
        // Unticking an unselected row does not fill the details panel.
        QVERIFY(!w->cacheToShow);
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QCOMPARE(m->rowPicture(r4).cacheKey(), Pictures::regularcache_sm().cacheKey());
    }

    void theFoundBoxKeepsWhatACachePageStored_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("unselected row") << false;
        QTest::newRow("selected row") << true;
    }
    void theFoundBoxKeepsWhatACachePageStored()
    {
        QFETCH(bool, selected);
        MainWindow* w = openWindow();
        CacheListModel* m = w->listModel();
        // Run once with GC1 unselected and once with GC1 among the selected rows.
        selectCodes(w, selected ? QStringList{QStringLiteral("GC1"), QStringLiteral("GC3")} : QStringList{});
        // A cache page arrives through another copy of GC1 and is stored
        // while the list still shows the copy it read before.
        const GeocacheRef other = CacheRows::readAll(findCache(QStringLiteral("GC1"))).value(0);
        QVERIFY(other);
        other->name = QStringLiteral("Alpha Rock Revisited");
        other->difficulty = 4.5;
        other->terrain = 3.5;
        other->size = 4;
        QVERIFY(updateCache(other));

        // The list still holds the earlier copy; the tick must store only found state and date and
        // leave the newer name, ratings and size alone.
        QVERIFY(m->setData(m->index(rowOf(w, QStringLiteral("GC1")), CacheListModel::FoundColumn), Qt::Checked,
                           Qt::CheckStateRole));
        const RecordSet stored = findCache(QStringLiteral("GC1"));
        QVERIFY(stored.asBool(QStringLiteral("found")));
        QVERIFY(stored.asDate(QStringLiteral("foundDate")).isValid());
        QCOMPARE(stored.asText(QStringLiteral("name")), QStringLiteral("Alpha Rock Revisited"));
        QCOMPARE(stored.asDouble(QStringLiteral("difficulty")), 4.5);
        QCOMPARE(stored.asDouble(QStringLiteral("terrain")), 3.5);
        QCOMPARE(stored.asInt(QStringLiteral("size")), 4);
        QVERIFY(!gv::theDatabase->inTransaction());
    }

    void theFoundBoxWritesTheRowItWasReadFrom()
    {
        // GC codes are not unique: a second row of GC1, listed after the first.
        libraryPath = f.pathInHome(QStringLiteral("lib.rsd"));
        gv::createDatabase(libraryPath);
        for (const QString& name : {QStringLiteral("First of two"), QStringLiteral("Second of two")}) {
            const GeocacheRef c = makeFixtureCache(kFixtureCaches[0]);
            c->name = name;
            QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), c->write()));
        }
        MainWindow::setOpeningDeferred(true);
        MainWindow* w = MainWindow::instance();
        MainWindow::setOpeningDeferred(false);
        w->openWindow();
        CacheListModel* m = w->listModel();
        int second = -1;
        // The row is found by name, since a code lookup would hit whichever copy comes first.
        for (int row = 0; row < m->rows(); ++row)
            if (m->cell(row, CacheListModel::NameColumn) == QStringLiteral("Second of two"))
                second = row;
        QVERIFY(second >= 0);
        QVERIFY(m->setData(m->index(second, CacheListModel::FoundColumn), Qt::Checked, Qt::CheckStateRole));
        // Ordering by rowid gives insertion order; column 1 is found, so only the second row may
        // be ticked.
        const RecordSet rs = gv::theDatabase->select(QStringLiteral("SELECT name, found FROM geocaches ORDER BY rowid"));
        QCOMPARE(rs.rowCount(), 2);
        QVERIFY(!rs.asBool(0, 1));
        QVERIFY(rs.asBool(1, 1));
    }

    // A box ticked with the mouse stores the local wall clock as the found
    // date, whatever the machine's zone.
    void aTickedBoxStoresTheWallClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("west of Greenwich, with summer time") << QByteArray("America/Los_Angeles");
        QTest::newRow("east, a quarter-hour zone") << QByteArray("Asia/Kathmandu");
    }
    void aTickedBoxStoresTheWallClock()
    {
        QFETCH(QByteArray, zone);
        // Runs the window under the zone named by the data row.
        ZoneScope scope(zone);
        MainWindow* w = openWindow();
        // The window must be exposed for visualRect and the mouse click to reach the box.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QModelIndex box = w->listModel()->index(rowOf(w, QStringLiteral("GC1")), CacheListModel::FoundColumn);
        QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        const QDateTime before = WallClock::now();
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, w->Listbox1->visualRect(box).center());
        // QTRY_COMPARE waits in case the click is handled after the event loop turns.
        QTRY_COMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        const QDateTime after = WallClock::now();

        // What the library file holds, read by a connection of its own.
        Database file(libraryPath);
        QVERIFY(file.connect());
        const RecordSet rs = file.select(QStringLiteral("SELECT found, foundDate FROM geocaches WHERE gccode = 'GC1'"));
        QCOMPARE(rs.rowCount(), 1);
        QVERIFY(rs.asBool(QStringLiteral("found")));
        const QString text = rs.asText(QStringLiteral("foundDate"));
        // The stored text is read as "yyyy-MM-dd HH:mm:ss": the first ten characters are the date
        // and the time starts at index 11, e.g. "2008-05-09 12:00:00".
        const QDateTime stored = WallClock::at(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                                               QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
        // A five-second margin around the clicks allows for slow runs, while any zone offset, even
        // a quarter hour, falls outside it.
        QVERIFY2(stored.isValid() && stored >= before.addSecs(-5) && stored <= after.addSecs(5),
                 qPrintable(text + QStringLiteral(" stored, the wall clock ") + before.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        file.close();
    }

    void sortsEachColumnInItsOrder()
    {
        // Found 9 May and 2 May; created 5 March, 1 March, 1 February, none.
        gv::createDatabase(f.pathInHome(QStringLiteral("lib.rsd")));
        // A nearer location puts GC1 at 365 ft, so the distance column mixes feet and miles.
        MainWindow* w = openWindow(QString::fromUtf8("N 47° 30.54  W 122° 0"));
        auto date = [](int month, int day) {
            // Dates are set at noon UTC in 2008.
            return Database::dateValue(QDateTime(QDate(2008, month, day), QTime(12, 0), Qt::UTC));
        };
        Database& db = *gv::theDatabase;
        const QString set = QStringLiteral("UPDATE geocaches SET created = ?, founddate = ? WHERE gccode = ?");
        // Each update sets the created date, then the found date, for one code; a null leaves that
        // field empty.
        QVERIFY(db.execute(set, {date(1, 1), date(5, 2), QStringLiteral("GC2")}));
        QVERIFY(db.execute(set, {date(1, 1), date(5, 9), QStringLiteral("GC4")}));
        QVERIFY(db.execute(set, {date(3, 1), QVariant(), QStringLiteral("GC1")}));
        QVERIFY(db.execute(set, {date(3, 5), QVariant(), QStringLiteral("GC3")}));
        QVERIFY(db.execute(set, {QVariant(), QVariant(), QStringLiteral("GC5")}));
        QVERIFY(db.execute(set, {date(2, 1), QVariant(), QStringLiteral("GC6")}));
        // The refill makes the list read the new dates.
        w->updateList();
        // One cache has read its details (selecting it does), the others not.
        selectCodes(w, {QStringLiteral("GC1")});
        QVERIFY(!w->cacheAtRow(rowOf(w, QStringLiteral("GC1")))->detailsPending());
        w->Listbox1->clearSelection();

        auto sorted = [&](int column, Qt::SortOrder order) {
            w->Listbox1->sortByColumn(column, order);
            return codesInRowOrder(w);
        };
        // Ascending puts unfound caches first, newest created first and the undated one last, then
        // found caches newest found first; descending is the exact reverse.
        QCOMPARE(sorted(CacheListModel::FoundColumn, Qt::AscendingOrder),
                 QStringList({"GC3", "GC1", "GC6", "GC5", "GC4", "GC2"}));
        QCOMPARE(sorted(CacheListModel::FoundColumn, Qt::DescendingOrder),
                 QStringList({"GC2", "GC4", "GC5", "GC6", "GC1", "GC3"}));
        // Feet before miles, then by number: 365 ft, 4.7, 8.3, 12.6, 16.6, ~7800 mi.
        QCOMPARE(w->listModel()->cell(rowOf(w, QStringLiteral("GC1")), CacheListModel::DistanceColumn),
                 QStringLiteral("365 ft"));
        QCOMPARE(sorted(CacheListModel::DistanceColumn, Qt::AscendingOrder),
                 QStringList({"GC1", "GC5", "GC2", "GC6", "GC3", "GC4"}));
        // Size sorts by the stored code, not by the word shown.
        QCOMPARE(sorted(CacheListModel::SizeColumn, Qt::AscendingOrder),
                 QStringList({"GC3", "GC1", "GC2", "GC6", "GC5", "GC4"}));
        QCOMPARE(sorted(CacheListModel::DifficultyColumn, Qt::AscendingOrder),
                 QStringList({"GC4", "GC1", "GC2", "GC6", "GC5", "GC3"}));
        QCOMPARE(sorted(CacheListModel::NameColumn, Qt::AscendingOrder),
                 QStringList({"GC1", "GC2", "GC4", "GC5", "GC3", "GC6"}));
        // Equal terrains (GC2, GC4) keep their previous order.
        QCOMPARE(sorted(CacheListModel::TerrainColumn, Qt::AscendingOrder),
                 QStringList({"GC2", "GC4", "GC1", "GC5", "GC6", "GC3"}));
        QCOMPARE(sorted(CacheListModel::TerrainColumn, Qt::DescendingOrder),
                 QStringList({"GC3", "GC6", "GC5", "GC1", "GC2", "GC4"}));

        // The pairwise handler answers as the orders above.
        int result = 0;
        const int r1 = rowOf(w, QStringLiteral("GC1"));
        const int r5 = rowOf(w, QStringLiteral("GC5"));
        // The handler returns true with -1 when the first row sorts before the second and 1 when
        // after; equal terrains give false, leaving their order untouched.
        QVERIFY(w->Listbox1_CompareRows(r1, r5, CacheListModel::DistanceColumn, result));
        QCOMPARE(result, -1);
        QVERIFY(w->Listbox1_CompareRows(r5, r1, CacheListModel::SizeColumn, result));
        QCOMPARE(result, 1);
        QVERIFY(!w->Listbox1_CompareRows(rowOf(w, QStringLiteral("GC2")), rowOf(w, QStringLiteral("GC4")),
                                         CacheListModel::TerrainColumn, result));

        // A refill keeps the sort column.
        w->updateList();
        QCOMPARE(codesInRowOrder(w), QStringList({"GC3", "GC6", "GC5", "GC1", "GC2", "GC4"}));
    }

    void selectionIsRestoredByPosition()
    {
        MainWindow* w = openWindow();
        // Rows 2 and 5 are selected by position.
        w->setRowSelected(2, true);
        w->setRowSelected(5, true);
        w->saveSelection();
        // The saved selection has one entry per row, six here.
        QCOMPARE(w->lastSelection.size(), 6);
        w->updateList();
        QVERIFY(w->selectedRows().isEmpty());
        // A row selected after the refill is replaced by the restored positions, and restoring
        // empties the saved list.
        w->setRowSelected(0, true);
        w->restoreSelection();
        QCOMPARE(w->selectedRows(), QList<int>({2, 5}));
        QVERIFY(w->lastSelection.isEmpty());
    }

    void doubleClickOpensTheCachePage()
    {
        MainWindow* w = openWindow();
        selectCodes(w, {QStringLiteral("GC1")});
        // GC1 opens its cache-details address, and GC6 opens the address stored with it.
        w->Listbox1_DoubleClick();
        selectCodes(w, {QStringLiteral("GC6")});
        w->Listbox1_DoubleClick();
        w->Listbox1->clearSelection();
        // With nothing selected, the handler opens nothing and the count stays at two.
        w->Listbox1_DoubleClick();  // nothing selected: nothing opens
        QCOMPARE(f.opener.opened.size(), 2);
        QCOMPARE(f.opener.opened[0].toString(), ServiceHosts::cacheDetailsAddress(QStringLiteral("GC1")));
        QCOMPARE(f.opener.opened[1].toString(), QStringLiteral("http://example.org/gc6"));
        QVERIFY(f.notifier.messages.isEmpty());

        // With no browser set up nothing opens, and the user is told so.
        f.opener.succeeds = false;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        selectCodes(w, {QStringLiteral("GC6")});
        // The click targets the current row's name cell, so the double click reaches the view as a
        // real mouse event.
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(w->listIndex(), CacheListModel::NameColumn));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->Listbox1->viewport(), Qt::LeftButton, {}, cell.center());
        // The opener is still asked, making three calls, and the failure becomes one message
        // naming the address.
        QCOMPARE(f.opener.opened.size(), 3);
        QCOMPARE(f.notifier.messages, QStringList("Unable to open http://example.org/gc6 in a web browser."));
    }

    void focusIsFollowed()
    {
        MainWindow* w = openWindow();
        QVERIFY(!w->listboxHasFocus);
        w->Listbox1_GotFocus();
        QVERIFY(w->listboxHasFocus);
        w->Listbox1_LostFocus();
        QVERIFY(!w->listboxHasFocus);
    }

    // Names and codes sort as their case-folded texts, ties in the previous
    // order, whether a row shows the library's bytes, a cache made from its
    // row and renamed since, a text set on the cell, or a cache that came in
    // memory.
    void sortsNamesAndCodesAsTheirFoldedTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::newRow("name ascending") << int(CacheListModel::NameColumn) << int(Qt::AscendingOrder);
        QTest::newRow("name descending") << int(CacheListModel::NameColumn) << int(Qt::DescendingOrder);
        QTest::newRow("code ascending") << int(CacheListModel::CodeColumn) << int(Qt::AscendingOrder);
        QTest::newRow("code descending") << int(CacheListModel::CodeColumn) << int(Qt::DescendingOrder);
    }
    void sortsNamesAndCodesAsTheirFoldedTexts()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        MainWindow* w = openWindow();
        // Names mix case variants, a precomposed and a combining accent, ß against ss, final
        // sigma, a long shared prefix ending in ÿ and Ÿ, characters that take two UTF-16 units,
        // and an empty name.
        const QStringList names = {
            "Valley Creek Hill #10", "valley creek hill #2", "VALLEY CREEK HILL #1", "", "a_b", "A`b",
            QString::fromUtf8("\u00E9t\u00E9"), QString::fromUtf8("E\u0301TE"), "ETE", QString::fromUtf8("\u00C4pfel"),
            "apfel", QString::fromUtf8("Stra\u00DFe"), "strasse", QString::fromUtf8("\u03A3\u03C2"),
            QString::fromUtf8("aaaaaaaaaaaaaaa\u00FFb"), QString::fromUtf8("AAAAAAAAAAAAAAA\u0178a"),
            QString::fromUtf8("\U00010400x"), QString::fromUtf8("\U00010428w"), "Alpha Rock", "alpha rock"};
        for (int i = 0; i < names.size(); ++i) {
            // Codes that differ in case only, some past ASCII.
            const QString code = (i % 3 == 0 ? QStringLiteral("gcx") : QStringLiteral("GCX"))
                + (i % 4 == 0 ? QString::fromUtf8("\u00C9") : QString()) + QString::number(i % 7);
            auto c = std::make_shared<Geocache>(names[i], code, 2, 1.5, 2);
            c->latitude = 47.5;
            c->longitude = -122.0;
            QVERIFY(gv::theDatabase->insertRecord(QStringLiteral("geocaches"), c->write()));
        }
        w->updateList();
        CacheListModel* m = w->listModel();
        // A cache made from its row and renamed; a text set on a cell; a
        // cache that came in memory.
        const GeocacheRef made = w->cacheAtRow(rowOf(w, QStringLiteral("GC3")));
        made->name = QStringLiteral("aLPHA ROCK");
        made->gccode = QStringLiteral("gcx1");
        m->setCell(rowOf(w, QStringLiteral("GC5")), column, QStringLiteral("VALLEY creek hill #10"));
        auto added = std::make_shared<Geocache>(QStringLiteral("valley CREEK hill #1"), QStringLiteral("gcX2"), 2,
                                                1.5, 2);
        // The in-memory cache is appended with its index in geocaches, so the row can find it
        // again.
        w->geocaches << added;
        m->appendCache(added, w->geocaches.size() - 1, QPixmap(), false);

        // Twice, so that the second sort starts from the first one's order.
        for (int round = 0; round < 2; ++round) {
            QList<int> expected;
            QStringList before;
            for (int row = 0; row < m->rows(); ++row) {
                expected << row;
                before << m->cell(row, column);
            }
            // The expected order is a stable sort of the current cell texts, case-folded, applied
            // to the order the rows are in now.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = before[a].toCaseFolded().compare(before[b].toCaseFolded());
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
            QStringList want;
            for (int row : expected)
                want << before[row] + QLatin1Char('|') + m->cell(row, 7);
            w->Listbox1->sortByColumn(column, Qt::SortOrder(order));
            QStringList got;
            for (int row = 0; row < m->rows(); ++row)
                got << m->cell(row, column) + QLatin1Char('|') + m->cell(row, 7);
            QCOMPARE(got, want);
            // Sorting by the other column descending scrambles the rows, so the next round starts
            // from a different order.
            w->Listbox1->sortByColumn(column == CacheListModel::NameColumn ? CacheListModel::CodeColumn
                                                                          : CacheListModel::NameColumn,
                                      Qt::DescendingOrder);
        }
    }

    void anOrderThatMissesRowsIsNotFollowed()
    {
        // The rows move in place: an answer that names a row twice (or
        // none) would lose rows; the list sorts by its texts instead.
        CacheListModel m;
        for (const char* name : {"charlie", "Alpha", "bravo"})
            m.appendRow(QPixmap(), false, {QString::fromLatin1(name)});
        // The provider names row 2 twice and never row 1; following it would lose a row, so the
        // model must sort by its cell texts.
        m.setOrderProvider([](int, Qt::SortOrder) { return std::vector<int>({2, 2, 0}); });
        m.sort(CacheListModel::NameColumn, Qt::AscendingOrder);
        QStringList names;
        for (int row = 0; row < m.rows(); ++row)
            names << m.cell(row, CacheListModel::NameColumn);
        QCOMPARE(names, QStringList({"Alpha", "bravo", "charlie"}));
    }

    void paintsBarsStripesAndStars()
    {
        MainWindow* w = openWindow();
        // The window is made tall enough for the viewport to show more than ten 18-pixel rows.
        w->resize(1000, 700);
        w->Listbox1->sortByColumn(CacheListModel::NameColumn, Qt::AscendingOrder);
        // Rows by name: GC1 (1.5), GC2 (2), GC4 (1), GC5 (3), GC3 (5), GC6 (2.5).
        w->setRowSelected(3, true);
        QWidget* viewport = w->Listbox1->viewport();
        QTRY_VERIFY(viewport->height() > 10 * 18);
        // One image pixel per window pixel, whatever the screen's scale.
        QImage image(viewport->size(), QImage::Format_RGB32);
        viewport->render(&image);
        // When TV_SHOT is set, a screenshot of the whole window is saved to that path.
        if (qEnvironmentVariableIsSet("TV_SHOT"))
            w->grab().save(QString::fromLocal8Bit(qgetenv("TV_SHOT")));

        const QRect size4 = w->Listbox1->visualRect(w->listModel()->index(0, CacheListModel::SizeColumn));
        QCOMPARE(size4.height(), 18);
        const int x = size4.left() + 1;  // beside the centred size word
        const QRgb stripe = QColor(241, 245, 250).rgb();
        const QRgb bar = QColor(62, 128, 225).rgb();
        const QRgb white = QColor(Qt::white).rgb();
        // Even rows get the stripe colour and odd rows stay white, sampled at each row's middle, y
        // = row × 18 + 9.
        QCOMPARE(image.pixel(x, 0 * 18 + 9), stripe);
        QCOMPARE(image.pixel(x, 1 * 18 + 9), white);
        QCOMPARE(image.pixel(x, 2 * 18 + 9), stripe);
        // The selected row's bar covers pixels 1 to 15, and its last two pixel rows show the
        // odd-row white.
        QCOMPARE(image.pixel(x, 3 * 18 + 1), bar);
        QCOMPARE(image.pixel(x, 3 * 18 + 15), bar);
        QCOMPARE(image.pixel(x, 3 * 18 + 16), white);
        QCOMPARE(image.pixel(x, 3 * 18 + 17), white);
        QCOMPARE(image.pixel(x, 4 * 18 + 9), stripe);
        // Below the last row the stripes run on.
        QCOMPARE(image.pixel(x, 6 * 18 + 9), stripe);
        QCOMPARE(image.pixel(x, 7 * 18 + 9), white);
        QCOMPARE(image.pixel(x, 8 * 18 + 9), stripe);

        // The difficulty of row 5 (GC6, 2.5) is the stars2_5 picture alone,
        // centred on the white of an odd row, with no number over it.
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(5, CacheListModel::DifficultyColumn));
        const QImage stars = Pictures::stars2_5().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!stars.isNull());
        QImage expected(cell.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.drawImage(QPoint(int(cell.width() / 2.0 - stars.width() / 2.0),
                               int(cell.height() / 2.0 - stars.height() / 2.0)),
                        Pictures::stars2_5().toImage());
        }
        QCOMPARE(image.copy(cell), expected);
    }
};

TV_TEST(MainListTest)
#include "tst_mainlist.moc"
