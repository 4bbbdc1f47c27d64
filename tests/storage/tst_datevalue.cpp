/*
 * Checks that CacheRows::dateValue gives the same QVariant as Database::dateValue (same nullness,
 * type id and text) for each date in each of four time zones. ZoneScope sets the process time zone
 * for one data row, so dates in Qt::LocalTime are read in that zone.
 */
#include "common/TestRegistry.h"
#include "common/ZoneScope.h"
#include "platform/Database.h"
#include "storage/CacheRows.h"

#include <QTest>
#include <QTimeZone>

// The rows' date texts are the ones the library's general date writing
// gives, in any time zone.
class DateValueTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheLibrary_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("date");
        const QDate day(2011, 3, 27);
        // Each zone gets the same nine dates, so every case is checked against each zone's rules.
        for (const char* zone : {"UTC", "America/Los_Angeles", "Europe/Berlin", "Asia/Kolkata"}) {
            const QByteArray z(zone);
            QTest::newRow(z + " utc") << z << QDateTime(day, QTime(1, 2, 3), QTimeZone::utc());
            // 2:30 on 27 March 2011 falls in the hour Europe/Berlin skips when it moves to summer
            // time, so the local-time case meets a time that does not exist there.
            QTest::newRow(z + " local") << z << QDateTime(day, QTime(2, 30, 59, 999), Qt::LocalTime);
            QTest::newRow(z + " offset") << z << QDateTime(day, QTime(23, 59, 59), QTimeZone(-5 * 3600));
            QTest::newRow(z + " new year") << z << QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::LocalTime);
            // Years 1000, 999 and 10000 have four, three and five digits, which tests how the year
            // is written at both edges.
            QTest::newRow(z + " year 1000") << z << QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::LocalTime);
            QTest::newRow(z + " year 999") << z << QDateTime(QDate(999, 6, 1), QTime(12, 0), QTimeZone::utc());
            QTest::newRow(z + " year 10000") << z << QDateTime(QDate(10000, 6, 1), QTime(12, 0), QTimeZone::utc());
            QTest::newRow(z + " epoch") << z << QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
            // An invalid date must give a null value from both functions.
            QTest::newRow(z + " invalid") << z << QDateTime();
        }
    }
    void sameAsTheLibrary()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, date);
        ZoneScope scope(zone);
        const QVariant want = Database::dateValue(date);
        const QVariant got = CacheRows::dateValue(date);
        QCOMPARE(got.isNull(), want.isNull());
        QCOMPARE(got.typeId(), want.typeId());
        QCOMPARE(got.toString(), want.toString());
    }
};

TV_TEST(DateValueTest)
#include "tst_datevalue.moc"
