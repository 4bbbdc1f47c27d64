/*
 * Checks GpxReader::plainDate, the importer's quick date reading, against XML_Methods::ParseDate2.
 * For a text it accepts, it must return true and give the same QDateTime and time spec as the
 * general reading. For a text it rejects, it must return false and leave its output untouched.
 */
#include "common/TestRegistry.h"
#include "import/core/GpxReader.h"
#include "records/WallClock.h"
#include "text/XML_Methods.h"

#include <QTest>

// The importer's quick reading of plain dates gives what the general date
// reading gives, and leaves every other text to it.
class PlainDateTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheGeneralReading_data()
    {
        // Accepted rows are date-times with "T" or "t", optionally without seconds or with a
        // fraction and offset. Impossible dates or times, a date alone, a leading blank, a
        // malformed minute, year 0 and the empty text are refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("pocket query") << "2008-05-02T10:07:59Z" << true;
        QTest::newRow("fraction and zone") << "2011-12-31T23:59:30.123-08:00" << true;
        QTest::newRow("no seconds") << "2004-02-29T00:00" << true;
        QTest::newRow("lower-case t") << "2010-06-07t08:09:10" << true;
        QTest::newRow("leap day of a common year") << "2003-02-29T10:00:00" << false;
        QTest::newRow("month 13") << "2003-13-01T10:00:00" << false;
        QTest::newRow("hour 24") << "2003-01-01T24:00:00" << false;
        QTest::newRow("minute 60") << "2003-01-01T10:60:00" << false;
        QTest::newRow("date alone") << "2003-01-01" << false;
        QTest::newRow("blank first") << " 2003-01-01T10:00:00" << false;
        QTest::newRow("minute with a letter") << "2003-01-01T10:0x:00" << false;
        QTest::newRow("minute run on") << "2003-01-01T10:005" << false;
        QTest::newRow("year 0") << "0000-01-01T10:00:00" << false;
        QTest::newRow("empty") << "" << false;
    }
    void sameAsTheGeneralReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        // Both outputs start from values the reading must overwrite: a fixed time for the quick
        // reading and now for the general one, so agreement cannot come from the start values.
        const QDateTime before = WallClock::at(QDate(2020, 1, 2), QTime(3, 4));
        QDateTime quick = before;
        QCOMPARE(GpxReader::plainDate(text, quick), plain);
        if (!plain) {
            QCOMPARE(quick, before);
            return;
        }
        QDateTime general = WallClock::now();
        XML_Methods::ParseDate2(text, general);
        QCOMPARE(quick, general);
        QCOMPARE(quick.timeSpec(), general.timeSpec());
    }
};

TV_TEST(PlainDateTest)
#include "tst_plaindate.moc"
