#include "WindowFixture.h"
#include "common/LibraryDump.h"
#include "common/LibraryReader.h"
#include "common/LibraryWriter.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "details/ListClicks.h"

#include "app/MenuBar1.h"
#include "details/NotesWin.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>
#include <sqlite3.h>

namespace {

// Caches first .. first + count - 1 with a description of about a page each.
QByteArray manyCaches(int first, int count)
{
    const QByteArray description = QByteArray("Follow the old towpath past the lock keeper's cottage. ").repeated(60);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\" "
                     "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n";
    for (int i = first; i < first + count; ++i)
        out += "<wpt lat=\"47.3\" lon=\"8.5\"><name>GCB" + QByteArray::number(i)
               + "</name><groundspeak:cache id=\"" + QByteArray::number(i + 1)
               + "\" available=\"True\" archived=\"False\"><groundspeak:name>Lock "
               + QByteArray::number(i) + "</groundspeak:name><groundspeak:difficulty>2</groundspeak:difficulty>"
               "<groundspeak:terrain>1.5</groundspeak:terrain><groundspeak:long_description html=\"False\">"
               + description + "</groundspeak:long_description></groundspeak:cache></wpt>\n";
    return out + "</gpx>\n";
}

// Asked of the engine.
bool transactionOpen(Database& db)
{
    sqlite3* handle = db.engineHandle();
    return handle && !sqlite3_get_autocommit(handle);
}

QString journalMode(const QString& path)
{
    Database look(path);
    if (!look.connect())
        return look.errorText();
    return look.select(QStringLiteral("PRAGMA journal_mode")).asText(0, 0);
}

QString setJournal(Database& db, const QString& journal)
{
    return db.select(QStringLiteral("PRAGMA journal_mode = ") + journal).asText(0, 0);
}

}  // namespace

// Another program keeps the library open for reading (a viewer of the file,
// `sqlite3` inside BEGIN) while the user deletes or imports many caches: the
// user waits a few seconds at most, once for the whole action, is told once,
// nothing of the action is stored, and the window answers again. A reader
// that lets go during the action is waited for within the same few seconds,
// and the action is stored. A library in write-ahead-log mode does not keep
// writers waiting; either way the file keeps its journal mode. Another
// program that writes for a moment is waited for in either mode, within the
// same few seconds as a reader after it.
class BusyLibraryTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // Far longer than any action may wait: a wait without a bound, or one
    // that starts again, shows as a user kept waiting.
    static constexpr int kReaderHoldsSeconds = 120;
    // What the action's own work may take on top of its wait, on a slow
    // machine and under the sanitizers.
    static constexpr int kWorkMarginMs = 2500;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void readerElsewhere_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("letGoAfterMs");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete, rollback journal")
            << "delete" << "delete" << 0 << "The library is in use by another program: no cache was deleted.";
        QTest::newRow("import, rollback journal")
            << "import" << "delete" << 0 << "The library is in use by another program: nothing of this import was stored.";
        QTest::newRow("delete, reader lets go and takes it again") << "delete" << "delete" << 1000 << "";
        QTest::newRow("import, reader lets go and takes it again") << "import" << "delete" << 1000 << "";
        QTest::newRow("delete, write-ahead log") << "delete" << "wal" << 0 << "";
        QTest::newRow("import, write-ahead log") << "import" << "wal" << 0 << "";
    }
    void readerElsewhere()
    {
        QFETCH(QString, command);
        QFETCH(QString, journal);
        QFETCH(int, letGoAfterMs);
        QFETCH(QString, message);
        MainWindow* w = f.w;
        const QString path = f.db().databaseFile();
        QCOMPARE(setJournal(f.db(), journal), journal);
        const int stored = 300;
        f.chooser.answers << f.pathInHome(QStringLiteral("first.gpx"));
        QFile first(f.chooser.answers.first());
        QVERIFY(first.open(QIODevice::WriteOnly) && first.write(manyCaches(0, stored)) > 0);
        first.close();
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        QCOMPARE(f.codesIn(QString()).size(), stored);

        f.selectSidebarRow(0);
        f.showAll();
        w->Listbox1->selectAll();
        w->Listbox1->setFocus();
        const QString gpx = f.pathInHome(QStringLiteral("more.gpx"));
        QFile more(gpx);
        QVERIFY(more.open(QIODevice::WriteOnly) && more.write(manyCaches(stored, 300)) > 0);
        more.close();
        // The page cache of a library of some thousand caches, at the size of
        // this one: the action writes pages out while it runs.
        QVERIFY(f.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        const QString before = libraryDump(f.db());
        f.notifier.messages.clear();

        LibraryReader reader(path, kReaderHoldsSeconds, letGoAfterMs);
        QVERIFY(reader.reading());
        QElapsedTimer waited;
        waited.start();
        if (command == QLatin1String("delete")) {
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        } else {
            f.chooser.answers << gpx;
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        }
        const qint64 took = waited.elapsed();
        QVERIFY2(took < Database::kBusyWaitMs + kWorkMarginMs, qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), message);
        if (letGoAfterMs > 0)
            QVERIFY(reader.timesLetGo() > 0);
        QVERIFY(!transactionOpen(f.db()));
        if (message.isEmpty())
            QCOMPARE(f.codesIn(QString()).size(), command == QLatin1String("delete") ? 0 : stored + 300);
        else
            QCOMPARE(libraryDump(f.db()), before);

        // The other program still reads: File > Quit ends the program at once.
        const QPointer<MainWindow> main(w);
        QAction* quit = MenuBar1::instance().item(QStringLiteral("FileQuit"));
        QVERIFY(quit);
        quit->trigger();
        QVERIFY(!main || !main->isVisible());
        QCOMPARE(f.notifier.messages.size(), message.isEmpty() ? 0 : 1);
        QVERIFY(!transactionOpen(f.db()));

        reader.end();
        QCOMPARE(journalMode(path), journal);
    }

    // Another program writes for a moment (`sqlite3 LIB` with "BEGIN
    // IMMEDIATE;", 1.5 s, "COMMIT;") while the user closes the notes window
    // on a changed note, ticks Found or deletes caches: the change waits for
    // the write, whatever it reads first, and is stored, and no box is shown.
    void writerElsewhere_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("journal");
        for (const char* command : {"note", "found tick", "delete"}) {
            QTest::addRow("%s, rollback journal", command) << command << "delete";
            QTest::addRow("%s, write-ahead log", command) << command << "wal";
        }
    }
    void writerElsewhere()
    {
        QFETCH(QString, command);
        QFETCH(QString, journal);
        QCOMPARE(setJournal(f.db(), journal), journal);
        prepare(command);
        if (QTest::currentTestFailed())
            return;
        LibraryWriter writer(f.db().databaseFile(), kWriterHoldsMs);
        QVERIFY(writer.writing());
        QElapsedTimer waited;
        waited.start();
        give(command);
        const qint64 took = waited.elapsed();
        QVERIFY2(took < Database::kBusyWaitMs + kWorkMarginMs, qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), QString());
        QVERIFY(!transactionOpen(f.db()));
        writer.end();
        QVERIFY(writer.committed());
        QVERIFY(storedAsAsked(command));
        QCOMPARE(journalMode(f.db().databaseFile()), journal);
    }

    // Another program writes for 2 s, commits and goes on reading: the
    // user's change waits for the one and then the other within the same
    // few seconds, not a few seconds for each, and the user is then told.
    void writerThenReaderElsewhere_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const QString busy = QStringLiteral("The library is in use by another program: ");
        QTest::newRow("note") << "note" << busy + "the note was not stored.";
        QTest::newRow("found tick") << "found tick" << busy + "no found mark was changed.";
        QTest::newRow("delete") << "delete" << busy + "no cache was deleted.";
    }
    void writerThenReaderElsewhere()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        prepare(command);
        if (QTest::currentTestFailed())
            return;
        const QString before = libraryDump(f.db());
        const int writeMs = 2000;
        LibraryWriter writer(f.db().databaseFile(), writeMs, kReaderHoldsSeconds * 1000);
        QVERIFY(writer.writing());
        QElapsedTimer waited;
        waited.start();
        give(command);
        const qint64 took = waited.elapsed();
        // The write was waited for, and the reader after it only within what was left.
        QVERIFY2(took >= writeMs, qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QVERIFY2(took < Database::kBusyWaitMs + kShortWorkMarginMs,
                 qPrintable(QStringLiteral("waited %1 ms").arg(took)));
        QVERIFY(writer.read());
        QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), message);
        QVERIFY(!transactionOpen(f.db()));
        QCOMPARE(libraryDump(f.db()), before);
        writer.end();
        if (command == QLatin1String("note")) {
            // What was typed stays in the window, and is stored once the library is free.
            QVERIFY(NotesWin::existing() && NotesWin::existing()->isVisible());
            QCOMPARE(NotesWin::existing()->EditField1->toPlainText(), kNote);
            give(command);
            QVERIFY(storedAsAsked(command));
            QCOMPARE(f.notifier.messages.join(QLatin1Char('\n')), message);
        }
    }

private:
    // How long the other program writes in writerElsewhere: less than the
    // user waits at most.
    static constexpr int kWriterHoldsMs = 1500;
    // What a small change's own work may take on top of its wait: less
    // than a second wait would add.
    static constexpr int kShortWorkMarginMs = 1500;
    const QString kNote = QStringLiteral("the gate code is 4711");

    // Three caches in the Library, listed; for a note, the first one's notes
    // window open with a note typed; for a delete, every row selected.
    void prepare(const QString& command)
    {
        MainWindow* w = f.w;
        for (const char* code : {"GCW1", "GCW2", "GCW3"})
            f.add(QLatin1String(code), {});
        f.selectSidebarRow(0);
        f.showAll();
        if (command == QLatin1String("note")) {
            clickListRow(w, listRowOf(w, QStringLiteral("GCW1")));
            QVERIFY(chooseFromMenu(w, "CacheMenu", "CachePersonalNotes"));
            NotesWin* notes = NotesWin::existing();
            QVERIFY(notes && notes->isVisible());
            QTest::keyClicks(notes->EditField1, kNote);
            QCOMPARE(notes->EditField1->toPlainText(), kNote);
        } else if (command == QLatin1String("delete")) {
            w->Listbox1->selectAll();
            w->Listbox1->setFocus();
        } else {
            w->Listbox1->clearSelection();
        }
        f.notifier.messages.clear();
    }

    // The user's step: the notes window closed from its title bar, a click
    // on the first row's Found box, or Backspace in the list.
    void give(const QString& command)
    {
        MainWindow* w = f.w;
        if (command == QLatin1String("note")) {
            NotesWin* notes = NotesWin::existing();
            QVERIFY(notes && notes->windowHandle());
            notes->windowHandle()->close();  // as the window manager asks it
        } else if (command == QLatin1String("found tick")) {
            const QModelIndex found =
                w->listModel()->index(listRowOf(w, QStringLiteral("GCW1")), CacheListModel::FoundColumn);
            QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, w->Listbox1->visualRect(found).center());
        } else {
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        }
    }

    // Whether the library holds what the command was to store.
    bool storedAsAsked(const QString& command)
    {
        if (command == QLatin1String("delete"))
            return f.codesIn(QString()).isEmpty();
        const RecordSet rs = f.db().select(
            QStringLiteral("SELECT found, notes FROM geocaches WHERE gccode = 'GCW1'"));
        if (command == QLatin1String("found tick"))
            return rs.asBool(0, 0);
        return rs.asText(0, 1) == kNote && !(NotesWin::existing() && NotesWin::existing()->isVisible());
    }
};

TV_TEST(BusyLibraryTest)
#include "tst_busylibrary.moc"
