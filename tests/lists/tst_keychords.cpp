#include "KeyChords.h"
#include "WindowFixture.h"
#include "common/TestRegistry.h"
#include "app/MenuBar1.h"
#include "details/NotesWin.h"
#include "mainwindow/WindowTimer.h"

#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <memory>

using KeyChords::press;

// Keys on the main window's controls are read from the key and its
// modifiers: a Ctrl chord whose text is that of a named key (Ctrl+H that of
// Backspace, Ctrl+C that of the keypad's Enter, Ctrl+M that of Return)
// deletes nothing and runs nothing, and the control's own Ctrl commands
// (copy) work. A chord that a menu item shows runs the item's command from
// any field, whatever the field would do with it.
class KeyChordsTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    std::unique_ptr<X11LineEditChords> x11;  // the fields claim Ctrl+E and Ctrl+U as there

    static void addKeys()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<bool>("copies");
    }
    static void row(const char* name, Qt::Key key, Qt::KeyboardModifiers mods, bool acts, bool copies = false)
    {
        QTest::newRow(name) << int(key) << int(mods) << acts << copies;
    }
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int r = 0; r < f.w->listModel()->rows(); ++r)
            codes << f.w->listModel()->cell(r, CacheListModel::CodeColumn);
        return codes;
    }

    // Ctrl+M is also the Show Map command's shortcut, which takes the key
    // first while it is enabled; with it out of the way the key reaches the
    // control.
    static auto withoutMapShortcut()
    {
        QAction* showMap = MenuBar1::instance().item(QStringLiteral("CacheShowMap"));
        const QKeySequence shortcut = showMap->shortcut();
        showMap->setShortcut(QKeySequence());
        return qScopeGuard([showMap, shortcut] { showMap->setShortcut(shortcut); });
    }

private slots:
    void init()
    {
        x11 = std::make_unique<X11LineEditChords>();
        f.start();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        f.stop();
        x11.reset();
    }

    void mainList_data()
    {
        addKeys();
        row("Backspace", Qt::Key_Backspace, Qt::NoModifier, true);
        row("Ctrl+H", Qt::Key_H, Qt::ControlModifier, false);
        row("Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, false);
        row("h", Qt::Key_H, Qt::NoModifier, false);
    }
    // With "Library" chosen, Backspace deletes the selected caches from the
    // library file.
    void mainList()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        f.add("GCA", {});
        f.add("GCB", {});
        f.selectSidebarRow(0);
        f.w->updateList();
        f.selectRows({0});
        press(f.w->Listbox1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.stored(), acts ? QStringList({"GCB,"}) : QStringList({"GCA,", "GCB,"}));
    }

    void searchField_data()
    {
        addKeys();
        row("Return", Qt::Key_Return, Qt::NoModifier, true);
        row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true);
        row("Ctrl+C", Qt::Key_C, Qt::ControlModifier, false, true);
        row("Ctrl+M", Qt::Key_M, Qt::ControlModifier, false);
    }
    // Return and the keypad's Enter run the query at once; Ctrl+C copies
    // the selected text and runs nothing.
    void searchField()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        QFETCH(bool, copies);
        MainWindow* w = f.w;
        f.add("GCA", {});
        w->SearchField->setText(QStringLiteral("Cache"));
        w->SearchTimer->setMode(WindowTimer::ModeOff);
        w->updateList();
        QCOMPARE(listedCodes(), QStringList{"GCA"});
        f.add("GCB", {});  // stored after the query: only a new query lists it
        w->SearchField->selectAll();

        const auto restore = withoutMapShortcut();
        press(w->SearchField, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(listedCodes(), acts ? QStringList({"GCA", "GCB"}) : QStringList({"GCA"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), copies ? QStringLiteral("Cache") : QString());
        QCOMPARE(w->SearchField->text(), QStringLiteral("Cache"));
        QCOMPARE(w->SearchTimer->mode(), WindowTimer::ModeOff);
    }

    void locationField_data()
    {
        addKeys();
        row("Return", Qt::Key_Return, Qt::NoModifier, true);
        row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true);
        row("Ctrl+C", Qt::Key_C, Qt::ControlModifier, false, true);
        row("Ctrl+M", Qt::Key_M, Qt::ControlModifier, false);
    }
    // Return and the keypad's Enter compute the distances from the typed
    // location (and sort by them again); Ctrl+C copies and computes nothing.
    void locationField()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        QFETCH(bool, copies);
        MainWindow* w = f.w;
        f.add("GCS", {}, 46.4, 8.25);
        f.add("GCN", {}, 48.5, 8.25);
        QLineEdit* field = w->currentLocationField;
        field->setText(QStringLiteral("N 48 30 E 8 15"));
        w->updateList();
        w->Listbox1->sortByColumn(CacheListModel::DistanceColumn, Qt::AscendingOrder);
        QCOMPARE(listedCodes(), QStringList({"GCN", "GCS"}));

        const QString nearSouth = QStringLiteral("N 46 24 E 8 15");
        field->setText(nearSouth);
        field->selectAll();
        const auto restore = withoutMapShortcut();
        press(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(listedCodes(), acts ? QStringList({"GCS", "GCN"}) : QStringList({"GCN", "GCS"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), copies ? nearSouth : QString());
        QCOMPARE(field->text(), nearSouth);
    }

    void sidebarEditor_data()
    {
        addKeys();
        row("Return", Qt::Key_Return, Qt::NoModifier, true);
        row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true);
        row("Ctrl+M", Qt::Key_M, Qt::ControlModifier, false);
        row("Ctrl+C", Qt::Key_C, Qt::ControlModifier, false, true);
    }
    // Return (and the keypad's Enter) end the editing of a list's name and
    // store it; a Ctrl chord leaves the editor open.
    void sidebarEditor()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        QFETCH(bool, copies);
        MainWindow* w = f.w;
        w->newCachList();
        QTreeWidgetItem* item = w->CacheListbox->topLevelItem(2);
        w->CacheListbox->editItem(item, 0);
        QPointer<QLineEdit> editor = w->CacheListbox->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Hike"));
        editor->selectAll();

        const auto restore = withoutMapShortcut();
        press(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        const bool editing = editor && editor->isVisible();
        QCOMPARE(editing, !acts);
        QCOMPARE(QGuiApplication::clipboard()->text(), copies ? QStringLiteral("Hike") : QString());
        const RecordSet rs = f.db().select(QStringLiteral("SELECT name FROM cachelist"));
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(rs.asText(0, 0).toLatin1())),
                 acts ? QStringLiteral("Hike") : QStringLiteral("New Cachelist1"));
    }

    void menuShortcutsInFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fieldsChord");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<QString>("opens");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers redo = Qt::ControlModifier | Qt::ShiftModifier;
        for (const char* field : {"SearchField", "currentLocationField", "list name"}) {
            const auto add = [field](const char* name, Qt::Key key, Qt::KeyboardModifiers mods, bool fieldsChord,
                                     bool rowSelected, const char* opens) {
                QTest::addRow("%s: %s", field, name)
                    << QString::fromLatin1(field) << int(key) << int(mods) << fieldsChord << rowSelected << opens;
            };
            add("Ctrl+E", Qt::Key_E, ctrl, false, false, "exportWin");
            add("Ctrl+U", Qt::Key_U, ctrl, false, true, "ToGPSWin");
            add("Ctrl+U, no row selected", Qt::Key_U, ctrl, false, false, "");
            add("Ctrl+M", Qt::Key_M, ctrl, false, false, "mapWin");
            add("field's chord", Qt::Key_Z, redo, true, true, "ToGPSWin");
            add("field's chord, no row selected", Qt::Key_Z, redo, true, false, "");
        }
    }
    // A menu's shortcut typed in a field of the main window runs the menu's
    // command (nothing where the item is off), and the field keeps its text
    // and what it can undo and redo. Where the desktop binds a menu's chord
    // to the field's own editing (X11 binds Ctrl+E to the end of the line
    // and Ctrl+U to deleting it, and the fields here claim them as xcb's
    // do), the menu still takes it: in the rows "field's chord", "Upload to
    // GPS..." has the field's Redo chord, which every desktop binds, for its
    // shortcut.
    void menuShortcutsInFields()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fieldsChord);
        QFETCH(bool, rowSelected);
        QFETCH(QString, opens);
        MainWindow* w = f.w;
        f.add("GCA", {});
        w->updateList();

        QPointer<QLineEdit> edit = w->findChild<QLineEdit*>(field);
        QString text = QStringLiteral("Cache");
        if (field == QLatin1String("list name")) {
            w->newCachList();
            w->CacheListbox->editItem(w->CacheListbox->topLevelItem(2), 0);
            edit = w->CacheListbox->viewport()->findChild<QLineEdit*>();
            text = QStringLiteral("Hike");
        } else if (field == QLatin1String("currentLocationField")) {
            text = QStringLiteral("N 47 30 E 8 15");
        }
        QVERIFY(edit);
        edit->setText(text);
        edit->end(false);
        // Typed and taken back: the field has a step to redo.
        press(edit, Qt::Key_X);
        press(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), text);
        QVERIFY(edit->isRedoAvailable());

        if (rowSelected)
            f.selectRows({0});
        QAction* upload = MenuBar1::instance().item(QStringLiteral("CacheUploadtoGPS"));
        const QKeySequence uploadChord = upload->shortcut();
        const QKeySequence chord{QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))};
        if (fieldsChord) {
            QVERIFY(QKeySequence::keyBindings(QKeySequence::Redo).contains(chord));
            upload->setShortcut(chord);
        }
        const auto restore = qScopeGuard([upload, uploadChord] { upload->setShortcut(uploadChord); });

        press(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        QStringList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != w && window->isVisible() && !window->objectName().isEmpty())
                shown << window->objectName();
        QCOMPARE(shown, opens.isEmpty() ? QStringList() : QStringList(opens));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != w && window->isVisible())
                window->close();
        if (edit) {
            QCOMPARE(edit->text(), text);
            QVERIFY(edit->isRedoAvailable());
        } else {
            // The opened window took the focus, which ends the edit of the name.
            QCOMPARE(w->CacheListbox->topLevelItem(2)->text(0), text);
        }
    }

    void menuShortcutInTheNotesWindow_data()
    {
        QTest::addColumn<bool>("fieldsChord");
        QTest::newRow("Ctrl+W") << false;
        QTest::newRow("field's chord") << true;
    }
    // Close's shortcut typed in the notes window's text closes the window,
    // which stores the note as the field shows it; in the row "field's
    // chord" Close has the text's Redo chord for its shortcut.
    void menuShortcutInTheNotesWindow()
    {
        QFETCH(bool, fieldsChord);
        f.add("GCA", {});
        f.w->updateList();
        f.selectRows({0});
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CachePersonalNotes")));
        const QPointer<NotesWin> notes = NotesWin::existing();
        QVERIFY(notes);
        QPlainTextEdit* text = notes->EditField1;
        text->setPlainText(QStringLiteral("Behind the oak"));
        text->moveCursor(QTextCursor::End);
        press(text, Qt::Key_X);
        press(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), QStringLiteral("Behind the oak"));

        QAction* close = MenuBar1::instance().item(QStringLiteral("FileClose"));
        const QKeySequence closeChord = close->shortcut();
        const auto restore = qScopeGuard([close, closeChord] { close->setShortcut(closeChord); });
        if (fieldsChord) {
            const QKeySequence redo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
            QVERIFY(QKeySequence::keyBindings(QKeySequence::Redo).contains(redo));
            close->setShortcut(redo);
        }
        const QKeyCombination chord = close->shortcut()[0];
        press(text, chord.key(), chord.keyboardModifiers());
        QTRY_VERIFY(!notes);
        const RecordSet rs = f.db().select(QStringLiteral("SELECT notes FROM geocaches"));
        QCOMPARE(rs.asText(0, 0), QStringLiteral("Behind the oak"));
    }
};

TV_TEST(KeyChordsTest)
#include "tst_keychords.moc"
