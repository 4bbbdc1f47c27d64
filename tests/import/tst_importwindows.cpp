#include "app/MenuBar1.h"
#include "app/ShellFixture.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "import/DuplicateQuestion.h"
#include "import/ProgressWin.h"
#include "import/addWin.h"
#include "import/core/ImportGuard.h"
#include "import/dupWin.h"
#include "mainwindow/CacheListView.h"
#include "map/mapWin.h"
#include "platform/Contrast.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The duplicate question, answered by a function that can look at the
// windows while the import waits for it.
class InspectingQuestion : public DuplicateQuestion {
public:
    int ask() override
    {
        ++asked;
        return inspect ? inspect() : answer;
    }
    std::function<int()> inspect;
    int answer = 1;
    int asked = 0;
};

// Answers with the real duplicate window, shown while the import waits, by
// a key or a click that comes the way the window system brings them: to the
// window first.
class WindowSystemQuestion : public DuplicateQuestion {
public:
    int ask() override
    {
        dupWin* d = dupWin::instance();
        d->show();
        exposed = QTest::qWaitForWindowExposed(d);
        if (key)
            QTest::keyClick(d->windowHandle(), Qt::Key(key));
        else
            QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, d->PushButton2->geometry().center());
        hidden = !d->isVisible();
        const int answer = d->returnedValue;
        d->Close();
        return answer;
    }
    int key = 0;  // 0: a click on "Replace"
    bool exposed = false;
    bool hidden = false;
};

int rowCount(const QString& code = QString())
{
    auto& db = *Global_variables::theDatabase;
    const RecordSet rs = code.isNull()
                             ? db.select(QStringLiteral("SELECT COUNT(*) FROM geocaches"))
                             : db.select(QStringLiteral("SELECT COUNT(*) FROM geocaches WHERE gccode = ?"), {code});
    return int(rs.asInt(0, 0));
}

QStringList lastImport()
{
    const RecordSet rs = Global_variables::theDatabase->select(
        QStringLiteral("SELECT gccode FROM geocaches WHERE cachelist LIKE '%,0,%' ORDER BY rowid"));
    QStringList codes;
    for (int r = 0; r < rs.rowCount(); ++r)
        codes << rs.asText(r, 0);
    return codes;
}

GeocacheRef stored(const QString& code)
{
    const RecordSet rs = findCache(code);
    if (!rs.isValid() || rs.rowCount() == 0)
        return nullptr;
    auto c = std::make_shared<Geocache>();
    CacheHost* host = CacheHost::current();
    CacheHost::install(nullptr);
    c->read(rs);
    c->loadDetails();
    CacheHost::install(host);
    return c;
}

// Whether a window of the class is still on the screen.
template <typename W>
bool shown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<W*>(top) && top->isVisible())
            return true;
    return false;
}

bool sheetShown()
{
    return shown<ProgressWin>();
}

}  // namespace

// The import as the user meets it: the menu command and its file dialog,
// the progress sheet, the cancel key, the duplicate question, the Add
// dialog; and nothing else runs inside an import.
class ImportWindowsTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    InspectingQuestion question;

private slots:
    void init()
    {
        f.setUp();
        question = InspectingQuestion();
        DuplicateQuestion::install(&question);
        f.launch();
        QVERIFY(MainWindow::existing());
    }
    void cleanup()
    {
        DuplicateQuestion::install(nullptr);
        f.tearDown();
    }

    void importCommandChoosesByEnding()
    {
        MainWindow* w = MainWindow::existing();
        f.chooser.answers = {dataFile("pocketquery.gpx"), dataFile("caches.loc"),
                             dataFile("pocketquery.gpx") + QStringLiteral(".txt"), QString()};
        QVERIFY(w->_FileImport_Action());
        QVERIFY(!f.chooser.filters.isEmpty());
        QCOMPARE(f.chooser.filters.first(),
                 QStringLiteral("Supported Formats (*.gpx *.loc);;GPX (*.gpx);;Geocache LOC (*.loc)"));
        QCOMPARE(rowCount(), 4);
        QCOMPARE(lastImport().size(), 4);
        w->importCaches();
        QCOMPARE(rowCount(), 8);
        QCOMPARE(lastImport().size(), 4);  // the LOC file's caches
        w->importCaches();                  // another ending: nothing
        w->importCaches();                  // cancelled: nothing
        QCOMPARE(rowCount(), 8);
        QCOMPARE(question.asked, 0);
        QVERIFY(f.notifier.messages.isEmpty());
        QCOMPARE(w->duplicatesOption, -1);
        QVERIFY(!ProgressWin::existing());
    }

    // The sheet stands over the main window while the import runs, with
    // the progress text; the question comes once and its answer holds.
    void sheetAndQuestion()
    {
        MainWindow* w = MainWindow::existing();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QString seenText;
        bool seenModal = false;
        QString seenTitle;
        question.inspect = [&] {
            ProgressWin* sheet = ProgressWin::existing();
            if (sheet) {
                seenText = sheet->StaticText1->text();
                seenModal = sheet->isVisible() && sheet->windowModality() == Qt::ApplicationModal
                            && sheet->parentWidget() == w;
                seenTitle = sheet->windowTitle();
            }
            return 1;
        };
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPS data"), -1);
        QCOMPARE(question.asked, 1);
        QCOMPARE(f.notifier.beeps, 1);
        QCOMPARE(seenText, QStringLiteral("Importing GPS data"));
        QCOMPARE(seenTitle, QStringLiteral("Progress"));
        QVERIFY(seenModal);
        QCOMPARE(w->duplicatesOption, 1);
        QCOMPARE(rowCount(), 4);
        QVERIFY(!ProgressWin::existing());
        QVERIFY(!sheetShown());

        // After "Replace", Add of a stored code replaces without asking.
        addWin* add = addWin::instance();
        add->EditField1->setText(QStringLiteral("Typed"));
        add->LocationField->setText(QStringLiteral("N 47° 22.614  E 8° 32.502"));
        add->EditField2->setText(QStringLiteral(" gc1a2b3 "));
        add->PushButton2_Action();
        QCOMPARE(question.asked, 1);
        QCOMPARE(rowCount(QStringLiteral("GC1A2B3")), 1);
        QCOMPARE(stored(QStringLiteral("GC1A2B3"))->name, QStringLiteral("Typed"));
    }

    // The sheet's cancel line, as drawn during an import, reads plainly on
    // the sheet: its darkest pixel against the sheet's own grey.
    void cancelLineIsReadable()
    {
        MainWindow* w = MainWindow::existing();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QImage drawn;
        QColor back;
        question.inspect = [&] {
            if (ProgressWin* sheet = ProgressWin::existing()) {
                drawn = sheet->grab(sheet->cancelHint->geometry()).toImage();
                back = sheet->grab(QRect(0, 0, 4, 4)).toImage().pixelColor(1, 1);
            }
            return 0;
        };
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QVERIFY(!drawn.isNull());
        QColor darkest = back;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (Contrast::luminance(c) < Contrast::luminance(darkest))
                    darkest = c;
            }
        QVERIFY2(Contrast::ratio(darkest, back) >= Contrast::kBodyText,
                 qPrintable(darkest.name() + QStringLiteral(" on ") + back.name()));
    }

    void cancelKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toWindow");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+.") << int(Qt::Key_Period) << int(Qt::ControlModifier) << false;
        QTest::newRow("Escape to the window") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    }
    // A cancel key pressed while the import runs stops it after the
    // waypoint in hand; what was read is stored and is "Last Import".
    void cancelKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toWindow);
        MainWindow* w = MainWindow::existing();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A key for the window comes as the window system brings it: the
        // sheet blocks the main window, and only its shortcuts see the key.
        if (toWindow)
            QMetaObject::invokeMethod(
                qApp,
                [w, key, modifiers] {
                    QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                },
                Qt::QueuedConnection);
        else
            QCoreApplication::postEvent(w->Listbox1,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers)));
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(lastImport(), QStringList{QStringLiteral("GC1A2B3")});
        QVERIFY(!Global_variables::theDatabase->inTransaction());
        QVERIFY(w->isVisible());
    }

    void cancelKeyFromTheWindowSystem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toSheet");
        QTest::newRow("Escape, the sheet has the keyboard") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Escape, the main window has it") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+., the sheet has it") << int(Qt::Key_Period) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+., the main window has it") << int(Qt::Key_Period) << int(Qt::ControlModifier) << false;
    }
    // The cancel key as the window system brings it while the sheet is up:
    // to whichever window has the keyboard, the sheet or the main window
    // under it (a click there, or a window manager that keeps the focus).
    // The sheet says which keys cancel.
    void cancelKeyFromTheWindowSystem()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toSheet);
        MainWindow* w = MainWindow::existing();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QString hint;
        bool hintShown = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                ProgressWin* sheet = ProgressWin::existing();
                if (!sheet)
                    return;
                if (auto* label = sheet->findChild<QLabel*>(QStringLiteral("cancelHint"))) {
                    hint = label->text();
                    hintShown = label->isVisible() && sheet->rect().contains(label->geometry());
                }
                QWindow* target = toSheet ? sheet->windowHandle() : w->windowHandle();
                const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1B") : QStringLiteral(".");
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
            },
            Qt::QueuedConnection);
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(lastImport(), QStringList{QStringLiteral("GC1A2B3")});
        QVERIFY(!sheetShown());
        QCOMPARE(hint, QStringLiteral("Press Esc or Ctrl+. to cancel"));
        QVERIFY(hintShown);
    }

    // Nothing starts inside an import: no timer's work, no click or key on
    // the main window (a new list, a quit), no second import (from the
    // question, a timer or a document): those wait until it has ended.
    void nothingRunsInside()
    {
        MainWindow* w = MainWindow::existing();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const int lists = w->CacheListbox->topLevelItemCount();
        f.chooser.answers = {dataFile("gps_download.gpx")};
        bool timerRan = false;
        bool timerRanInside = false;
        QTimer::singleShot(1, w, [&] {
            timerRan = true;
            timerRanInside = ImportGuard::active();
            w->importCaches();  // after the first import: an import of its own
        });
        // As the window system brings them, while the sheet is up: a click
        // on "+" and Ctrl+Q.
        QMetaObject::invokeMethod(
            qApp,
            [w] {
                QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                                  w->BevelButton1->mapTo(w, w->BevelButton1->rect().center()));
                QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            },
            Qt::QueuedConnection);
        QList<int> rowsWhenLocRan;
        question.inspect = [&] {
            if (question.asked > 1)
                return 0;  // later imports: "Ignore"
            QTest::qWait(20);  // the timer is due meanwhile
            // Asked for from inside: runs once this import has ended.
            w->import_LOC(dataFile("caches.loc"), QString(), -1);
            const int beeps = f.notifier.beeps;
            addWin::instance()->PushButton2_Action();  // refused
            addWin::instance()->PushButton1_Action();
            return f.notifier.beeps == beeps + 1 ? 1 : 0;
        };
        // The first import meets a stored code only through the test's own
        // cache: store one first.
        w->import_GPX(dataFile("gps_download.gpx"), QString(), QStringLiteral("Importing GPS data"), 0);
        QCOMPARE(rowCount(), 3);
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QCOMPARE(question.asked, 1);
        QVERIFY(w->isVisible());
        QCOMPARE(MainWindow::existing(), w);
        QCOMPARE(w->CacheListbox->topLevelItemCount(), lists);
        // pocketquery.gpx (3 new, one replaced), then the waiting LOC import
        // (4 new): "Last Import" is the LOC file's.
        QCOMPARE(rowCount(), 10);
        QCOMPARE(lastImport().size(), 4);
        QVERIFY(!timerRan);
        QTRY_VERIFY(timerRan);
        QVERIFY(!timerRanInside);
        // The timer's own import, of gps_download.gpx: all three stored, ignored.
        QCOMPARE(question.asked, 2);
        QCOMPARE(lastImport().size(), 0);
    }

    // The map planner is a window of its own with the same menus (Open
    // Library, Quit): while an import runs, a click on them opens nothing.
    void mapPlannerWaitsForTheImport()
    {
        MainWindow* w = MainWindow::existing();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        mapWin* map = mapWin::instance();
        QVERIFY(QTest::qWaitForWindowExposed(map));
        bool sheetUp = false;
        bool menuOpened = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                sheetUp = ProgressWin::existing() && ProgressWin::existing()->isVisible();
                QMenuBar* bar = map->menuBar();
                QMenu* file = MenuBar1::instance().menu(QStringLiteral("FileMenu"));
                const QPoint title = bar->actionGeometry(file->menuAction()).center();
                QTest::mouseClick(map->windowHandle(), Qt::LeftButton, {}, bar->mapTo(map, title));
                menuOpened = file->isVisible();
                file->close();
            },
            Qt::QueuedConnection);
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QVERIFY(sheetUp);
        QVERIFY(!menuOpened);
        QCOMPARE(rowCount(), 4);
        map->close();
    }

    // The real question during an import: its keys and clicks get through
    // (Escape there answers "Ignore" and does not cancel the import), and
    // the sheet closes at the end.
    void realQuestionDuringImport_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("click on Replace") << 0 << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << 2;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    }
    void realQuestionDuringImport()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        MainWindow* w = MainWindow::existing();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        WindowSystemQuestion real;
        real.key = key;
        DuplicateQuestion::install(&real);
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QVERIFY(real.exposed);
        QVERIFY(real.hidden);
        QCOMPARE(w->duplicatesOption, answer);
        QCOMPARE(lastImport().size(), answer == 0 ? 0 : 4);  // not cancelled
        QVERIFY(!sheetShown());
        QVERIFY(!dupWin::existing());
    }

    // The program's own question: dupWin shown modally inside the import,
    // answered by the user's Return; a fresh window for the next question.
    void modalQuestion()
    {
        MainWindow* w = MainWindow::existing();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        DuplicateQuestion::install(nullptr);
        dupWin* d = dupWin::instance();
        bool wasModal = false;
        auto* user = new QTimer(d);  // the window's own timer gets through the import's gate
        user->setInterval(20);
        connect(user, &QTimer::timeout, d, [d, &wasModal] {
            if (!d->isVisible())
                return;
            wasModal = QApplication::activeModalWidget() == d;
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
        user->start();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QVERIFY(wasModal);
        QCOMPARE(w->duplicatesOption, 2);
        QCOMPARE(f.notifier.beeps, 1);
        QVERIFY(!dupWin::existing());
        QVERIFY(!sheetShown());
        QCOMPARE(lastImport().size(), 4);
    }

    // The Add dialog and the duplicate question open over the main window,
    // wherever that stands.
    void dialogsOpenOverTheMainWindow()
    {
        MainWindow* w = MainWindow::existing();
        ShellFixture::moveMainWindowAside(w);
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheAdd")));
        addWin* add = addWin::existing();
        QVERIFY(add);
        QVERIFY(QTest::qWaitForWindowExposed(add));
        QVERIFY2(ShellFixture::offCentre(add, w) < 20, qPrintable(QString::number(ShellFixture::offCentre(add, w))));
        QTest::keyClick(add, Qt::Key_Escape);

        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        DuplicateQuestion::install(nullptr);
        dupWin* d = dupWin::instance();
        int offCentre = -1;
        auto* user = new QTimer(d);
        user->setInterval(20);
        connect(user, &QTimer::timeout, d, [d, w, &offCentre] {
            if (!d->isVisible())
                return;
            offCentre = ShellFixture::offCentre(d, w);
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        });
        user->start();
        w->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QVERIFY(offCentre >= 0);
        QVERIFY2(offCentre < 20, qPrintable(QString::number(offCentre)));
    }

    void dupWinAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("Return") << "return" << 2;
        QTest::newRow("Ignore") << "PushButton1" << 0;
        QTest::newRow("Replace") << "PushButton2" << 1;
        QTest::newRow("Update") << "PushButton3" << 2;
    }
    void dupWinAnswers()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        dupWin* d = dupWin::instance();
        QCOMPARE(d->windowTitle(), QStringLiteral("Import"));
        QCOMPARE(d->size(), QSize(446, 131));
        QCOMPARE(d->StaticText1->text(), QStringLiteral("One or more geocaches already exist in your library. "));
        QCOMPARE(d->StaticText2->text(), QStringLiteral("What do you want to do with them?"));
        QCOMPARE(d->PushButton1->text(), QStringLiteral("Ignore"));
        QCOMPARE(d->PushButton2->text(), QStringLiteral("Replace"));
        QCOMPARE(d->PushButton3->text(), QStringLiteral("Update"));
        d->returnedValue = -5;
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        if (action == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else if (action == QLatin1String("return"))
            QTest::keyClick(d, Qt::Key_Return);
        else
            QTest::mouseClick(d->findChild<QPushButton*>(action), Qt::LeftButton);
        QCOMPARE(d->returnedValue, answer);
        QVERIFY(!d->isVisible());
        d->Close();
        QVERIFY(!dupWin::existing());
        QVERIFY(!shown<dupWin>());
    }

    void addDialogOpens()
    {
        MainWindow* w = MainWindow::existing();
        w->currentLocationField->setText(QStringLiteral("N 47° 22.614  E 8° 32.502"));
        w->showAddWindow();
        addWin* add = addWin::existing();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("Add"));
        QCOMPARE(add->EditField2->text(), QStringLiteral("GC"));
        QCOMPARE(add->EditField2->cursorPosition(), 2);
        QCOMPARE(add->LocationField->text(), w->currentLocationField->text());
        QVERIFY(add->EditField1->text().isEmpty());
        // Showing it again reaches the same dialog as it is.
        add->EditField1->setText(QStringLiteral("kept"));
        w->showAddWindow();
        QCOMPARE(addWin::existing(), add);
        QCOMPARE(add->EditField1->text(), QStringLiteral("kept"));
        // Cancel stores nothing and leaves "Last Import" alone.
        w->import_LOC(dataFile("caches.loc"), QString(), -1);
        add->EditField2->setText(QStringLiteral("GCNEW"));
        QTest::keyClick(add, Qt::Key_Escape);
        QVERIFY(!addWin::existing());
        QVERIFY(!shown<addWin>());
        QCOMPARE(rowCount(), 4);
        QCOMPARE(lastImport().size(), 4);
    }

    void addDialogStores_data()
    {
        QTest::addColumn<bool>("userList");
        QTest::newRow("Library selected") << false;
        QTest::newRow("user list selected") << true;
    }
    // The typed code, trimmed and upper-cased, becomes the only member of
    // "Last Import" (and of the selected user list), stored, queued for the
    // lookup, and the dialog closes.
    void addDialogStores()
    {
        QFETCH(bool, userList);
        MainWindow* w = MainWindow::existing();
        w->import_LOC(dataFile("caches.loc"), QString(), -1);
        if (userList) {
            auto* item = new QTreeWidgetItem(w->CacheListbox, QStringList{QStringLiteral("Weekend"), QStringLiteral("3")});
            w->CacheListbox->setCurrentItem(item);
        } else {
            w->CacheListbox->setCurrentItem(w->CacheListbox->topLevelItem(0));
        }
        w->loadInfoQueue.clear();
        w->showAddWindow();
        addWin* add = addWin::existing();
        add->EditField1->setText(QStringLiteral("  Hand Made  "));
        add->LocationField->setText(QStringLiteral("N 47° 22.614  E 8° 32.502"));
        add->EditField2->setText(QStringLiteral("  gc9zz9 "));
        QTest::mouseClick(add->PushButton2, Qt::LeftButton);
        QVERIFY(!addWin::existing());
        QVERIFY(!shown<addWin>());

        const GeocacheRef c = stored(QStringLiteral("GC9ZZ9"));
        QVERIFY(c);
        QCOMPARE(c->name, QStringLiteral("  Hand Made  "));
        QCOMPARE(c->latitude, w->convertMinutesDisplaytoDecimal(QStringLiteral("N 47° 22.614  E 8° 32.502"), 1));
        QCOMPARE(c->longitude, w->convertMinutesDisplaytoDecimal(QStringLiteral("N 47° 22.614  E 8° 32.502"), 2));
        QCOMPARE(c->cacheList, userList ? (QStringList{QStringLiteral("3"), QStringLiteral("0")})
                                        : QStringList{QStringLiteral("0")});
        QCOMPARE(lastImport(), QStringList{QStringLiteral("GC9ZZ9")});
        QVERIFY(!Global_variables::theDatabase->inTransaction());
        bool queued = false;
        for (const GeocacheRef& q : w->loadInfoQueue)
            queued = queued || q->gccode == QStringLiteral("GC9ZZ9");
        QVERIFY(queued);
    }

    void addDialogDuplicate_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ignore") << 0;
        QTest::newRow("Replace") << 1;
        QTest::newRow("Update") << 2;
    }
    void addDialogDuplicate()
    {
        QFETCH(int, answer);
        MainWindow* w = MainWindow::existing();
        w->import_LOC(dataFile("caches.loc"), QString(), 0);  // stores the policy 0...
        w->duplicatesOption = -1;                            // ...then as at start: ask
        GeocacheRef mine = stored(QStringLiteral("GC1A37"));
        mine->setFound(true);
        mine->notes = QStringLiteral("note");
        mine->difficulty = 2;
        QVERIFY(updateCache(mine));
        question.answer = answer;
        w->showAddWindow();
        addWin* add = addWin::existing();
        add->EditField1->setText(QStringLiteral("Typed"));
        add->LocationField->setText(QStringLiteral("N 47° 22.614  E 8° 32.502"));
        add->EditField2->setText(QStringLiteral("GC1A37"));
        add->PushButton2_Action();
        QCOMPARE(question.asked, 1);
        QCOMPARE(rowCount(QStringLiteral("GC1A37")), 1);
        const GeocacheRef c = stored(QStringLiteral("GC1A37"));
        switch (answer) {
        case 0:
            QCOMPARE(addWin::existing(), add);  // stays open, fields as they were
            QCOMPARE(add->EditField1->text(), QStringLiteral("Typed"));
            QCOMPARE(c->name, QStringLiteral("Old Mill"));
            QCOMPARE(lastImport().size(), 4);
            add->PushButton1_Action();
            break;
        case 1:
            QVERIFY(!addWin::existing());
            QVERIFY(!shown<addWin>());
            QCOMPARE(c->name, QStringLiteral("Typed"));
            QCOMPARE(c->difficulty, 0.0);
            QVERIFY(c->getFound());
            QCOMPARE(c->notes, QStringLiteral("note"));
            QCOMPARE(lastImport(), QStringList{QStringLiteral("GC1A37")});
            break;
        case 2:
            QVERIFY(!addWin::existing());
            QCOMPARE(c->name, QStringLiteral("Old Mill"));
            QCOMPARE(c->difficulty, 2.0);
            QCOMPARE(lastImport(), QStringList{QStringLiteral("GC1A37")});
            break;
        }
        QCOMPARE(w->duplicatesOption, answer);
    }
};

TV_TEST(ImportWindowsTest)
#include "tst_importwindows.moc"
