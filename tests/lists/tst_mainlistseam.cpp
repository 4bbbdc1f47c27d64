/*
 * Tests MainList attached to bare widgets on a parentless form, with three hooks standing in for
 * the sidebar: its selected row, the selected list's id, and an id used for drops that is empty
 * for the Library and Last Import rows. Each test starts from a fresh library and reset sidebar
 * state, and then the list is opened. The tests check which caches are listed for a sidebar
 * selection, that a selected row goes out through showCache, and that files dropped on the model
 * go out through filesDropped with the list id.
 */
#include "browser/MainList.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

// The main list without a main window: its controls, a library of three
// caches, two of them in the user list "1", and the sidebar's selection as
// the window would give it.
class MainListSeamTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestLibrary> lib;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<WindowTimer> searchTimer;
    std::unique_ptr<MainList> list;
    CacheListView* view = nullptr;
    int sidebarRow = 0;
    QString sidebarId;

    // Codes are sorted so that comparisons do not depend on the list's order.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (const GeocacheRef& cache : list->listedCaches())
            codes << cache->gccode;
        codes.sort();
        return codes;
    }

private slots:
    void init()
    {
        lib = std::make_unique<TestLibrary>();
        lib->add(QStringLiteral("GCA"), {QStringLiteral("1")});
        lib->add(QStringLiteral("GCB"), {QStringLiteral("1")});
        lib->add(QStringLiteral("GCC"), {});
        form = std::make_unique<QWidget>();
        // The combo boxes are children of the form, which deletes them in cleanup.
        auto popup = [this](const QStringList& rows) {
            auto* box = new QComboBox(form.get());
            box->addItems(rows);
            return box;
        };
        view = new CacheListView(form.get());
        searchTimer = std::make_unique<WindowTimer>(nullptr, 500, WindowTimer::ModeOff);
        list = std::make_unique<MainList>();
        // Every widget given here is a child of the form, which is destroyed after the list in
        // cleanup.
        list->attach({view, new QLineEdit(form.get()), new QLineEdit(form.get()), popup({"All", "Not Found", "Found"}),
                      popup({"All"}), popup({"All", "N"}), popup({}), new QLabel(form.get()),
                      new MainToolbar(form.get()), new PictureCanvas(form.get()), searchTimer.get()});
        sidebarRow = 0;
        sidebarId.clear();
        // Row 0 is Library and row 1 is Last Import; the third hook returns the id only for rows
        // after those two.
        list->setHooks({[this] { return sidebarRow; }, [this] { return sidebarId; },
                        [this] { return sidebarRow > 1 ? sidebarId : QString(); }});
        list->Listbox1_Open();
        list->loaded = true;
    }

    void cleanup()
    {
        // The list goes before the timer and the form it points into.
        list.reset();
        searchTimer.reset();
        form.reset();
        lib.reset();
    }

    void theSidebarsSelectionChoosesTheCaches_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("Library") << 0 << QString() << QStringList({"GCA", "GCB", "GCC"});
        QTest::newRow("a user list") << 2 << QStringLiteral("1") << QStringList({"GCA", "GCB"});
        // Row -1, with nothing selected, lists the whole library just as row 0 does.
        QTest::newRow("nothing selected") << -1 << QString() << QStringList({"GCA", "GCB", "GCC"});
    }
    void theSidebarsSelectionChoosesTheCaches()
    {
        QFETCH(int, row);
        QFETCH(QString, id);
        QFETCH(QStringList, codes);
        sidebarRow = row;
        sidebarId = id;
        list->updateList();
        QCOMPARE(listedCodes(), codes);
        // The model shows as many rows as listedCaches returns.
        QCOMPARE(list->listModel()->rows(), int(codes.size()));
    }

    void aSelectedRowIsShownInTheDetailsPanel()
    {
        list->updateList();
        QSignalSpy shown(list.get(), &MainList::showCache);
        list->setRowSelected(1, true);
        // The change handler reacts to the selection set just before it, and it is what emits
        // showCache.
        list->Listbox1_Change();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<GeocacheRef>(), list->cacheAtRow(1));
        // The second argument is the timer mode ModeMultiple.
        QCOMPARE(shown.at(0).at(1).toInt(), int(WindowTimer::ModeMultiple));
        QCOMPARE(list->selectedCaches(), QList<GeocacheRef>({list->cacheAtRow(1)}));
    }

    void droppedFilesGoToTheSidebarsUserList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("listId");
        QTest::newRow("Library") << 0 << QString();
        QTest::newRow("Last Import") << 1 << QString();
        QTest::newRow("a user list") << 2 << QStringLiteral("1");
    }
    void droppedFilesGoToTheSidebarsUserList()
    {
        QFETCH(int, row);
        QFETCH(QString, listId);
        sidebarRow = row;
        // Last Import has the id "0", yet its drop goes out with an empty list id, because the
        // drop hook passes ids only for rows above 1.
        sidebarId = row == 1 ? QStringLiteral("0") : listId;
        QSignalSpy dropped(list.get(), &MainList::filesDropped);
        QMimeData data;
        const QString file = lib->dir.filePath(QStringLiteral("walk.gpx"));
        data.setUrls({QUrl::fromLocalFile(file)});
        // Dropped on no row and no column, as on the empty space in the list.
        QVERIFY(list->listModel()->dropMimeData(&data, Qt::CopyAction, -1, -1, QModelIndex()));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList({file}));
        QCOMPARE(dropped.at(0).at(1).toString(), listId);
    }
};

TV_TEST(MainListSeamTest)
#include "tst_mainlistseam.moc"
