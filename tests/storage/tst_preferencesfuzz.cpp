/*
 * Fuzzes the preferences loader: it saves a known set of settings, then writes damaged copies of
 * that file and loads each one. Every load must finish, keep the region count within what the
 * file's size allows, and restore each leading setting whose bytes the damage did not reach. The
 * state it leaves must also save to the same bytes after another load.
 */
#include "common/FuzzDriver.h"
#include "common/FuzzSupport.h"
#include "common/TestRegistry.h"
#include "records/Global_variables.h"
#include "records/LineShape.h"
#include "records/RectangleShape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

namespace gv = Global_variables;

namespace {

QByteArray prefsFile()
{
    QFile f(gv::prefsFilePath());
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writePrefsFile(const QByteArray& bytes)
{
    // The file's folder is created first, so the open cannot fail for a missing directory.
    QDir().mkpath(QFileInfo(gv::prefsFilePath()).absolutePath());
    QFile f(gv::prefsFilePath());
    // Truncate stops a damaged input that is shorter than the previous file from keeping that
    // file's tail; a short write returns false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

// Damaged preferences files read at start-up: no crash, no hang; the
// settings stored before the damage come back; and whatever was read is
// saved and read again unchanged.
class PreferencesFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        gv::resetSettings();
        // Removing the file as well as resetting the globals keeps one test's saved preferences
        // out of the next.
        QFile::remove(gv::prefsFilePath());
    }

    void damagedFiles()
    {
        gv::resetSettings();
        gv::showLimit = 250;
        gv::GPSInputDevice = 2;
        gv::GPSInputType = QStringLiteral("USB");
        gv::mainWindowLeft = 10;
        gv::mainWindowTop = -20;
        gv::currentLocation = QStringLiteral("N 47° 36.372 W 122° 19.924");
        auto line = std::make_shared<LineShape>();
        line->x1 = 8.5;
        line->y2 = 46.5;
        auto box = std::make_shared<RectangleShape>();
        box->width = 0.75;
        box->selected = true;
        // The same rectangle pointer stands first and last, so the saved file holds a repeated
        // region.
        gv::regions = {box, line, box};
        gv::export_logs = 99;
        QVERIFY(gv::savePrefs());
        const QByteArray original = prefsFile();

        // The end of each leading setting in the file, and its saved value.
        struct Leading {
            const char* name;
            // Byte offset in the saved file where this setting's stored value ends.
            qsizetype end;
            std::function<bool()> saved;
        };
        const QList<Leading> leading = {
            {"showLimit", 7, [] { return gv::showLimit == 250; }},
            {"GPSInputDevice", 9, [] { return gv::GPSInputDevice == 2; }},
            {"GPSInputType", 14, [] { return gv::GPSInputType == QLatin1String("USB"); }},
            {"mainWindowLeft", 20, [] { return gv::mainWindowLeft == 10; }},
            {"mainWindowTop", 24, [] { return gv::mainWindowTop == -20; }},
        };

        // Runs of bytes the mutator may splice into the copy.
        const QByteArrayList pieces = {QByteArray(2, '\xFF'), QByteArray(2, '\x7F'), QByteArray(4, '\0'),
                                       QByteArray(1, '\x01'), "\xC3", "\xFF\xFE"};
        // The fixed seed makes every run damage the file the same way.
        Fuzz::Mutator mutator(31337, pieces);
        Fuzz::Run run;
        run.reader = "preferences";
        run.seed = 31337;
        run.inputs = 500;
        run.batch = 250;
        run.original = original;
        // Every input is damaged from the saved original, never from an earlier damaged input, and
        // the mutator's state carries over between calls.
        run.next = [&](int) { return mutator.damage(original, 3).bytes; };
        for (const Leading& setting : leading)
            run.mustReach.insert(QByteArray(setting.name) + " checked", 20);
        Fuzz::drive(this, run, [&](const Fuzz::Input& input) {
            const QByteArray& label = input.label;
            // Resetting before the load means a setting that was not read keeps its default rather
            // than the previous input's value, so the checks below see only what this file gave.
            gv::resetSettings();
            QVERIFY(writePrefsFile(input.bytes));
            gv::loadPrefs();
            // Each region takes at least three bytes of the file.
            QVERIFY2(gv::regions.size() <= input.bytes.size() / 3, label.constData());
            for (const Leading& setting : leading) {
                // Damage that starts at or past a setting's end leaves its bytes intact, so its
                // saved value must load. With the first change at byte 12, showLimit (7) and
                // GPSInputDevice (9) are checked, while GPSInputType (14) and later are not.
                if (input.firstChange >= setting.end) {
                    QVERIFY2(setting.saved(), qPrintable(label + ": " + setting.name));
                    Fuzz::reached(QByteArray(QByteArray(setting.name) + " checked").constData());
                }
            }
            // Save, load and save again: the second file must equal the first, so whatever the
            // loader accepted survives a round trip unchanged.
            QVERIFY(gv::savePrefs());
            const QByteArray again = prefsFile();
            gv::resetSettings();
            gv::loadPrefs();
            QVERIFY(gv::savePrefs());
            QVERIFY2(prefsFile() == again, label.constData());
        });
    }
};

TV_TEST(PreferencesFuzzTest)
#include "tst_preferencesfuzz.moc"
