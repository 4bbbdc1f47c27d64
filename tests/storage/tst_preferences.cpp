/*
 * Tests the binary preferences file that Preferences and the Global_variables functions save and
 * load: the exact bytes of default settings, a round trip of every setting with three regions, and
 * how loading handles files that are cut short, damaged, out of range, of another version or too
 * long. Each test starts with reset settings and no file (init and cleanup), sets the globals,
 * then either saves with gv::savePrefs or writes hand-made bytes with writeFile and loads them
 * with gv::loadPrefs. savedBytes serialises the current globals in memory, so comparing it with
 * kDefaultFile shows which settings a load left at their defaults. everythingLayout gives each
 * field's size with its saved and default checks, so cutAtEveryLength can tell which fields a file
 * of a given length holds whole.
 */
#include "common/FileRoom.h"
#include "common/TestRegistry.h"
#include "platform/BinaryStream.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <functional>

namespace gv = Global_variables;

namespace {

// The file that default settings and no regions give, field by field.
const QByteArray kDefaultFile = QByteArray::fromHex(
    "0001"      // 1 format version 1
    "01"        // 2 measurementSystem
    "000003e8"  // 3 showLimit 1000
    "0000"      // 4 GPSInputDevice
    "0000"      // 5 GPSInputType ""
    "00"        // 6 moreInfoVisible
    "00"        // 7 hintVisible
    "00000000"  // 8 mainWindowLeft
    "00000000"  // 9 mainWindowTop
    "00000000"  // 10 mainWindowWidth
    "00000000"  // 11 mainWindowHeight
    "0000"      // 12 currentLocation ""
    "00"        // 13 searchType
    "00"        // 14 searchWithin
    "00"        // 15 isMaximized
    "00"        // 16 searchDirection
    "ffff"      // 17 last region index -1
    "00"        // 19 map_distance
    "00"        // 20 map_view_type
    "00"        // 21 map_hidenames
    "0000"      // 22 export_nametype
    "0019"      // 23 export_name_length 25
    "0005"      // 24 export_logs 5
    "01"        // 25 export_stripgc
    "01"        // 26 export_size
    "01"        // 27 export_difficulty
    "00"        // 28 export_terrain
    "01"        // 29 export_description
    "01"        // 30 export_hints
    "01");      // 31 export_remove_extra

// Holds multi-byte degree signs, so every size and offset below uses its UTF-8 byte length, not
// its character count.
const QString kLocation = QStringLiteral("N 47° 36.372 W 122° 19.924");

std::shared_ptr<RectangleShape> rectangle(double x, double y, double w, double h, bool selected)
{
    auto r = std::make_shared<RectangleShape>();
    r->x = x;
    r->y = y;
    r->width = w;
    r->height = h;
    r->selected = selected;
    return r;
}

std::shared_ptr<LineShape> line(double x1, double y1, double x2, double y2)
{
    auto l = std::make_shared<LineShape>();
    l->x1 = x1;
    l->y1 = y1;
    l->x2 = x2;
    l->y2 = y2;
    return l;
}

// Every setting away from its default, and three regions.
void setEverything()
{
    gv::measurementSystem = 2;
    gv::showLimit = 250;
    gv::GPSInputDevice = 2;
    gv::GPSInputType = QStringLiteral("USB");
    gv::moreInfoVisible = true;
    gv::hintVisible = true;
    gv::mainWindowLeft = 10;
    gv::mainWindowTop = -20;
    gv::mainWindowWidth = 800;
    gv::mainWindowHeight = 600;
    gv::currentLocation = kLocation;
    gv::searchType = 3;
    gv::searchWithin = 4;
    gv::isMaximized = true;
    gv::searchDirection = 5;
    // Two rectangles with negative sides and a line between them; only the third region is
    // selected, so a loaded selected flag is checked both ways.
    gv::regions = {rectangle(-122.5, 47.25, 0.75, -0.125, false), line(8.5, 47.0, 9.25, 46.5),
                   rectangle(1, 2, -3, 4, true)};
    gv::map_distance = 6;
    gv::map_view_type = 3;
    gv::map_hidenames = true;
    gv::export_nametype = 1;
    // Zero is away from the default of 25, and it is also the lowest length a name may have.
    gv::export_name_length = 0;
    gv::export_logs = 99;
    gv::export_stripgc = false;
    gv::export_size = false;
    gv::export_difficulty = false;
    gv::export_terrain = true;
    gv::export_description = false;
    gv::export_hints = false;
    gv::export_remove_extra = false;
}

// Compares region i with one of the three regions setEverything stores: "rect0", "line", and any
// other kind string means the selected third rectangle. An index past the end gives false, so a
// region that a load lost fails the check.
bool regionIs(int i, const char* kind)
{
    if (i >= gv::regions.size())
        return false;
    const Shape* s = gv::regions.at(i).get();
    if (qstrcmp(kind, "rect0") == 0) {
        auto r = dynamic_cast<const RectangleShape*>(s);
        return r && r->x == -122.5 && r->y == 47.25 && r->width == 0.75 && r->height == -0.125
               && !r->selected;
    }
    if (qstrcmp(kind, "line") == 0) {
        auto l = dynamic_cast<const LineShape*>(s);
        return l && l->x1 == 8.5 && l->y1 == 47.0 && l->x2 == 9.25 && l->y2 == 46.5
               && !l->selected;
    }
    auto r = dynamic_cast<const RectangleShape*>(s);
    return r && r->x == 1 && r->y == 2 && r->width == -3 && r->height == 4 && r->selected;
}

// The layout of the file that setEverything() gives: each field's size, and
// whether the setting holds the saved value or its default.
struct Field {
    const char* name;
    // Bytes the field takes in the file, including the two-byte count before a string and the kind
    // byte of a region record.
    int size;
    std::function<bool()> saved;
    std::function<bool()> atDefault;
};

QList<Field> everythingLayout()
{
    // The location's UTF-8 byte count, which the currentLocation field adds to its two-byte count.
    const int location = int(kLocation.toUtf8().size());
    // Listed in file order, so summing the sizes gives each field's end offset. Version and region
    // count have no setting of their own, so both checks pass whatever was loaded.
    return {
        {"version", 2, [] { return true; }, [] { return true; }},
        {"measurementSystem", 1, [] { return gv::measurementSystem == 2; },
         [] { return gv::measurementSystem == 1; }},
        {"showLimit", 4, [] { return gv::showLimit == 250; }, [] { return gv::showLimit == 1000; }},
        {"GPSInputDevice", 2, [] { return gv::GPSInputDevice == 2; },
         [] { return gv::GPSInputDevice == 0; }},
        {"GPSInputType", 2 + 3, [] { return gv::GPSInputType == QLatin1String("USB"); },
         [] { return gv::GPSInputType.isEmpty(); }},
        {"moreInfoVisible", 1, [] { return gv::moreInfoVisible; }, [] { return !gv::moreInfoVisible; }},
        {"hintVisible", 1, [] { return gv::hintVisible; }, [] { return !gv::hintVisible; }},
        {"mainWindowLeft", 4, [] { return gv::mainWindowLeft == 10; },
         [] { return gv::mainWindowLeft == 0; }},
        {"mainWindowTop", 4, [] { return gv::mainWindowTop == -20; },
         [] { return gv::mainWindowTop == 0; }},
        {"mainWindowWidth", 4, [] { return gv::mainWindowWidth == 800; },
         [] { return gv::mainWindowWidth == 0; }},
        {"mainWindowHeight", 4, [] { return gv::mainWindowHeight == 600; },
         [] { return gv::mainWindowHeight == 0; }},
        {"currentLocation", 2 + location, [] { return gv::currentLocation == kLocation; },
         [] { return gv::currentLocation.isEmpty(); }},
        {"searchType", 1, [] { return gv::searchType == 3; }, [] { return gv::searchType == 0; }},
        {"searchWithin", 1, [] { return gv::searchWithin == 4; }, [] { return gv::searchWithin == 0; }},
        {"isMaximized", 1, [] { return gv::isMaximized; }, [] { return !gv::isMaximized; }},
        {"searchDirection", 1, [] { return gv::searchDirection == 5; },
         [] { return gv::searchDirection == 0; }},
        {"region count", 2, [] { return true; }, [] { return true; }},
        {"region 0", 36, [] { return regionIs(0, "rect0"); }, [] { return gv::regions.size() < 1; }},
        {"region 1", 36, [] { return regionIs(1, "line"); }, [] { return gv::regions.size() < 2; }},
        {"region 2", 36, [] { return regionIs(2, "rect2"); }, [] { return gv::regions.size() < 3; }},
        {"map_distance", 1, [] { return gv::map_distance == 6; }, [] { return gv::map_distance == 0; }},
        {"map_view_type", 1, [] { return gv::map_view_type == 3; },
         [] { return gv::map_view_type == 0; }},
        {"map_hidenames", 1, [] { return gv::map_hidenames; }, [] { return !gv::map_hidenames; }},
        {"export_nametype", 2, [] { return gv::export_nametype == 1; },
         [] { return gv::export_nametype == 0; }},
        {"export_name_length", 2, [] { return gv::export_name_length == 0; },
         [] { return gv::export_name_length == 25; }},
        {"export_logs", 2, [] { return gv::export_logs == 99; }, [] { return gv::export_logs == 5; }},
        {"export_stripgc", 1, [] { return !gv::export_stripgc; }, [] { return gv::export_stripgc; }},
        {"export_size", 1, [] { return !gv::export_size; }, [] { return gv::export_size; }},
        {"export_difficulty", 1, [] { return !gv::export_difficulty; },
         [] { return gv::export_difficulty; }},
        {"export_terrain", 1, [] { return gv::export_terrain; }, [] { return !gv::export_terrain; }},
        {"export_description", 1, [] { return !gv::export_description; },
         [] { return gv::export_description; }},
        {"export_hints", 1, [] { return !gv::export_hints; }, [] { return gv::export_hints; }},
        {"export_remove_extra", 1, [] { return !gv::export_remove_extra; },
         [] { return gv::export_remove_extra; }},
    };
}

void writeFile(const QByteArray& bytes)
{
    // The folder may not exist yet in test mode, and QFile does not create it.
    QDir().mkpath(QFileInfo(gv::prefsFilePath()).absolutePath());
    QFile f(gv::prefsFilePath());
    // A failed QVERIFY returns only from this helper; the failure is still recorded against the
    // calling test.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile()
{
    QFile f(gv::prefsFilePath());
    // A missing or unreadable file gives an empty array, which no expected content matches.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray savedBytes()
{
    QByteArray block;
    BinaryStream out(&block);
    // Serialises into memory only, so a test can inspect what a save would write without touching
    // the file on disk.
    Preferences::write(out);
    return block;
}

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Test mode keeps the preferences path inside the QStandardPaths test folders, away from
        // the user's real settings.
        QVERIFY(QStandardPaths::isTestModeEnabled());
        gv::resetSettings();
        QFile::remove(gv::prefsFilePath());
    }
    void cleanup()
    {
        gv::resetSettings();
        QFile::remove(gv::prefsFilePath());
    }

    void fileLivesInThePreferencesFolder()
    {
        QCOMPARE(QFileInfo(gv::prefsFilePath()).fileName(), QStringLiteral("Trailvault Prefs.pref"));
        QCOMPARE(QFileInfo(gv::prefsFilePath()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    void defaultsGiveTheKnownBytes()
    {
        // 53 is the sum of the field sizes listed in kDefaultFile, with empty strings and no
        // region records.
        QCOMPARE(kDefaultFile.size(), 53);
        QVERIFY(gv::savePrefs());
        QCOMPARE(readFile().toHex(), kDefaultFile.toHex());
    }

    void missingFileLeavesDefaults()
    {
        gv::loadPrefs();
        QCOMPARE(savedBytes().toHex(), kDefaultFile.toHex());
    }

    void everythingSurvivesSaveAndLoad()
    {
        setEverything();
        QVERIFY(gv::savePrefs());
        const QByteArray file = readFile();
        // The default size grows by 3 bytes for "USB", by the location's UTF-8 bytes, and by three
        // 36-byte region records.
        QCOMPARE(file.size(), 53 + 3 + int(kLocation.toUtf8().size()) + 3 * 36);

        // Settings are reset first, so only the file can bring back the changed values.
        gv::resetSettings();
        gv::loadPrefs();
        for (const Field& field : everythingLayout())
            QVERIFY2(field.saved(), field.name);
        QCOMPARE(gv::regions.size(), 3);
        // And it writes the same bytes again.
        QCOMPARE(savedBytes().toHex(), file.toHex());
    }

    void regionKindsAreStored()
    {
        setEverything();
        const QByteArray bytes = savedBytes();
        // Offset of the region count: version 2, measurementSystem 1, showLimit 4, GPSInputDevice
        // 2, "USB" with its count 5, two flags, four window values 16, location count and bytes,
        // then four one-byte search settings.
        const int regionsAt = 2 + 1 + 4 + 2 + 5 + 1 + 1 + 16 + 2 + int(kLocation.toUtf8().size()) + 4;
        // The count holds the last index, so three regions are stored as 2.
        QCOMPARE(bytes.mid(regionsAt, 2).toHex(), QByteArray("0002"));
        // Each record starts with a kind byte, 1 for a rectangle and 0 for a line, followed by 35
        // bytes of data.
        QCOMPARE(quint8(bytes.at(regionsAt + 2)), quint8(1));       // rectangle
        QCOMPARE(quint8(bytes.at(regionsAt + 2 + 36)), quint8(0));  // line
        QCOMPARE(quint8(bytes.at(regionsAt + 2 + 72)), quint8(1));
    }

    void cutAtEveryLength()
    {
        setEverything();
        const QByteArray full = savedBytes();
        const QList<Field> layout = everythingLayout();
        int total = 0;
        for (const Field& f : layout)
            total += f.size;
        // The layout must cover every byte; otherwise the whole/partial split in the loop would be
        // misplaced.
        QCOMPARE(total, full.size());

        // Includes cut 0, an empty file, and the full length, where every field is whole.
        for (int cut = 0; cut <= full.size(); ++cut) {
            // Reset on each pass, because loadPrefs adds loaded regions to those already present
            // and leaves unread settings as they are.
            gv::resetSettings();
            writeFile(full.left(cut));
            gv::loadPrefs();
            int end = 0;
            for (const Field& field : layout) {
                end += field.size;
                // A field counts only when its last byte lies inside the cut. For example, a cut
                // at 2 holds just the version, so every setting must stay at its default; a cut at
                // 3 adds measurementSystem.
                const bool whole = end <= cut;
                const QByteArray what = QByteArray(field.name) + " with the file cut at "
                                        + QByteArray::number(cut);
                if (whole)
                    QVERIFY2(field.saved(), what.constData());
                else
                    QVERIFY2(field.atDefault(), what.constData());
            }
        }
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("check");

        QByteArray negativeString = kDefaultFile;
        // Moved off its default so the test can show that the field before the bad count was still
        // read.
        negativeString.replace(7, 2, QByteArray::fromHex("0001"));  // GPSInputDevice 1
        negativeString.replace(9, 2, QByteArray::fromHex("ffff"));  // GPSInputType count -1
        QTest::newRow("negative string count") << negativeString << QByteArray("negative");

        QByteArray hugeCount = kDefaultFile;
        // Changed so the test can show that the fields before the region count were still read.
        hugeCount[2] = 2;  // measurementSystem 2
        // Last index 0x7fff is 32767, which means 32768 regions, but the next bytes are ordinary
        // settings.
        hugeCount.replace(35, 2, QByteArray::fromHex("7fff"));  // 32768 regions, none there
        QTest::newRow("huge region count") << hugeCount << QByteArray("huge");

        QByteArray overlongString = kDefaultFile;
        // Announces 28672 bytes where only 22 remain after the count (53 minus 31), so the
        // location cannot be read whole.
        overlongString.replace(29, 2, QByteArray::fromHex("7000"));  // currentLocation 28672 bytes
        QTest::newRow("overlong string count") << overlongString << QByteArray("overlong");
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, check);
        gv::resetSettings();
        writeFile(bytes);
        gv::loadPrefs();
        if (check == "negative") {
            QCOMPARE(gv::GPSInputDevice, 1);
            QCOMPARE(gv::GPSInputType, QString());
        } else if (check == "huge") {
            // The settings after the regions are not taken for regions.
            QCOMPARE(gv::measurementSystem, 2);
            QCOMPARE(gv::regions.size(), 0);
        }
        // Whatever was not read whole is at its default.
        gv::measurementSystem = 1;
        gv::GPSInputDevice = 0;
        QCOMPARE(savedBytes().toHex(), kDefaultFile.toHex());
    }

    void negativeRegionCountReadsNone()
    {
        QByteArray bytes = kDefaultFile;
        // Read as a signed 16-bit last index, 0xfff0 is -16.
        bytes.replace(35, 2, QByteArray::fromHex("fff0"));
        bytes[2] = 2;
        // The last byte set away from its default proves that reading continues past the bad count
        // to the end.
        bytes[52] = 0;  // export_remove_extra false, the last field
        writeFile(bytes);
        gv::loadPrefs();
        QVERIFY(gv::regions.isEmpty());
        QCOMPARE(gv::measurementSystem, 2);
        QCOMPARE(gv::export_remove_extra, false);
    }

    // A region count larger than the regions stored adds none: the regions
    // that are there are read, then the settings after them, whatever they
    // hold; and a save writes back only the real regions.
    void regionCountBeyondTheStoredRegions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("everything");
        // 4 is one more than the three stored regions, 40 reaches well into the settings, and
        // 32768 is the largest count a 16-bit last index can express.
        for (const int count : {4, 40, 32768}) {
            QTest::addRow("%d regions told, settings at their defaults", count) << count << false;
            QTest::addRow("%d regions told, every setting changed", count) << count << true;
        }
    }
    void regionCountBeyondTheStoredRegions()
    {
        QFETCH(int, count);
        QFETCH(bool, everything);
        if (everything)
            setEverything();
        else
            gv::regions = {rectangle(-122.5, 47.25, 0.75, -0.125, false), line(8.5, 47.0, 9.25, 46.5),
                           rectangle(1, 2, -3, 4, true)};
        const QByteArray good = savedBytes();
        // With default strings both are empty, and the count sits at offset 35 as in kDefaultFile.
        const int at = everything ? 2 + 1 + 4 + 2 + 5 + 1 + 1 + 16 + 2 + int(kLocation.toUtf8().size()) + 4 : 35;
        QCOMPARE(good.mid(at, 2).toHex(), QByteArray("0002"));
        QByteArray damaged = good;
        // Writes count minus 1 as four hex digits; for example 40 becomes 39, then "27", then
        // "0027", and 32768 becomes "7fff".
        damaged.replace(at, 2, QByteArray::fromHex(QByteArray::number(count - 1, 16).rightJustified(4, '0')));

        gv::resetSettings();
        writeFile(damaged);
        gv::loadPrefs();
        QCOMPARE(gv::regions.size(), 3);
        QVERIFY(regionIs(0, "rect0"));
        QVERIFY(regionIs(1, "line"));
        QVERIFY(regionIs(2, "rect2"));
        // Saving again writes the real last index 2, so the bytes match the undamaged file.
        QCOMPARE(savedBytes().toHex(), good.toHex());
    }

    void versions()
    {
        setEverything();
        QByteArray later = savedBytes();
        // Version 2 followed by trailing bytes stands for a file written by a later version.
        later.replace(0, 2, QByteArray::fromHex("0002"));
        later.append("more fields of a later version");

        QByteArray none = later;
        none.replace(0, 2, QByteArray::fromHex("0000"));
        QByteArray negative = later;
        // 0xff00 is negative when read as a signed 16-bit number.
        negative.replace(0, 2, QByteArray::fromHex("ff00"));

        // Files with version 0 or a negative version are ignored whole, so every setting keeps its
        // default.
        for (const QByteArray& ignored : {none, negative}) {
            gv::resetSettings();
            writeFile(ignored);
            gv::loadPrefs();
            QCOMPARE(savedBytes().toHex(), kDefaultFile.toHex());
        }

        gv::resetSettings();
        writeFile(later);
        gv::loadPrefs();
        // The later version's known fields are all read; the trailing bytes are not used.
        for (const Field& field : everythingLayout())
            QVERIFY2(field.saved(), field.name);
    }

    void anyOtherKindIsARectangle()
    {
        RectangleShape r;
        r.x = 5;
        QByteArray record;
        BinaryStream out(&record);
        r.write(out);

        // Last index 0 means one region, whose kind byte 7 is neither line nor rectangle; the
        // record comes from a rectangle, and the default file resumes after its region count at
        // offset 37.
        QByteArray bytes = kDefaultFile.left(35) + QByteArray::fromHex("0000") + QByteArray(1, 7)
                           + record + kDefaultFile.mid(37);
        writeFile(bytes);
        gv::loadPrefs();
        QCOMPARE(gv::regions.size(), 1);
        auto* loaded = dynamic_cast<RectangleShape*>(gv::regions.first().get());
        QVERIFY(loaded);
        QCOMPARE(loaded->x, 5.0);
        // export_hints is true only when the stream is still aligned after the unknown-kind record
        // has been read as a rectangle.
        QCOMPARE(gv::export_hints, true);
    }

    // A region whose numbers are not numbers is dropped; the region after
    // it and the settings after the regions are read as usual.
    void regionsWithoutNumbersAreDropped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("line");
        QTest::newRow("NaN rectangle") << std::nan("") << false;
        QTest::newRow("infinite rectangle") << HUGE_VAL << false;
        QTest::newRow("NaN line") << std::nan("") << true;
        QTest::newRow("minus infinity line") << -HUGE_VAL << true;
    }
    void regionsWithoutNumbersAreDropped()
    {
        QFETCH(double, value);
        QFETCH(bool, line);
        RectangleShape good;
        good.x = 5;
        std::shared_ptr<Shape> bad;
        if (line) {
            auto l = std::make_shared<LineShape>();
            l->y2 = value;
            bad = l;
        } else {
            auto r = std::make_shared<RectangleShape>();
            r->width = value;
            bad = r;
        }
        QByteArray record;
        BinaryStream out(&record);
        // Each region is written as its kind byte then its record, the form the loader reads after
        // the count.
        out.writeByte(bad->kind());
        bad->write(out);
        out.writeByte(good.kind());
        good.write(out);

        // Last index 1 means two regions: the bad one first, then the good one.
        QByteArray bytes = kDefaultFile.left(35) + QByteArray::fromHex("0001") + record + kDefaultFile.mid(37);
        writeFile(bytes);
        gv::loadPrefs();
        QCOMPARE(gv::regions.size(), 1);
        auto* loaded = dynamic_cast<RectangleShape*>(gv::regions.first().get());
        QVERIFY(loaded);
        QCOMPARE(loaded->x, 5.0);
        QCOMPARE(gv::export_hints, true);
    }

    void storedRegionsAreAppended()
    {
        setEverything();
        QVERIFY(gv::savePrefs());
        gv::resetSettings();
        // A region that exists before the load; the loaded regions must be added after it, not
        // replace it.
        gv::regions.append(line(0, 0, 1, 1));
        gv::loadPrefs();
        // One existing line plus three loaded regions; index 1 is the first loaded rectangle.
        QCOMPARE(gv::regions.size(), 4);
        QVERIFY(dynamic_cast<LineShape*>(gv::regions.at(0).get()));
        QVERIFY(dynamic_cast<RectangleShape*>(gv::regions.at(1).get()));
    }

    void edgeValuesComeBack()
    {
        gv::export_logs = 99;
        gv::export_name_length = 0;
        gv::searchDirection = 8;  // "NW", the last row
        gv::showLimit = -1;       // no limit, as the user may type it
        // The lowest int shows the four-byte window value keeps its sign and full range.
        gv::mainWindowLeft = INT_MIN;
        QVERIFY(gv::savePrefs());
        gv::resetSettings();
        gv::loadPrefs();
        QCOMPARE(gv::export_logs, 99);
        QCOMPARE(gv::export_name_length, 0);
        QCOMPARE(gv::searchDirection, 8);
        QCOMPARE(gv::showLimit, -1);
        QCOMPARE(gv::mainWindowLeft, INT_MIN);
    }

    // A value its setting cannot take keeps the default; the fields after
    // it are read as usual.
    void valuesOutOfRangeKeepTheirDefaults_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("value");
        // Offsets follow kDefaultFile: 2 measurementSystem, 7 GPSInputDevice, 31 to 34 search
        // settings, 37 and 38 map settings, 40 to 44 export values.
        QTest::newRow("measurement system 0") << 2 << QByteArray::fromHex("00");
        QTest::newRow("measurement system 3") << 2 << QByteArray::fromHex("03");
        QTest::newRow("measurement system 255") << 2 << QByteArray::fromHex("ff");
        QTest::newRow("GPS make 3") << 7 << QByteArray::fromHex("0003");
        QTest::newRow("found filter row 7") << 31 << QByteArray::fromHex("07");
        QTest::newRow("distance filter row 11") << 32 << QByteArray::fromHex("0b");
        QTest::newRow("direction filter row 9") << 34 << QByteArray::fromHex("09");
        QTest::newRow("map range item 10") << 37 << QByteArray::fromHex("0a");
        QTest::newRow("map type 4") << 38 << QByteArray::fromHex("04");
        QTest::newRow("waypoint name form 2") << 40 << QByteArray::fromHex("0002");
        QTest::newRow("name length 100") << 42 << QByteArray::fromHex("0064");
        QTest::newRow("negative log count") << 44 << QByteArray::fromHex("ffff");
    }
    void valuesOutOfRangeKeepTheirDefaults()
    {
        QFETCH(int, at);
        QFETCH(QByteArray, value);
        QByteArray bytes = kDefaultFile;
        bytes.replace(at, value.size(), value);
        // Clearing the last byte proves that reading went on after the rejected value.
        bytes[52] = 0;  // export_remove_extra false, the last field
        writeFile(bytes);
        gv::loadPrefs();
        QCOMPARE(gv::export_remove_extra, false);
        // Put back so the remaining bytes can be compared with the defaults in one step.
        gv::export_remove_extra = true;
        QCOMPARE(savedBytes().toHex(), kDefaultFile.toHex());
        // Distances are measured in miles again.
        Geocache here;
        here.latitude = 47;
        here.longitude = 8;
        QVERIFY(here.CalculateDistance(48, 8) > 69);
    }

    void longerOldFileIsReplacedWhole()
    {
        // An old file far longer than the 53 bytes about to be saved; any leftover tail would show
        // up in the comparison.
        writeFile(QByteArray(5000, 'x'));
        QVERIFY(gv::savePrefs());
        QCOMPARE(readFile().toHex(), kDefaultFile.toHex());
        // No temporary file is left beside it.
        const QStringList left = QDir(QFileInfo(gv::prefsFilePath()).absolutePath())
                                     .entryList(QStringList{QStringLiteral("Trailvault Prefs*")},
                                                QDir::Files | QDir::Hidden);
        // Exactly one file with the preferences name prefix remains, including hidden files.
        QCOMPARE(left, QStringList{QStringLiteral("Trailvault Prefs.pref")});
    }

    void failedSaveIsReported()
    {
        // A folder where the file should be: nothing can be written there.
        QVERIFY(QDir().mkpath(gv::prefsFilePath()));
        // The save must report failure when the path is a folder.
        QVERIFY(!gv::savePrefs());
        gv::loadPrefs();  // and reading it does no harm
        QCOMPARE(savedBytes().toHex(), kDefaultFile.toHex());
        // Removed here because cleanup's QFile::remove does not delete folders.
        QVERIFY(QDir(gv::prefsFilePath()).removeRecursively());
    }

    // A disk that fills while the file is written (nothing of it stored, a
    // part, or a file too large for the writer's buffer) leaves the old file
    // as it was, says why, and leaves nothing beside it.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("regions");
        // No room at all, 20 bytes of an older file that is longer, and 2000 regions, whose
        // records alone take 72000 bytes.
        QTest::newRow("no room") << 0 << 0;
        QTest::newRow("room for a part") << 20 << 0;
        QTest::newRow("larger than the buffer") << 20000 << 2000;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, room);
        QFETCH(int, regions);
        setEverything();
        QVERIFY(gv::savePrefs());
        const QByteArray old = readFile();
        // The old file must be longer than 20 bytes, so the 20-byte row can stop partway through.
        QVERIFY(old.size() > 20);

        // The new content differs from the old file, so any partly written data would change what
        // readFile returns.
        gv::resetSettings();
        for (int i = 0; i < regions; ++i)
            gv::regions << rectangle(i, i, 1, 1, false);
        // The new content must exceed the room, or the save could succeed.
        QVERIFY(savedBytes().size() > room);
        QString error;
        {
            // Scoped so the limit ends before readFile and the folder listing run.
            FileRoom limit{rlim_t(room)};
            QVERIFY(limit.isSet());
            QVERIFY(!Preferences::save(&error));
        }
        QCOMPARE(error, QStringLiteral("The disk is full"));
        QCOMPARE(readFile().toHex(), old.toHex());
        const QStringList left = QDir(QFileInfo(gv::prefsFilePath()).absolutePath())
                                     .entryList(QStringList{QStringLiteral("Trailvault Prefs*")},
                                                QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("Trailvault Prefs.pref")});
    }

    void longTextsStayReadable()
    {
        // 20000 characters of two UTF-8 bytes each, well above 32767, the largest signed 16-bit
        // count.
        gv::currentLocation = QString(20000, QChar(0x00FC));  // 40,000 bytes
        gv::GPSInputType = QStringLiteral("ttyUSB0");
        QVERIFY(gv::savePrefs());
        gv::resetSettings();
        gv::loadPrefs();
        // 16383 two-byte characters are 32766 bytes, the most whole characters that fit under a
        // count of 32767, so no character is split.
        QCOMPARE(gv::currentLocation, QString(16383, QChar(0x00FC)));
        QCOMPARE(gv::GPSInputType, QStringLiteral("ttyUSB0"));
        // A later field read at its default shows the stream stayed aligned after the shortened
        // text.
        QCOMPARE(gv::export_logs, 5);
    }
};

TV_TEST(PreferencesTest)
#include "tst_preferences.moc"
