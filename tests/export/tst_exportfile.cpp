#include "DialogFixture.h"
#include "common/TestRegistry.h"
#include "export/exportWin.h"
#include "records/Global_variables.h"
#include "records/WallClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// What the Export dialog writes for a small library, compared with files
// kept beside the test: the listed caches, the whole library and one list,
// with caches that carry every field, one without details, non-ASCII text
// and characters that must be escaped.
class ExportFileTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    void store(const GeocacheRef& c)
    {
        QVERIFY(f.db().insertRecord(QStringLiteral("geocaches"), c->write()));
    }

    void fillLibrary()
    {
        GeocacheRef full = ExportTest::fullCache(QStringLiteral("GC1ABCD"));
        full->name = QStringLiteral("Mühle & <Brücke> \"Süd\"");
        full->cacheList = {QStringLiteral("1")};
        store(full);

        // Neither difficulty nor terrain: a cache still waiting for its details.
        auto bare = std::make_shared<Geocache>(QStringLiteral("Bare one"), QStringLiteral("GC2BARE"), 0, 0, 0);
        bare->latitude = -1.0;
        bare->longitude = -2.0;
        bare->created = WallClock::at(QDate(2007, 3, 4), QTime(5, 6, 7));
        store(bare);

        GeocacheRef other = ExportTest::fullCache(QStringLiteral("GC3OTHR"));
        other->name = QStringLiteral("Zebra's den");
        other->latitude = 46.5;
        other->longitude = 9.75;
        other->theTravelBug.reset();
        other->setFound(false);
        other->logs.removeLast();
        other->hint.clear();
        other->cacheList = {QStringLiteral("1"), QStringLiteral("7")};
        store(other);
    }

    // The file's lines, with the header's time (the time of writing) fixed.
    static QStringList lines(const QString& path)
    {
        QStringList out = ExportTest::readText(path).split(QLatin1Char('\n'));
        for (int i = 0; i < out.size() && i < 8; ++i)
            if (out[i].startsWith(QLatin1String("<time>")))
                out[i] = QStringLiteral("<time>(now)</time>");
        return out;
    }

private slots:
    void init() { f.begin(); }
    void cleanup() { f.end(); }

    void sameFileAsBefore_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("removeExtra");
        QTest::addColumn<QString>("logs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Current, every extra") << 0 << false << "5" << "export-current.gpx";
        QTest::newRow("Entire Library, as set") << 2 << true << "5" << "export-library.gpx";
        QTest::newRow("a list, two logs") << 3 << false << "2" << "export-list.gpx";
    }
    void sameFileAsBefore()
    {
        QFETCH(int, from);
        QFETCH(bool, removeExtra);
        QFETCH(QString, logs);
        QFETCH(QString, expected);
        fillLibrary();
        f.addSidebarList("Hikes", "1");
        f.w->updateList();
        QCOMPARE(f.w->listModel()->rows(), 3);

        const QString path = f.work.filePath(QStringLiteral("My Geocaches.gpx"));
        f.chooser.answers << path;
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        QVERIFY(d && d->isVisible());
        d->PopupMenu1->setCurrentIndex(from);
        d->CheckBox6->setChecked(removeExtra);
        d->EditField2->setText(logs);
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.messages, QStringList());
        QCOMPARE(lines(path), lines(QStringLiteral(TV_TEST_DATA "/") + expected));
    }

    // Rows with a cache of their own (details read or not) and rows without
    // one yet write the same file; rows without one are not made into caches.
    void currentWritesTheSameWhateverTheRowsHold_data()
    {
        QTest::addColumn<QList<int>>("madeRows");
        QTest::addColumn<QList<int>>("loadedRows");
        QTest::newRow("none made") << QList<int>() << QList<int>();
        QTest::newRow("one made, one read") << QList<int>{0, 2} << QList<int>{2};
        QTest::newRow("all read") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
    }
    void currentWritesTheSameWhateverTheRowsHold()
    {
        QFETCH(QList<int>, madeRows);
        QFETCH(QList<int>, loadedRows);
        fillLibrary();
        f.w->updateList();
        QCOMPARE(f.w->listModel()->rows(), 3);
        for (int row : madeRows) {
            const GeocacheRef c = f.w->cacheAtRow(row);
            QVERIFY(c);
            if (loadedRows.contains(row))
                QVERIFY(c->loadDetails());
        }
        const QString path = f.work.filePath(QStringLiteral("My Geocaches.gpx"));
        f.chooser.answers << path;
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        QVERIFY(d);
        d->PopupMenu1->setCurrentIndex(0);
        d->CheckBox6->setChecked(false);
        d->EditField2->setText(QStringLiteral("5"));
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.messages, QStringList());
        QCOMPARE(lines(path), lines(QStringLiteral(TV_TEST_DATA "/export-current.gpx")));
        int made = 0;
        for (int i = 0; i < f.w->geocaches.size(); ++i)
            made += f.w->geocaches.made(i) ? 1 : 0;
        // The unrated GC2BARE (row 0, by name) was made as it was read.
        QCOMPARE(f.w->listModel()->cell(0, 2), QStringLiteral("GC2BARE"));
        QCOMPARE(made, int(madeRows.size() + (madeRows.contains(0) ? 0 : 1)));
    }

    void listedCachesKeepTheirDetailsUnread()
    {
        fillLibrary();
        f.w->updateList();
        QCOMPARE(f.w->geocaches.size(), 3);
        for (const GeocacheRef& c : f.w->geocaches)
            QVERIFY(c->detailsPending());

        f.chooser.answers << f.work.filePath(QStringLiteral("out.gpx"));
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        QVERIFY(d && d->isVisible());
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(DialogFixture::codesIn(f.work.filePath(QStringLiteral("out.gpx"))).size(), 3);
        // The file has every description and log, the listed caches none.
        for (const GeocacheRef& c : f.w->geocaches) {
            QVERIFY2(c->detailsPending(), qPrintable(c->gccode));
            QVERIFY(c->logs.isEmpty() && c->longdescription.isEmpty());
        }
    }
};

TV_TEST(ExportFileTest)
#include "tst_exportfile.moc"
