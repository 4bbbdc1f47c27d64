/*
 * Checks the one menu bar against a fixed description: the menus in order with their object names
 * and titles, each item's name, text, shortcut and auto-enable flag, that no shortcut is used
 * twice, and the roles of Quit, Preferences and About. Every test reads MenuBar1::instance() and
 * looks each item up two ways, by its position in its menu and by its name through item(), so the
 * two lookups must agree. The rows of items_data are the single description that the other tests
 * are checked against, so an item added to the bar needs a row here.
 */
#include "app/MenuBar1.h"
#include "common/TestRegistry.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QTest>

// Every menu and item of the one menu bar, found by its name.
class MenuBarTest : public QObject {
    Q_OBJECT

private slots:
    void menusInOrder()
    {
        // Each entry is "objectName=title", and the title is kept as it was set, so "&File" still
        // has its mnemonic ampersand.
        QStringList names;
        for (QMenu* m : MenuBar1::instance().menus())
            names << m->objectName() + QLatin1Char('=') + m->title();
        // The whole list is compared, so an extra menu, a missing one or a change of order each
        // fails.
        QCOMPARE(names, QStringList({"FileMenu=&File", "EditMenu=&Edit", "CacheMenu=Cache", "HelpMenu=Help"}));
    }

    void items_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");  // name|text|shortcut|autoenable
        // A separator is written with text "-" and no shortcut. An empty third field makes an
        // empty QKeySequence, so an item that should have no shortcut fails if it gets one.
        QTest::newRow("File") << "FileMenu"
                              << QStringList{"FileNewCachelist|New Cachelist|Ctrl+N|1",
                                             "FileImport|Import Caches...|Ctrl+O|1",
                                             "FileOpenDatabase|Open Library...||1",
                                             "FileClose|Close|Ctrl+W|1",
                                             "UntitledSeparator0|-||1",
                                             "FileExport|Export to GPX...|Ctrl+E|1",
                                             "UntitledSeparator|-||1",
                                             "FileQuit|&Quit|Ctrl+Q|1"};
        QTest::newRow("Edit") << "EditMenu"
                              << QStringList{"EditUndo|&Undo|Ctrl+Z|1",         "UntitledMenu1|-||1",
                                             "EditCut|Cu&t|Ctrl+X|1",           "EditCopy|&Copy|Ctrl+C|1",
                                             "EditPaste|&Paste|Ctrl+V|1",       "EditClear|&Delete||0",
                                             "UntitledMenu0|-||1",              "EditSelectAll|Select &All|Ctrl+A|1",
                                             "UntitledSeparator3|-||1",         "EditPreferences|Preferences...|Ctrl+,|1"};
        QTest::newRow("Cache") << "CacheMenu"
                               << QStringList{"CacheAdd|Add...|Ctrl+G|1",
                                              "UntitledSeparator6|-||1",
                                              "CacheUploadtoGPS|Upload to GPS...|Ctrl+U|1",
                                              "CacheDownloadfromGPS|Download from GPS...|Ctrl+D|1",
                                              "UntitledSeparator2|-||1",
                                              "CacheShowMap|Show Map...|Ctrl+M|1",
                                              "CacheShowonWebsite|Show on Website...||0",
                                              "UntitledSeparator5|-||1",
                                              "CacheViewLogs|Logs...|Ctrl+L|0",
                                              "CacheViewMoreInfo|More Info...|Ctrl+I|1",
                                              "CachePersonalNotes|Personal Notes...||0",
                                              "CacheUpdateInfo|Update Info||0",
                                              "UntitledSeparator4|-||1",
                                              "CacheSetLocation|Set Current Location|Ctrl+S|0",
                                              "UntitledSeparator1|-||1",
                                              "CacheRemovefromLibrary|Remove from Library||0"};
        QTest::newRow("Help") << "HelpMenu"
                              << QStringList{"HelpAboutTrailvault|About Trailvault...||1", "SeparatorMenu|-||1"};
    }

    void items()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        MenuBar1& bar = MenuBar1::instance();
        QMenu* m = bar.menu(menu);
        QVERIFY(m);
        const QList<QAction*> actions = m->actions();
        // The sizes are checked first so that the loop below never indexes past either list.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            // Each row splits into exactly four fields, so no name, text or shortcut here may
            // contain a '|'.
            const QStringList parts = items[i].split(QLatin1Char('|'));
            QAction* a = actions[i];
            QCOMPARE(a->objectName(), parts[0]);
            // The lookup by name must return the very QAction at this position, not merely one
            // with an equal name.
            QCOMPARE(bar.item(parts[0]), a);
            // For a separator only isSeparator() is checked; its text is not compared.
            if (parts[1] == QLatin1String("-")) {
                QVERIFY(a->isSeparator());
            } else {
                QCOMPARE(a->text(), parts[1]);
            }
            QCOMPARE(a->shortcut(), QKeySequence(parts[2]));
            // The fourth field is "1" or "0". For example, "EditClear" has "0", so
            // autoEnable("EditClear") must be false.
            QCOMPARE(bar.autoEnable(parts[0]), parts[3] == QLatin1String("1"));
        }
    }

    // Items with no shortcut are skipped, and the first repeat fails with the repeated key as its
    // message.
    void shortcutsAreUnique()
    {
        QSet<QString> seen;
        for (QMenu* m : MenuBar1::instance().menus())
            for (QAction* a : m->actions()) {
                if (a->shortcut().isEmpty())
                    continue;
                const QString key = a->shortcut().toString();
                QVERIFY2(!seen.contains(key), qPrintable(key));
                seen.insert(key);
            }
        // 18 is the count of non-empty shortcuts in items_data: 5 in File, 6 in Edit, 7 in Cache
        // and none in Help.
        QCOMPARE(seen.size(), 18);
    }

    // Qt uses these roles on macOS to move Quit, Preferences and About into the application menu.
    // NoRole on FileImport keeps that item in the File menu whatever its text.
    void kinds()
    {
        MenuBar1& bar = MenuBar1::instance();
        QCOMPARE(bar.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
        QCOMPARE(bar.item(QStringLiteral("EditPreferences"))->menuRole(), QAction::PreferencesRole);
        QCOMPARE(bar.item(QStringLiteral("HelpAboutTrailvault"))->menuRole(), QAction::AboutRole);
        QCOMPARE(bar.item(QStringLiteral("FileImport"))->menuRole(), QAction::NoRole);
    }
};

TV_TEST(MenuBarTest)
#include "tst_menubar.moc"
