#include "KeyChords.h"
#include "WindowFixture.h"
#include "common/TestRegistry.h"
#include "app/MenuBar1.h"
#include "mainwindow/WindowTimer.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>

using KeyChords::press;

// Keys on the main window's controls are read from the key and its
// modifiers: a Ctrl chord whose text is that of a named key (Ctrl+H that of
// Backspace, Ctrl+C that of the keypad's Enter, Ctrl+M that of Return)
// deletes nothing and runs nothing, and the control's own Ctrl commands
// (copy) work.
class KeyChordsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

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
        f.start();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { f.stop(); }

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
};

TV_TEST(KeyChordsTest)
#include "tst_keychords.moc"
