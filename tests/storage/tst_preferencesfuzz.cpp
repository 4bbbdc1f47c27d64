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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writePrefsFile(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(gv::prefsFilePath()).absolutePath());
    QFile f(gv::prefsFilePath());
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
        gv::regions = {box, line, box};
        gv::export_logs = 99;
        QVERIFY(gv::savePrefs());
        const QByteArray original = prefsFile();

        // The end of each leading setting in the file, and its saved value.
        const QList<std::pair<int, std::function<bool()>>> leading = {
            {7, [] { return gv::showLimit == 250; }},
            {9, [] { return gv::GPSInputDevice == 2; }},
            {14, [] { return gv::GPSInputType == QLatin1String("USB"); }},
            {20, [] { return gv::mainWindowLeft == 10; }},
            {24, [] { return gv::mainWindowTop == -20; }},
        };

        const QByteArrayList pieces = {QByteArray(2, '\xFF'), QByteArray(2, '\x7F'), QByteArray(4, '\0'),
                                       QByteArray(1, '\x01'), "\xC3", "\xFF\xFE"};
        Fuzz::Mutator mutator(31337, pieces);
        for (int n = 0; n < 500; ++n) {
            const Fuzz::Damaged input = mutator.damage(original, 3);
            const QByteArray label = "preferences " + QByteArray::number(n);
            gv::resetSettings();
            QVERIFY(writePrefsFile(input.bytes));
            QByteArray again;
            {
                Fuzz::HangWatch watch(60, label);
                gv::loadPrefs();
                // Each region takes at least three bytes of the file.
                QVERIFY2(gv::regions.size() <= input.bytes.size() / 3, label.constData());
                for (const auto& [end, saved] : leading)
                    if (input.firstChange >= end)
                        QVERIFY2(saved(), label.constData());
                QVERIFY(gv::savePrefs());
                again = prefsFile();
                gv::resetSettings();
                gv::loadPrefs();
                QVERIFY(gv::savePrefs());
            }
            QVERIFY2(prefsFile() == again, label.constData());
        }
    }
};

TV_TEST(PreferencesFuzzTest)
#include "tst_preferencesfuzz.moc"
