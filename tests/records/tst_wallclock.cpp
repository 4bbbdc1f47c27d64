#include "common/TestRegistry.h"
#include "common/ZoneScope.h"
#include "platform/Database.h"
#include "records/WallClock.h"

#include <QTest>
#include <ctime>

// The wall clock the program stamps and the tests compare with: the local
// clock's fields, as the C library gives them in the zone the machine is in.
class WallClockTest : public QObject {
    Q_OBJECT

private slots:
    void nowIsTheLocalClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
        QTest::newRow("Chatham") << QByteArray("Pacific/Chatham");
    }
    void nowIsTheLocalClock()
    {
        QFETCH(QByteArray, zone);
        ZoneScope scope(zone);
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        QVERIFY(localtime_r(&t, &local));
        const QDateTime fields = WallClock::at(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                                               QTime(local.tm_hour, local.tm_min, local.tm_sec));
        const QDateTime now = WallClock::now();
        QCOMPARE(now.timeSpec(), Qt::UTC);
        QVERIFY2(qAbs(now.secsTo(fields)) <= 2, qPrintable(now.toString(Qt::ISODate) + " " + fields.toString(Qt::ISODate)));
        // Ahead of UTC by the zone's offset, to the second.
        const qint64 ahead = now.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
        QVERIFY2(qAbs(ahead - qint64(local.tm_gmtoff)) <= 2, qPrintable(QString::number(ahead)));
    }

    // A library date text comes back with its own fields, also a time that
    // the clock skipped or ran twice where the machine is.
    void storedTextsKeepTheirFields_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::newRow("New York, in the spring gap") << QByteArray("America/New_York") << "2011-03-13 02:30:00";
        QTest::newRow("New York, the autumn hour twice") << QByteArray("America/New_York") << "2011-11-06 01:30:00";
        QTest::newRow("Berlin, in the spring gap") << QByteArray("Europe/Berlin") << "2021-03-28 02:15:00";
        QTest::newRow("Samoa, the skipped day") << QByteArray("Pacific/Apia") << "2011-12-30 12:00:00";
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu") << "1999-12-31 23:59:59";
    }
    void storedTextsKeepTheirFields()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        ZoneScope scope(zone);
        const QDateTime read = WallClock::fromStored(RecordSet::toDate(text));
        QVERIFY(read.isValid());
        QCOMPARE(read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), text);
        QCOMPARE(Database::dateValue(read).toString(), text);
        QCOMPARE(Database::dateValue(WallClock::of(read)).toString(), text);
    }
};

TV_TEST(WallClockTest)
#include "tst_wallclock.moc"
