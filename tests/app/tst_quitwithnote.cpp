#include "app/MenuBar1.h"
#include "app/MessageBoxNotifier.h"
#include "app/ShellFixture.h"
#include "common/FailingWrites.h"
#include "common/LibraryReader.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "details/ListClicks.h"
#include "details/LookupSupport.h"
#include "details/NotesWin.h"
#include "lists/KeyChords.h"

#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QSessionManager>
#include <chrono>
#include <csignal>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace gv = Global_variables;

// Quit while the notes window holds a note that cannot be stored (another
// program reads the library, or the disk is full), as the user quits: from
// the main window's menu, with Ctrl+Q typed into the note, with the main
// window's close button, or by the platform's own quit. One box says so
// before any window closes. "Go Back" leaves every window as it was, writes
// no settings, and the next Quit, with the library free again, stores the
// note and ends the program; "Quit Without the Note" ends it without the
// note. The program's own event loop runs and must end.
class QuitWithNoteTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    MessageBoxNotifier boxes;  // real boxes, answered by a click

    static QString storedNote()
    {
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        if (!stored)
            return QStringLiteral("(no row)");
        stored->loadDetails();
        return stored->notes;
    }

    // Gives one Quit as the user does; false when the way to give it is gone.
    static bool giveQuit(const QString& how)
    {
        MainWindow* w = MainWindow::existing();
        NotesWin* notes = NotesWin::existing();
        if (how == QLatin1String("File > Quit"))
            return w && chooseFromMenu(w, "FileMenu", "FileQuit");
        if (how == QLatin1String("Ctrl+Q in the note")) {
            if (!notes)
                return false;
            KeyChords::press(notes->EditField1, Qt::Key_Q, Qt::ControlModifier);
            return true;
        }
        if (how == QLatin1String("close button")) {
            if (!w || !w->windowHandle())
                return false;
            w->windowHandle()->close();  // as the window manager asks it
            return true;
        }
        QCoreApplication::quit();  // the platform's quit
        return true;
    }

    // One Quit as the user gives it, and whether it did what a quit does:
    // one question, answered, or the program quitting without a question.
    static bool quitFrom(const QString& how, const ModalAnswers& answers)
    {
        const int asked = int(answers.boxes.size());
        if (!giveQuit(how))
            return false;
        const int questions = int(answers.boxes.size()) - asked;
        return questions == 1 || (questions == 0 && App::instance()->isQuitting());
    }

    static constexpr const char* kTyped = "bring a torch and a rope";

    // The program started on the default library holding one cache; the
    // user selects the cache, opens its notes and types, leaving the note
    // changed and not yet stored.
    void startAndTypeNote(QString& library)
    {
        gv::createDatabase();  // the default library, which the program opens
        QVERIFY(gv::theDatabase && gv::theDatabase->isConnected());
        QVERIFY(insertCache(undetailedCache()));
        library = gv::theDatabase->databaseFile();
        gv::theDatabase.reset();

        f.launch();
        const QPointer<MainWindow> w = MainWindow::existing();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickListRow(w, listRowOf(w, QStringLiteral("GC1F00D")));
        QVERIFY(chooseFromMenu(w, "CacheMenu", "CachePersonalNotes"));
        const QPointer<NotesWin> notes = NotesWin::existing();
        QVERIFY(notes && notes->isVisible());
        notes->activateWindow();
        QApplication::setActiveWindow(notes);
        QTest::keyClick(notes->EditField1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes->EditField1, QStringLiteral(" and a rope"));
        QCOMPARE(notes->EditField1->toPlainText(), QLatin1String(kTyped));
        QVERIFY(!QFileInfo::exists(gv::prefsFilePath()));
    }

    // Runs the program's event loop, as main does after the start-up, with
    // act posted into it. The loop's status, or -1 when it had not ended
    // long after act.
    static int runProgram(std::function<void()> act)
    {
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(60000);
        WhenReady start([] { return true; }, std::move(act));
        const int status = QApplication::exec();
        return timedOut ? -1 : status;
    }

    // The desktop session asks the program to store its data, as before a
    // logout or at a checkpoint.
    static void askForTheData()
    {
        // The platform's session manager object; nothing here reads it.
        alignas(QSessionManager) unsigned char manager[sizeof(QSessionManager)] = {};
        emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager*>(manager));
    }

    static bool anyWindowShown()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                return true;
        return false;
    }

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        f.setUp();
        Notifier::install(&boxes);
    }
    void cleanup()
    {
        Notifier::install(&f.notifier);  // a box left to show now would find nobody to answer it
        FailingWrites::disarm();
        f.tearDown();
    }

    void oneDecisionBeforeAnyWindowCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("goBack");
        QTest::newRow("File > Quit, library read elsewhere, go back") << "File > Quit" << "reader" << true;
        QTest::newRow("File > Quit, full disk, quit without") << "File > Quit" << "full disk" << false;
        QTest::newRow("Ctrl+Q in the note, full disk, go back") << "Ctrl+Q in the note" << "full disk" << true;
        QTest::newRow("Ctrl+Q in the note, library read elsewhere, quit without")
            << "Ctrl+Q in the note" << "reader" << false;
        QTest::newRow("close button, library read elsewhere, go back") << "close button" << "reader" << true;
        QTest::newRow("close button, full disk, quit without") << "close button" << "full disk" << false;
        QTest::newRow("platform's quit, full disk, go back") << "platform's quit" << "full disk" << true;
        QTest::newRow("platform's quit, full disk, quit without") << "platform's quit" << "full disk" << false;
    }
    void oneDecisionBeforeAnyWindowCloses()
    {
        QFETCH(QString, how);
        QFETCH(QString, obstacle);
        QFETCH(bool, goBack);
        QString library;
        startAndTypeNote(library);
        if (QTest::currentTestFailed())
            return;
        const QPointer<MainWindow> w = MainWindow::existing();
        const QPointer<NotesWin> notes = NotesWin::existing();

        std::optional<LibraryReader> reader;
        if (obstacle == QLatin1String("reader")) {
            reader.emplace(library, 120);
            QVERIFY(reader->reading());
        } else {
            FailingWrites::arm(1, SQLITE_FULL, true);
        }
        const QString typed = QLatin1String(kTyped);
        const QString answer = goBack ? QStringLiteral("Go Back") : QStringLiteral("Quit Without the Note");
        ModalAnswers answers([&answer](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || box->buttons().isEmpty())
                return nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer)
                    return b;
            return box->buttons().first();
        });

        bool quitGiven = false;
        struct AfterGoingBack {
            bool mainShown = false, notesShown = false, quitting = true, prefsWritten = true;
            QString text;
            bool quitAgain = false;
        } back;
        const int status = runProgram([&] {
            quitGiven = quitFrom(how, answers);
            if (!goBack || !quitGiven)
                return;
            back.mainShown = w && MainWindow::existing() == w && w->isVisible();
            back.notesShown = notes && NotesWin::existing() == notes && notes->isVisible();
            back.text = notes ? notes->EditField1->toPlainText() : QString();
            back.quitting = App::instance()->isQuitting();
            back.prefsWritten = QFileInfo::exists(gv::prefsFilePath());
            // The library is free again: the same Quit stores the note and ends.
            if (reader)
                reader->end();
            FailingWrites::disarm();
            back.quitAgain = quitFrom(how, answers);
        });
        reader.reset();
        FailingWrites::disarm();

        QVERIFY(quitGiven);
        if (goBack) {
            QVERIFY(back.mainShown);
            QVERIFY(back.notesShown);
            QCOMPARE(back.text, typed);
            QVERIFY(!back.quitting);
            QVERIFY(!back.prefsWritten);
            QVERIFY(back.quitAgain);
        }
        QCOMPARE(status, 0);  // the program's loop ended, by the quit
        QVERIFY(App::instance()->isQuitting());
        QVERIFY(!anyWindowShown());
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
        const QString reason = obstacle == QLatin1String("reader")
                                   ? QStringLiteral("The library is in use by another program")
                                   : QStringLiteral("The disk is full");
        QCOMPARE(answers.boxes, QStringList{reason + QStringLiteral(": the note was not stored.\nIf you quit now, "
                                                                    "what you typed in the notes window is lost.")});
        QCOMPARE(storedNote(), goBack ? typed : QStringLiteral("bring a torch"));
    }

    // The program is ended with nobody to ask: SIGTERM, what a shutdown or a
    // logout sends (raised in this process, as kill -TERM delivers it), or
    // the desktop session's end. The typed note is stored where it can be,
    // the settings are written, and the loop ends, with no box at all; a box
    // up at that moment is closed, not answered, and the store runs after
    // it. A second signal during the store changes nothing.
    void endsWithoutAQuestion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("stored");
        QTest::newRow("SIGTERM") << "SIGTERM" << "" << true;
        QTest::newRow("SIGTERM, full disk") << "SIGTERM" << "full disk" << false;
        QTest::newRow("SIGTERM while the quit question is up") << "SIGTERM" << "question" << true;
        QTest::newRow("SIGTERM twice, the second during the store") << "SIGTERM" << "second signal" << true;
        QTest::newRow("SIGTERM while an import asks about a duplicate") << "SIGTERM" << "import" << true;
        QTest::newRow("end of the desktop session") << "session" << "" << true;
        QTest::newRow("end of the desktop session while the quit question is up") << "session" << "question" << true;
    }
    void endsWithoutAQuestion()
    {
        QFETCH(QString, how);
        QFETCH(QString, obstacle);
        QFETCH(bool, stored);
        QString library;
        startAndTypeNote(library);
        if (QTest::currentTestFailed())
            return;

        const auto end = [how] {
            if (how == QLatin1String("SIGTERM")) {
                ::raise(SIGTERM);
                return;
            }
            // The session asks for the data, then quits the program, as the
            // platform delivers the session's end.
            askForTheData();
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        };
        // The quit question comes up while another program reads the
        // library; that program has ended when the end comes.
        std::optional<LibraryReader> reader;
        if (obstacle == QLatin1String("question") || obstacle == QLatin1String("second signal"))
            reader.emplace(library, obstacle == QLatin1String("question") ? 120 : 1);
        if (reader)
            QVERIFY(reader->reading());
        if (obstacle == QLatin1String("full disk")) {
            FailingWrites::arm(1, SQLITE_FULL, true);
            QTest::ignoreMessage(QtWarningMsg, "The disk is full: the note was not stored.");
        }
        // A file with a new cache, then one the library holds, then another
        // new one: the import asks about the duplicate.
        const QString document = f.pathInHome(QStringLiteral("pocket query.gpx"));
        if (obstacle == QLatin1String("import")) {
            QFile opened(QStringLiteral(TV_TEST_DATA "/opened.gpx"));
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QByteArray gpx = opened.readAll();
            const int first = int(gpx.indexOf("  <wpt"));
            const int second = int(gpx.indexOf("  <wpt", first + 1));
            QByteArray duplicate = gpx.mid(first, second - first);
            duplicate.replace("GCO1", "GC1F00D").replace("Opened Oak", "Fern Hollow Again");
            gpx.insert(second, duplicate);
            QFile file(document);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gpx) == gpx.size());
        }
        QStringList shown;
        ModalAnswers answers([&](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            const QString what = box ? box->text() : modal->objectName();
            if ((box || what == QLatin1String("dupWin")) && !shown.contains(what)) {
                shown << what;
                if (reader)
                    reader->end();
                end();
            }
            return nullptr;  // nobody answers
        });
        std::thread secondSignal;
        const int status = runProgram([&] {
            if (obstacle == QLatin1String("question")) {
                QVERIFY(chooseFromMenu(MainWindow::existing(), "FileMenu", "FileQuit"));
                return;
            }
            if (obstacle == QLatin1String("import")) {
                QFileOpenEvent open(document);  // as the desktop opens a file with the program
                QCoreApplication::sendEvent(qApp, &open);
                return;
            }
            if (obstacle == QLatin1String("second signal"))
                secondSignal = std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    ::kill(::getpid(), SIGTERM);
                });
            end();
        });
        if (secondSignal.joinable())
            secondSignal.join();
        QCoreApplication::processEvents();  // a late signal finds the end made
        reader.reset();
        FailingWrites::disarm();

        QCOMPARE(status, 0);  // the loop ended, by the end asked for
        QVERIFY(App::instance()->isQuitting());
        QVERIFY(!anyWindowShown());
        QCOMPARE(answers.answered, 0);
        QStringList boxes;
        if (obstacle == QLatin1String("question"))
            boxes << QStringLiteral("The library is in use by another program: the note was not stored.\nIf you "
                                    "quit now, what you typed in the notes window is lost.");
        else if (obstacle == QLatin1String("import"))
            boxes << QStringLiteral("dupWin");
        QCOMPARE(shown, boxes);
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
        QCOMPARE(storedNote(), stored ? QLatin1String(kTyped) : QStringLiteral("bring a torch"));
        // The import stopped at the question, as cancelled: what it had read
        // before is stored, the duplicate is left as it was.
        if (obstacle == QLatin1String("import")) {
            QVERIFY(storedCache(QStringLiteral("GCO1")));
            QVERIFY(!storedCache(QStringLiteral("GCO2")));
            QCOMPARE(storedCache(QStringLiteral("GC1F00D"))->name, QStringLiteral("Fern Hollow"));
        }
    }

    // A session that asks for the data need not end: a checkpoint, or a
    // logout the user cancels. The note is stored without a question and
    // the program runs on with its windows, and a later Quit is the user's
    // own again.
    void sessionAsksForTheDataAndGoesOn()
    {
        QString library;
        startAndTypeNote(library);
        if (QTest::currentTestFailed())
            return;
        // Any box would be the program asking: it is answered and counted.
        ModalAnswers answers([](QWidget* modal) -> QAbstractButton* {
            auto* box = qobject_cast<QMessageBox*>(modal);
            return box ? box->buttons().value(0) : nullptr;
        });
        bool ranOn = false;
        const int status = runProgram([&] {
            askForTheData();
            QTimer::singleShot(300, qApp, [&] {
                ranOn = MainWindow::existing() && MainWindow::existing()->isVisible() && NotesWin::existing()
                        && NotesWin::existing()->isVisible() && !App::instance()->isQuitting();
                QVERIFY(chooseFromMenu(MainWindow::existing(), "FileMenu", "FileQuit"));
            });
        });
        QVERIFY(ranOn);
        QCOMPARE(status, 0);
        QCOMPARE(storedNote(), QLatin1String(kTyped));
        QCOMPARE(answers.answered, 0);
        QVERIFY(QFileInfo::exists(gv::prefsFilePath()));
    }
};

TV_TEST(QuitWithNoteTest)
#include "tst_quitwithnote.moc"
