/*
 * Checks the importer and the Add dialog against FakeMainWindow, installed through
 * MainWindowInterface, and against FixedAnswer, a DuplicateQuestion that always answers 1 and
 * counts how often it is asked. init installs fresh objects before each test. cleanup closes any
 * Add dialog, delivers deferred deletes, uninstalls the question and the window, and only then
 * destroys them and the library. Each test therefore starts with no dialog, window or registered
 * question left over from the one before. The tests read the results through the importer's
 * signals, the window's counters and the stored rows.
 */
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "common/WindowProbe.h"
#include "export/core/CacheGathering.h"
#include "import/DuplicateQuestion.h"
#include "import/Importer.h"
#include "import/addWin.h"
#include "import/core/ImportGuard.h"
#include "mainwindow/MainWindowInterface.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A main window as the importer and the Add dialog see it.
class FakeMainWindow : public MainWindowInterface {
public:
    QString userList;
    QString location;
    int listUpdates = 0;

    QList<GeocacheRef> listedCaches() const override { return {}; }
    std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const override { return {}; }
    void showOnlyCaches(const QList<GeocacheRef>&) override {}
    void selectCacheFromMap(const GeocacheRef&, bool) override {}
    QString currentLocationText() const override { return location; }
    void updateList() override { ++listUpdates; }
    QString selectedUserListId() const override { return userList; }
    QList<UserList> userLists() const override { return {}; }
    void import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy) override
    {
        m_importer.import_GPX(file, listId, progressText, policy);
    }
    Importer& importer() override { return m_importer; }
    QWidget* dialogParent() override { return nullptr; }

private:
    // Declared after userList and location, so those fields are constructed before the importer
    // receives *this.
    Importer m_importer{*this};
};

class FixedAnswer : public DuplicateQuestion {
public:
    int ask() override
    {
        // asked lets a test prove that no question came up.
        ++asked;
        return 1;
    }
    int asked = 0;
};

}  // namespace

// The importer and the Add dialog without a main window: what they ask of
// the window (MainWindowInterface) and what the importer announces.
class ImporterSeamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestLibrary> lib;
    std::unique_ptr<RecordingCacheHost> host;
    std::unique_ptr<FakeMainWindow> window;
    FixedAnswer question;

private slots:
    void init()
    {
        lib = std::make_unique<TestLibrary>();
        host = std::make_unique<RecordingCacheHost>();
        window = std::make_unique<FakeMainWindow>();
        MainWindowInterface::install(window.get());
        // The member is reset by assignment rather than replaced, because it is installed by
        // address.
        question = FixedAnswer();
        DuplicateQuestion::install(&question);
    }
    void cleanup()
    {
        if (addWin* add = addWin::existing())
            add->close();
        // Deferred deletes are delivered now, so a dialog closed above is destroyed before the
        // window is uninstalled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DuplicateQuestion::install(nullptr);
        MainWindowInterface::install(nullptr);
        window.reset();
        host.reset();
        lib.reset();
    }

    void addGoesThroughTheWindowsImporter()
    {
        window->userList = QStringLiteral("7");
        window->location = QStringLiteral("N 47° 30.000 E 008° 15.000");
        QSignalSpy taken(&window->importer(), &Importer::cacheTaken);
        addWin* add = addWin::instance();
        QCOMPARE(add->LocationField->text(), window->location);
        add->EditField1->setText(QStringLiteral("By hand"));
        // The code is typed in lower case and stored as GC9ZZ9.
        add->EditField2->setText(QStringLiteral("gc9zz9"));
        add->PushButton2_Action();

        QCOMPARE(taken.size(), 1);
        const GeocacheRef cache = taken.first().first().value<GeocacheRef>();
        QVERIFY(cache);
        QCOMPARE(cache->gccode, QStringLiteral("GC9ZZ9"));
        QCOMPARE(window->importer().importOption, int(CacheIntake::New));
        QCOMPARE(lib->rows(QStringLiteral("GC9ZZ9")), 1);
        QCOMPARE(lib->members(QStringLiteral("7")), QStringList{QStringLiteral("GC9ZZ9")});
        // The cache joins both the window's selected list "7" and list "0".
        QCOMPARE(lib->members(QStringLiteral("0")), QStringList{QStringLiteral("GC9ZZ9")});
        // "N 47° 30.000" gives 47 + 30/60 = 47.5.
        QCOMPARE(lib->stored(QStringLiteral("GC9ZZ9"))->latitude, 47.5);
        QCOMPARE(host->count(QStringLiteral("GC9ZZ9")), 1);
        // The importer asks the window to refresh its list once.
        QCOMPARE(window->listUpdates, 1);
        QVERIFY(!addWin::existing());
        QVERIFY(!mainWindowOpen());
    }

    void addWithoutAWindowStoresNothing()
    {
        // The window is uninstalled before the dialog opens, so the dialog has no importer to
        // reach.
        MainWindowInterface::install(nullptr);
        addWin* add = addWin::instance();
        add->EditField1->setText(QStringLiteral("Nowhere"));
        add->EditField2->setText(QStringLiteral("GC9ZZ8"));
        add->PushButton2_Action();
        QCOMPARE(lib->rows(), 0);
        QVERIFY(!mainWindowOpen());
    }

    void anImportEndsWithTheNotice()
    {
        QSignalSpy ended(&window->importer(), &Importer::importEnded);
        window->importer().import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), -1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(lib->rows(), 4);
        QCOMPARE(window->importer().duplicatesOption, -1);
    }

    void importsAskedForMeanwhileWaitAndRunAfter()
    {
        QSignalSpy ended(&window->importer(), &Importer::importEnded);
        {
            const ImportGuard::Scope running;
            // While the Scope is held, the import is kept waiting rather than run.
            window->import_GPX(dataFile("pocketquery.gpx"), QString(), QStringLiteral("Importing GPX File"), 1);
            QCOMPARE(ended.size(), 0);
            QCOMPARE(lib->rows(), 0);
        }
        // The next import runs, then the one that waited (Replace: no question).
        window->importer().import_LOC(dataFile("caches.loc"), QString(), 1);
        QCOMPARE(ended.size(), 2);
        QVERIFY(lib->rows() > 4);
        // The waiting import uses the policy it was given, so the question is never asked.
        QCOMPARE(question.asked, 0);
    }
};

TV_TEST(ImporterSeamTest)
#include "tst_importerseam.moc"
