/*
 * Checks the file-type table: five types, each found by name with its extension list, an empty
 * macType, a fixed creator and a dialog filter of the form "name (*.ext ...)".
 * SupportedFileTypes::All() joins type names with ';', and FileTypes::dialogNameFilter turns such
 * a list into a file-dialog filter with ";;" between entries, dropping names it does not know. A
 * file is matched by its final extension regardless of case, both through filterAccepts on the
 * list and through the type's own matches.
 */
#include "common/TestRegistry.h"
#include "storage/FileTypes.h"

#include <QTest>

class FileTypesTest : public QObject {
    Q_OBJECT
private slots:
    void theFiveTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QString>("filter");
        QTest::newRow("database") << "database" << ".rsd" << "database (*.rsd)";
        QTest::newRow("pref") << "pref" << ".pref" << "pref (*.pref)";
        // A type with several extensions keeps them ';'-separated. dialogFilter writes each as
        // "*.ext", separated by spaces.
        QTest::newRow("supported")
            << "Supported Formats" << ".gpx;.loc" << "Supported Formats (*.gpx *.loc)";
        QTest::newRow("gpx") << "GPX" << ".gpx" << "GPX (*.gpx)";
        QTest::newRow("loc") << "Geocache LOC" << ".loc" << "Geocache LOC (*.loc)";
    }
    void theFiveTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, extensions);
        QFETCH(QString, filter);
        const FileType* type = FileTypes::byName(name);
        QVERIFY(type);
        QCOMPARE(type->extensions, extensions);
        QCOMPARE(type->macType, QString());
        QCOMPARE(type->creator, QStringLiteral("Tvlt"));
        QCOMPARE(type->dialogFilter(), filter);
    }

    void modulesHoldTheirTypes()
    {
        QCOMPARE(FileTypes1::pDatabase().name, QStringLiteral("database"));
        QCOMPARE(FileTypes1::ppref().name, QStringLiteral("pref"));
        QCOMPARE(SupportedFileTypes::psupportedformats().extensionList(),
                 (QStringList{".gpx", ".loc"}));
        QCOMPARE(SupportedFileTypes::pGPX().name, QStringLiteral("GPX"));
        QCOMPARE(SupportedFileTypes::pGeocacheLOC().name, QStringLiteral("Geocache LOC"));
        // all() returns exactly the five types checked above.
        QCOMPARE(FileTypes::all().size(), 5);
    }

    void importFilter()
    {
        // The list ends with ';', yet the filter below has no empty entry after the last ";;".
        QCOMPARE(SupportedFileTypes::All(), QStringLiteral("Supported Formats;GPX;Geocache LOC;"));
        QCOMPARE(FileTypes::dialogNameFilter(SupportedFileTypes::All()),
                 QStringLiteral("Supported Formats (*.gpx *.loc);;GPX (*.gpx);;Geocache LOC (*.loc)"));
        QCOMPARE(FileTypes::dialogNameFilter(QStringLiteral("database")),
                 QStringLiteral("database (*.rsd)"));
        // The unknown name is dropped, so only the GPX entry remains.
        QCOMPARE(FileTypes::dialogNameFilter(QStringLiteral("nothing;GPX;")),
                 QStringLiteral("GPX (*.gpx)"));
        // An empty list gives an empty filter.
        QCOMPARE(FileTypes::dialogNameFilter(QString()), QString());
    }

    void matching_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("gpx") << "/tmp/pocket query.gpx" << true;
        QTest::newRow("upper case") << "CACHES.GPX" << true;
        QTest::newRow("loc") << "geocaching.Loc" << true;
        QTest::newRow("other") << "notes.txt" << false;
        // Only the last extension counts: ".zip" is not supported even though ".gpx" appears
        // earlier.
        QTest::newRow("extension inside") << "a.gpx.zip" << false;
        // The library's own .rsd type is not among the import formats.
        QTest::newRow("library") << "Geocache Library.rsd" << false;
    }
    void matching()
    {
        QFETCH(QString, file);
        QFETCH(bool, accepted);
        QCOMPARE(FileTypes::filterAccepts(SupportedFileTypes::All(), file), accepted);
        QCOMPARE(SupportedFileTypes::psupportedformats().matches(file), accepted);
    }
};

TV_TEST(FileTypesTest)
#include "tst_filetypes.moc"
