/*
 * Tests ListSidebar attached to a bare tree widget, a button and a timer, with FakeMainWindow
 * installed as the MainWindowInterface instead of a real window. Each test starts from a fresh
 * TestLibrary holding two user lists, whose rows follow the fixed Library and Last Import rows
 * once CacheListbox_Open has run. Drops are built at the centre of a row and passed to the handler
 * SidebarHooks finds for the tree, so the widget must be shown before any drop. Cleanup destroys
 * the sidebar before the widgets it was given, and uninstalls the window before deleting it.
 */
#include "browser/ListSidebar.h"
#include "browser/SidebarHooks.h"
#include "browser/core/CacheDrag.h"
#include "browser/core/CacheListTable.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "export/core/CacheGathering.h"
#include "import/Importer.h"
#include "mainwindow/MainWindowInterface.h"
#include "mainwindow/WindowTimer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QUrl>

namespace {

// A main window as the sidebar sees it.
class FakeMainWindow : public MainWindowInterface {
public:
    // Every query answers empty and every command does nothing, so only what the sidebar does on
    // its own is observed.
    QList<GeocacheRef> listedCaches() const override { return {}; }
    std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const override { return {}; }
    void showOnlyCaches(const QList<GeocacheRef>&) override {}
    void selectCacheFromMap(const GeocacheRef&, bool) override {}
    QString currentLocationText() const override { return {}; }
    void updateList() override {}
    QString selectedUserListId() const override { return {}; }
    QList<UserList> userLists() const override { return {}; }
    void import_GPX(const QString&, const QString&, const QString&, int) override {}
    Importer& importer() override { return m_importer; }
    QWidget* dialogParent() override { return nullptr; }

private:
    // The importer is built on this window, so it lives exactly as long as the fake does.
    Importer m_importer{*this};
};

}  // namespace

// The sidebar without a main window: its controls, a library with two user
// lists, and the main list's selection as the window would give it.
class ListSidebarSeamTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestLibrary> lib;
    std::unique_ptr<FakeMainWindow> window;
    std::unique_ptr<QTreeWidget> box;
    std::unique_ptr<QPushButton> minus;
    std::unique_ptr<WindowTimer> orderTimer;
    std::unique_ptr<ListSidebar> sidebar;

    int selectedRow() const
    {
        const QList<QTreeWidgetItem*> items = box->selectedItems();
        return items.isEmpty() ? -1 : box->indexOfTopLevelItem(items.first());
    }

    // Returns whether the sidebar's drop handler accepted the drop; the event only points at the
    // data, which must outlive the call.
    bool dropOn(int row, const QMimeData& data)
    {
        QDropEvent drop(QPointF(box->visualItemRect(box->topLevelItem(row)).center()), Qt::CopyAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        return SidebarHooks::of(box.get())->handleDrop(&drop);
    }

private slots:
    void init()
    {
        lib = std::make_unique<TestLibrary>();
        // Two lists, which the drops below find as ids "1" and "2" on rows 2 and 3.
        QVERIFY(CacheListTable::newCachList(lib->db()));
        QVERIFY(CacheListTable::newCachList(lib->db()));
        window = std::make_unique<FakeMainWindow>();
        MainWindowInterface::install(window.get());
        box = std::make_unique<QTreeWidget>();
        box->setColumnCount(2);
        box->hideColumn(1);
        box->setHeaderHidden(true);
        for (const QString& name : {QStringLiteral("Library"), QStringLiteral("Last Import")})
            new QTreeWidgetItem(box.get(), QStringList{name, QString()});
        box->resize(140, 300);
        minus = std::make_unique<QPushButton>();
        orderTimer = std::make_unique<WindowTimer>(nullptr, 100, WindowTimer::ModeOff);
        sidebar = std::make_unique<ListSidebar>(*window);
        sidebar->attach(box.get(), minus.get(), orderTimer.get());
        sidebar->CacheListbox_Open();
        // Shown and exposed so that visualItemRect gives real geometry for dropOn.
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    void cleanup()
    {
        // The sidebar goes first, while the tree, button and timer it was attached to still exist.
        sidebar.reset();
        orderTimer.reset();
        minus.reset();
        box.reset();
        // Uninstalled before the window is deleted, so no interface pointing at a deleted window
        // stays installed.
        MainWindowInterface::install(nullptr);
        window.reset();
        lib.reset();
    }

    void droppedCachesAreTheMainListsSelection()
    {
        lib->add("GCA", {});
        lib->add("GCB", {});
        const GeocacheRef selected = lib->listed("GCA");
        // Only GCA is the main list's selection; GCB is in the library but must stay out of the
        // list.
        sidebar->setSelectedCaches([&] { return QList<GeocacheRef>{selected}; });
        QMimeData data;
        data.setData(CacheDrag::mimeType(), CacheDrag::content());
        // Row 3 is the second user list, id "2"; the caches that land in it come from the
        // selection callback, not from the mime data.
        QVERIFY(dropOn(3, data));
        QCOMPARE(lib->membership("GCA"), QStringLiteral(",2,"));
        QCOMPARE(lib->membership("GCB"), QStringLiteral(","));
        // The cache held in memory joins the list too, not just its database row.
        QCOMPARE(selected->cacheList, QStringList({"2"}));
        // The drop target becomes the selected row.
        QCOMPARE(selectedRow(), 3);
    }

    void droppedFilesAreHandedToTheWindow_data()
    {
        QTest::addColumn<bool>("windowCloses");
        QTest::newRow("window stays") << false;
        QTest::newRow("window closes during the import") << true;
    }
    void droppedFilesAreHandedToTheWindow()
    {
        QFETCH(bool, windowCloses);
        QSignalSpy dropped(sidebar.get(), &ListSidebar::filesDropped);
        connect(sidebar.get(), &ListSidebar::filesDropped, this, [&] {
            // Uninstalling the interface inside the signal plays the window closing during the
            // import; the sidebar must then leave its selection alone.
            if (windowCloses)
                MainWindowInterface::install(nullptr);
        });
        QMimeData data;
        const QString file = lib->dir.filePath(QStringLiteral("walk.GPX"));
        data.setUrls({QUrl::fromLocalFile(file)});
        // Row 2 is the first user list, so the files go out with its id "1".
        QVERIFY(dropOn(2, data));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList({file}));
        QCOMPARE(dropped.at(0).at(1).toString(), QStringLiteral("1"));
        // A closed window's sidebar is left as it is.
        QCOMPARE(selectedRow(), windowCloses ? -1 : 2);
    }

    void theFocusGoesOnToTheMainList()
    {
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        box->clearFocus();
        QSignalSpy passed(sidebar.get(), &ListSidebar::focusPassedOn);
        // Taking mouse focus makes the sidebar emit focusPassedOn; the check polls rather than
        // assuming the signal arrives before setFocus returns.
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!passed.isEmpty());
    }
};

TV_TEST(ListSidebarSeamTest)
#include "tst_listsidebarseam.moc"
