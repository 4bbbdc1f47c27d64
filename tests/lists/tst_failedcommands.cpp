#include "common/EngineTransaction.h"
#include "RefusedWrites.h"
#include "WindowFixture.h"
#include "browser/core/CacheListTable.h"
#include "common/FailingWrites.h"
#include "common/LibraryDump.h"
#include "common/TestRegistry.h"
#include "mainwindow/WindowTimer.h"

#include "app/MenuBar1.h"
#include "app/MessageBoxNotifier.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

namespace {

// The program's own message boxes, and a user who reads each: what the box
// says, and what the window around it shows, then a click on OK.
struct UserAtTheBoxes : QObject {
    std::function<QString()> look;
    QStringList messages;
    QStringList seen;
    MessageBoxNotifier boxes;
    QTimer reader;

    UserAtTheBoxes()
    {
        reader.setInterval(20);
        connect(&reader, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            messages << box->text();
            if (look)
                seen << look();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    }
    void start()
    {
        Notifier::install(&boxes);
        reader.start();
    }
};

}  // namespace

// Commands of the main window on a library that fails them part-way (a disk
// that fails from some write on, or a row the library refuses while the
// transaction stays open): each command is told once, in one box the user
// closes with OK, the library stays as it was, the window shows what is
// stored (the main list already behind the box), and the program still
// reads and quits at once.
class FailedCommandsTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    std::unique_ptr<UserAtTheBoxes> user;

    // 800 caches in list 1 of lists 1 and 2 (a page cache small enough that
    // a command writes while it runs).
    void fill()
    {
        f.w->newCachList();
        f.w->newCachList();
        QVERIFY(f.db().execute(QStringLiteral("PRAGMA cache_size = 8")));
        QVERIFY(f.db().begin());
        for (int i = 0; i < 800; ++i)
            f.add(QStringLiteral("GC%1").arg(i + 100), {QStringLiteral("1")});
        QVERIFY(f.db().commit());
    }

    // The main list as the user sees it: the count in the status line, and
    // each row's code with its found box.
    QString listShown() const
    {
        QStringList rows;
        const CacheListModel* m = f.w->listModel();
        for (int r = 0; r < m->rows(); ++r)
            rows << m->cell(r, CacheListModel::CodeColumn) + (m->checked(r) ? "+" : "");
        rows.sort();
        return f.w->StaticText10->text().section(QLatin1Char(' '), 0, 0) + " caches: " + rows.join(',');
    }
    // The same for the stored caches of a list ("" the library).
    QString listStored(const QString& id)
    {
        const RecordSet rs = id.isEmpty()
            ? f.db().select(QStringLiteral("SELECT gccode, found FROM geocaches"))
            : f.db().select(QStringLiteral("SELECT gccode, found FROM geocaches WHERE cachelist LIKE ?"),
                            {QStringLiteral("%,") + id + QStringLiteral(",%")});
        QStringList rows;
        for (int r = 0; r < rs.rowCount(); ++r)
            rows << rs.asText(r, 0) + (rs.asBool(r, 1) ? "+" : "");
        rows.sort();
        return QStringLiteral("%1 caches: ").arg(rs.rowCount()) + rows.join(',');
    }
    QStringList sidebarStored()
    {
        QStringList out{"Library|", "Last Import|0"};
        for (const CacheListRow& l : CacheListTable::readLists(f.db()).value_or(QList<CacheListRow>()))
            out << l.name + "|" + l.id;
        return out;
    }
    // What the main list shows of each list when it shows what is stored,
    // read while the library can be read: a full disk may keep it from
    // being read until the disk has room again, and a failed command
    // leaves it as it was.
    QHash<QString, QString> storedLists;
    QString listAsStored() const { return storedLists.value(f.w->selectedListId(), QStringLiteral("?")); }

private slots:
    void initTestCase() { FailingWrites::install(); }
    void init()
    {
        f.start();
        user = std::make_unique<UserAtTheBoxes>();
        user->look = [this] { return listShown() == listAsStored() ? QStringLiteral("as stored") : listShown(); };
        user->start();
    }
    void cleanup()
    {
        FailingWrites::disarm();
        f.stop();
        user.reset();
    }

    void toldOnceLibraryUnchanged_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("refused");  // a row refused, else a full disk
        QTest::addColumn<int>("nth");       // the write that fails: a row, or a page written to disk
        QTest::addColumn<QString>("message");
        const struct {
            const char* command;
            const char* lost;
            QList<int> diskWrites;
            int refusedRow;
        } commands[] = {
            {"Backspace in Library", "no cache was deleted", {1, 6, 40}, 400},
            {"drop on a list", "no cache was added to the list", {1, 6, 40}, 400},
            {"delete list button", "the list was not deleted", {1, 6, 40}, 400},
            {"rename", "the list keeps its former name", {1}, 1},
            {"reorder", "the lists keep their former order", {1}, 2},
            {"found tick", "no found mark was changed", {1, 40}, 400},
        };
        for (const auto& c : commands) {
            for (int nth : c.diskWrites)
                QTest::addRow("%s, disk full at write %d", c.command, nth)
                    << c.command << false << nth << QStringLiteral("The disk is full: %1.").arg(c.lost);
            QTest::addRow("%s, row %d refused", c.command, c.refusedRow)
                << c.command << true << c.refusedRow
                << QStringLiteral("The library could not be changed (refused): %1.").arg(c.lost);
        }
    }
    void toldOnceLibraryUnchanged()
    {
        QFETCH(QString, command);
        QFETCH(bool, refused);
        QFETCH(int, nth);
        QFETCH(QString, message);
        MainWindow* w = f.w;
        QTreeWidget* box = w->CacheListbox;
        fill();
        f.selectSidebarRow(command == "delete list button" ? 2 : command == "reorder" ? 3 : 0);
        w->Listbox1->selectAll();
        w->Listbox1->setFocus();
        QLineEdit* editor = nullptr;
        if (command == "rename") {
            box->editItem(box->topLevelItem(3), 0);
            editor = box->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(QStringLiteral("Weekend"));
        }
        const QString before = libraryDump(f.db());
        for (const QString& id : {"", "1", "2"})
            storedLists.insert(id, listStored(id));
        const QStringList sidebar = sidebarStored();
        QCOMPARE(listShown(), listAsStored());
        QCOMPARE(f.sidebarTexts(), sidebar);

        if (refused)
            RefusedWrites::arm(f.db(), nth);
        else
            FailingWrites::arm(nth, SQLITE_FULL, true);
        if (command == "Backspace in Library") {
            QTest::keyClick(w->Listbox1, Qt::Key_Backspace);
        } else if (command == "drop on a list") {
            QVERIFY(f.dropOnSidebar(WindowFixture::cacheDrag(), 3));
        } else if (command == "delete list button") {
            w->BevelButton2->click();
        } else if (command == "rename") {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (command == "reorder") {
            // List 2 dragged above list 1.
            std::unique_ptr<QMimeData> own(box->model()->mimeData({box->model()->index(3, 0)}));
            const QRect firstUser = box->visualItemRect(box->topLevelItem(2));
            QDropEvent drop(QPointF(firstUser.center().x(), firstUser.top() + 2), Qt::MoveAction, own.get(),
                            Qt::LeftButton, Qt::NoModifier);
            SidebarHooks::of(box)->handleDrop(&drop);
            QTRY_COMPARE(w->updateOrderTimer->mode(), WindowTimer::ModeOff);
        } else {
            const QModelIndex found = w->listModel()->index(0, CacheListModel::FoundColumn);
            QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, w->Listbox1->visualRect(found).center());
        }
        // Timers that refresh or look up meanwhile add nothing.
        QTest::qWait(50);
        QCOMPARE(user->messages, QStringList{message});
        QCOMPARE(user->seen, QStringList{"as stored"});
        QVERIFY(!engineInTransaction(f.db()));
        QCOMPARE(listShown(), listAsStored());
        QCOMPARE(f.sidebarTexts(), sidebar);
        // The details panel has shown what it was to show: no cache is found.
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QVERIFY2(w->StaticText16->text() == "Found:" || w->StaticText16->text() == "Found: n/a",
                 qPrintable(w->StaticText16->text()));

        // While the disk stays full, refreshes and File > Quit say nothing more.
        w->updateList();
        w->updateList();
        QCOMPARE(user->messages, QStringList{message});
        QAction* quit = MenuBar1::instance().item(QStringLiteral("FileQuit"));
        QVERIFY(quit);
        quit->trigger();
        QCOMPARE(user->messages, QStringList{message});
        QVERIFY(!engineInTransaction(f.db()));

        FailingWrites::disarm();
        const QString path = f.db().databaseFile();
        f.db().close();
        QCOMPARE(libraryDump(path), before);
    }
};

TV_TEST(FailedCommandsTest)
#include "tst_failedcommands.moc"
