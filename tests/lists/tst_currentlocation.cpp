/*
 * Tests CurrentLocation against the settings in Global_variables. textChanged stores the location
 * text only when its flag is true, and updateDistances writes each cache's distance from a point
 * in the unit chosen by measurementSystem. cleanup resets the settings after every case, since
 * both cases change these globals.
 */
#include "browser/core/CurrentLocation.h"
#include "common/TestRegistry.h"
#include "records/Global_variables.h"

#include <QTest>

class CurrentLocationTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Global_variables::resetSettings(); }

    void textIsKeptOnlyOnceLoaded()
    {
        Global_variables::currentLocation = QStringLiteral("N 47° 30  E 8° 15");
        CurrentLocation::textChanged(QStringLiteral("while restoring"), false);
        QCOMPARE(Global_variables::currentLocation, QStringLiteral("N 47° 30  E 8° 15"));
        CurrentLocation::textChanged(QStringLiteral("S 1° 0  W 2° 0"), true);
        QCOMPARE(Global_variables::currentLocation, QStringLiteral("S 1° 0  W 2° 0"));
    }

    void distancesAreMeasuredInTheUsersUnit()
    {
        auto here = std::make_shared<Geocache>();
        here->latitude = 47.5;
        here->longitude = 8.25;
        auto north = std::make_shared<Geocache>();
        north->latitude = 48.5;  // one degree north: about 69 miles
        north->longitude = 8.25;
        Global_variables::measurementSystem = 1;
        // The null entry is passed over. One degree of latitude comes to about 69.1 under system 1
        // and about 111.2 under system 2, as miles and kilometres give.
        CurrentLocation::updateDistances({here, nullptr, north}, 47.5, 8.25);
        QVERIFY(here->distance < 0.01);
        QVERIFY(qAbs(north->distance - 69.1) < 0.2);

        Global_variables::measurementSystem = 2;
        CurrentLocation::updateDistances({north}, 47.5, 8.25);
        QVERIFY(qAbs(north->distance - 111.2) < 0.3);

    }
};

TV_TEST(CurrentLocationTest)
#include "tst_currentlocation.moc"
