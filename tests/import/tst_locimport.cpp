/*
 * Tests the LOC importer end to end through a TestLibrary, with a RecordingCacheHost catching what
 * is queued for the lookup. Most tests import either a one-waypoint LOC document built inline
 * around a name text or a data file. They then read the stored geocaches, their list membership
 * and the host's queue back. nameText alone calls LocReader::nameTextOf directly. locFile checks
 * the stored fields against a local cache-site address, duplicates checks both answers to the
 * duplicate question on a cache edited between two imports, and cancelAfterThree checks what a
 * cancelled import leaves behind.
 */
#include "common/TestLibrary.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "import/core/LocReader.h"

#include <QTest>

using Format = ImportFrame::Format;

// LOC files: the name text and its split into name and owner, the fields a
// LOC waypoint gives, the detail page address, the lookup queue, duplicates.
class LocImportTest : public QObject {
    Q_OBJECT

private slots:
    // The split of a name text into name and owner, through the import of
    // a waypoint that carries it.
    void nameSplit_data()
    {
        // Each row gives a raw name text and the name and owner expected once it is split at a
        // "by" standing as a word. The rows cover "by" inside words, letter case, tabs, a leading
        // or trailing "by", and surrounding blanks.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::newRow("name by owner") << "Old Mill by Riverside Scouts" << "Old Mill" << "Riverside Scouts";
        // In "Derby Hill by Scouts" the "by" ending "Derby" has no blank before it, so the split
        // comes at the later " by ".
        QTest::newRow("by inside a word before") << "Derby Hill by Scouts" << "Derby Hill" << "Scouts";
        // Here two standalone "by"s appear and the expected name keeps the first, so the split is
        // made at the last one.
        QTest::newRow("by in the name") << "Stand by Me by Scouts" << "Stand by Me" << "Scouts";
        // Only a "by" that stands as a word splits.
        QTest::newRow("by inside the owner") << "Bridge by Kirkby Walkers" << "Bridge" << "Kirkby Walkers";
        // "Bobby" ends in "by" without a blank before it, so the owner stays whole.
        QTest::newRow("owner ends in by") << "Cache by Bobby" << "Cache" << "Bobby";
        // With no standalone "by" the whole text is the name and the owner is empty.
        QTest::newRow("by only inside words") << "Derby Standby" << "Derby Standby" << "";
        QTest::newRow("by in any case") << "Old Mill BY Anna" << "Old Mill" << "Anna";
        QTest::newRow("by between tabs") << "Old Mill\tby\tAnna" << "Old Mill" << "Anna";
        // A text that begins with "by" gives an empty name, and what follows becomes the owner.
        QTest::newRow("starts with by") << "by Anna" << "" << "Anna";
        QTest::newRow("no by") << "Old Mill" << "Old Mill" << "";
        QTest::newRow("ends in by") << "Old Mill by" << "Old Mill" << "";
        // Blanks are trimmed at both ends and around the split, and runs of blanks inside the name
        // are squeezed.
        QTest::newRow("blanks") << "  Old Mill   by  Anna  " << "Old Mill" << "Anna";
        QTest::newRow("empty") << "" << "" << "";
    }
    void nameSplit()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        TestLibrary lib;
        RecordingCacheHost host;
        // The row's text goes inside a CDATA section of a fixed waypoint GC1A37. It is converted
        // to UTF-8 because the document is a byte array.
        const QByteArray loc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\">\n<waypoint>\n"
                               "<name id=\"GC1A37\"><![CDATA[" + text.toUtf8() + "]]></name>\n"
                               "<coord lat=\"36.5\" lon=\"-86.5\"/>\n</waypoint>\n</loc>\n";
        QCOMPARE(lib.importLoc(loc).status, ImportFrame::Result::Imported);
        // The stored cache is fetched by code and checked for null before its fields are read.
        const GeocacheRef stored = lib.stored(QStringLiteral("GC1A37"));
        QVERIFY(stored);
        QCOMPARE(stored->name, name);
        QCOMPARE(stored->owner, owner);
    }

    // A name text inside its CDATA section is cleaned as the whole file is:
    // entities (numeric ones too) decoded, runs of blanks squeezed.
    void cdataNamesAreCleaned_data()
    {
        // Each row names a cache in cdata_names.loc by its code and gives the name and owner
        // expected after cleaning. The "ampersand first" row expects the literal text "&amp;" to
        // remain in the stored name.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::newRow("ampersands") << "GC1E01" << "Tom & Jerry's Cache" << "Smith & Co";
        QTest::newRow("the other entities") << "GC1E02" << "<Puzzle> \"Box\"" << "O'Brien";
        QTest::newRow("numeric references") << "GC1E03" << QString::fromUtf8("Café – Stop") << QString::fromUtf8("Jürgen");
        QTest::newRow("runs of blanks") << "GC1E04" << "Old Mill" << "Riverside Scouts";
        QTest::newRow("ampersand first") << "GC1E05" << "Fish &amp; Chips" << "Ann";
        QTest::newRow("blanks as references") << "GC1E06" << "Rock" << "the Sea";
        QTest::newRow("plain") << "GC1E07" << "Old Mill" << "Anna";
    }
    void cdataNamesAreCleaned()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        TestLibrary lib;
        RecordingCacheHost host;
        // The whole file is imported in every row and must yield seven inserts; only the row's own
        // cache is then compared.
        QCOMPARE(lib.importFile(Format::Loc, dataFile("cdata_names.loc")).inserted, 7);
        const GeocacheRef stored = lib.stored(code);
        QVERIFY(stored);
        QCOMPARE(stored->name, name);
        QCOMPARE(stored->owner, owner);
    }

    // References to 128-159 in a name text give windows-1252's characters.
    void referencesTo128Through159_data()
    {
        // The text is a QByteArray, so the references reach the importer exactly as written. The
        // expected strings show the characters each reference must turn into.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::newRow("decimal") << QByteArray("Rock&#146;n Roll by Ann&#146;s Club") << QString::fromUtf8("Rock’n Roll")
                                 << QString::fromUtf8("Ann’s Club");
        // The second quote is written as "&amp;#x94;", so it becomes a reference only after
        // "&amp;" is decoded, and it must still give its windows-1252 character.
        QTest::newRow("hexadecimal, escaped") << QByteArray("&#x93;Mill&amp;#x94; &#128;5 by B")
                                              << QString::fromUtf8("“Mill” €5") << "B";
    }
    void referencesTo128Through159()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        TestLibrary lib;
        RecordingCacheHost host;
        // Same one-waypoint document as nameSplit, under code GC1A38; exactly one insert is
        // expected.
        const QByteArray loc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<loc version=\"1.0\">\n<waypoint>\n"
                               "<name id=\"GC1A38\"><![CDATA[" + text + "]]></name>\n"
                               "<coord lat=\"36.5\" lon=\"-86.5\"/>\n</waypoint>\n</loc>\n";
        QCOMPARE(lib.importLoc(loc).inserted, 1);
        const GeocacheRef stored = lib.stored(QStringLiteral("GC1A38"));
        QVERIFY(stored);
        QCOMPARE(stored->name, name);
        QCOMPARE(stored->owner, owner);
    }

    void nameText_data()
    {
        // nameTextOf gets a name element's inner text and returns what lies inside its first CDATA
        // section. A text without the marker gives an empty result.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        // The section's close is cut off, not four characters: the owner's
        // last letter stays.
        QTest::newRow("cdata") << "<![CDATA[Mountain Bike Heaven by susy1313]]>" << "Mountain Bike Heaven by susy1313";
        // The blank before the close is kept, because this step does no trimming.
        QTest::newRow("blank before close") << "<![CDATA[Old Mill by Anna ]]>" << "Old Mill by Anna ";
        QTest::newRow("no marker") << "Logan Lighthouse by JoGps" << "";
        QTest::newRow("second marker") << "<![CDATA[A by B]]><![CDATA[C]]>" << "A by B";
        // Without a closing "]]>" the rest of the text after the opening marker is returned.
        QTest::newRow("unclosed") << "<![CDATA[A by B" << "A by B";
    }
    void nameText()
    {
        QFETCH(QString, element);
        QFETCH(QString, text);
        QCOMPARE(LocReader::nameTextOf(element), text);
    }

    void locFile()
    {
        // The cache-site service is pointed at a local address while this object lives. The
        // expected URLs carry that host, so detail page addresses are built from the service
        // setting.
        const ServiceScope site(LocalServices::kCacheSite, "127.0.0.1:8080");
        TestLibrary lib;
        RecordingCacheHost host;
        ScriptedView view;
        // The arguments after the view's position fill the same slots duplicates uses for its
        // answer and an extra list id; here no extra list is given.
        const auto result = lib.importFile(Format::Loc, dataFile("caches.loc"), 1, QString(), &view);
        QCOMPARE(result.status, ImportFrame::Result::Imported);
        QCOMPARE(result.inserted, 4);
        // The view records the progress text the importer showed.
        QCOMPARE(view.shownText, QStringLiteral("Importing .loc File"));

        const GeocacheRef a = lib.stored(QStringLiteral("GC1A37"));
        QVERIFY(a);
        QCOMPARE(a->name, QStringLiteral("Old Mill"));
        QCOMPARE(a->owner, QStringLiteral("Riverside Scouts"));
        // A LOC waypoint gives only code, name text and coordinates, so type, size, difficulty,
        // found state and logs stay at their defaults.
        QCOMPARE(a->latitude, 36.090683);
        QCOMPARE(a->longitude, -86.679550);
        QCOMPARE(a->URL, QStringLiteral("http://127.0.0.1:8080/seek/cache_details.aspx?wp=GC1A37"));
        QCOMPARE(a->type, QString());
        QCOMPARE(a->size, 0);
        QCOMPARE(a->difficulty, 0.0);
        QVERIFY(!a->getFound());
        QVERIFY(a->logs.isEmpty());
        // Each imported cache is put into list "0", which lib.members counts below.
        QCOMPARE(a->cacheList, QStringList{QStringLiteral("0")});

        QCOMPARE(lib.stored(QStringLiteral("GC1C2B"))->name, QStringLiteral("Trail"));
        // "Kirkby" contains "by" but not as a word, so the owner stays whole.
        QCOMPARE(lib.stored(QStringLiteral("GC1C2B"))->owner, QStringLiteral("Kirkby Walkers"));
        // A code without "GC" gets it; a decimal comma is not a point here.
        const GeocacheRef c = lib.stored(QStringLiteral("GC25A9"));
        QVERIFY(c);
        QCOMPARE(c->name, QString::fromUtf8("Schöne Aussicht"));
        QCOMPARE(c->owner, QString());
        QCOMPARE(c->latitude, 36.0);
        // The expected URL is the public detail address with only its host swapped for the local
        // one.
        QCOMPARE(c->URL, QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GC25A9").replace(
                             QStringLiteral("www.geocaching.com"), QStringLiteral("127.0.0.1:8080")));
        // Without a CDATA section the name text is empty.
        const GeocacheRef d = lib.stored(QStringLiteral("GC2723"));
        QCOMPARE(d->name, QString());
        QCOMPARE(d->owner, QString());

        // None of the four caches has details, so each is queued once, and all four are members of
        // "0".
        QCOMPARE(host.queued.size(), 4);
        QCOMPARE(lib.members(QStringLiteral("0")).size(), 4);
    }

    void duplicates_data()
    {
        // The answer the library gives to the duplicate question travels through importFile as an
        // int.
        QTest::addColumn<int>("answer");
        QTest::newRow("Replace") << int(CacheIntake::Replace);
        QTest::newRow("Update") << int(CacheIntake::Update);
    }
    void duplicates()
    {
        QFETCH(int, answer);
        TestLibrary lib;
        RecordingCacheHost host;
        // The first import stores four caches. GC1A37 is then given details (difficulty, terrain),
        // a URL and user data (found, notes), written back and committed, so the second import
        // meets it as a duplicate. The queue is cleared so only the second import's requests
        // count.
        lib.importFile(Format::Loc, dataFile("caches.loc"));
        GeocacheRef mine = lib.stored(QStringLiteral("GC1A37"));
        mine->name = QStringLiteral("Scraped name");
        mine->difficulty = 2;
        mine->terrain = 3;
        mine->latitude = 1;
        mine->URL = QStringLiteral("http://elsewhere/");
        mine->setFound(true);
        mine->notes = QStringLiteral("note");
        QVERIFY(updateCache(mine));
        lib.db().commit();
        host.queued.clear();

        // The second import adds list "5". The duplicate question is asked once, and the row count
        // staying at 4 shows nothing new is inserted.
        lib.importFile(Format::Loc, dataFile("caches.loc"), answer, QStringLiteral("5"));
        QCOMPARE(lib.questions, 1);
        QCOMPARE(lib.rows(), 4);
        const GeocacheRef a = lib.stored(QStringLiteral("GC1A37"));
        // Under either answer the coordinates come from the file, the found flag and notes
        // survive, and membership becomes "5" followed by "0".
        QCOMPARE(a->latitude, 36.090683);
        QVERIFY(a->getFound());
        QCOMPARE(a->notes, QStringLiteral("note"));
        QCOMPARE(a->cacheList, (QStringList{QStringLiteral("5"), QStringLiteral("0")}));
        // Replace takes name, difficulty and URL from the file, so the cache lacks details again
        // and is queued once. Update keeps the scraped fields, so the cache is not queued.
        if (answer == CacheIntake::Replace) {
            QCOMPARE(a->name, QStringLiteral("Old Mill"));
            QCOMPARE(a->difficulty, 0.0);
            QVERIFY(a->URL.endsWith(QStringLiteral("?wp=GC1A37")));
            QCOMPARE(host.count(QStringLiteral("GC1A37")), 1);
        } else {
            QCOMPARE(a->name, QStringLiteral("Scraped name"));
            QCOMPARE(a->difficulty, 2.0);
            QCOMPARE(a->URL, QStringLiteral("http://elsewhere/"));
            QCOMPARE(host.count(QStringLiteral("GC1A37")), 0);  // it has its details
            // Queued when its row was read; the importer adds no second
            // request, and the emptying of "Last Import" reads no stale copy
            // of a row this import writes anyway.
            QCOMPARE(host.count(QStringLiteral("GC1C2B")), 1);
        }
    }

    void cancelAfterThree()
    {
        TestLibrary lib;
        RecordingCacheHost host;
        ScriptedView view;
        // The scripted view cancels after three steps. The three caches already written stay
        // stored and in list "0", and no transaction may be left open.
        view.cancelAfter = 3;
        const auto result = lib.importFile(Format::Loc, dataFile("caches.loc"), 1, QString(), &view);
        QCOMPARE(result.status, ImportFrame::Result::Cancelled);
        QCOMPARE(lib.rows(), 3);
        QCOMPARE(lib.members(QStringLiteral("0")).size(), 3);
        QVERIFY(!lib.db().inTransaction());
    }
};

TV_TEST(LocImportTest)
#include "tst_locimport.moc"
