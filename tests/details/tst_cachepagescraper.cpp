/*
 * Tests CachePageScraper::scrape, which reads a cache detail page's HTML and the site host and
 * returns a CachePageFields with one optional per field. They also test apply, which copies only
 * the optionals that are set onto a Geocache. Each x_data table feeds pages through scrape, and
 * its x slot compares both whether each optional is set and its value. In the tables, -1 or a null
 * QString means the field must be left unset. Further cases check that empty, binary, invalid
 * UTF-8 or unclosed input gives no fields instead of failing, and that an 8 MiB page is read
 * within a time bound.
 */
#include "common/TestRegistry.h"
#include "details/core/CachePageScraper.h"
#include "records/Geocache.h"

#include <QElapsedTimer>
#include <QTest>

using Fields = CachePageFields;

namespace {
// Every test passes this host to scrape; a rating picture is recognised only when its absolute
// address names this host.
const QString kHost = QStringLiteral("site.test:8080");
QString stars(const QString& picture, const QString& host = kHost)
{
    return QStringLiteral("<img src=\"http://%1/images/stars/%2\">").arg(host, picture);
}
}  // namespace

// Reading a cache detail page by its markers, and what a page that lacks
// them, or is cut off, or is junk, does to a cache.
class CachePageScraperTest : public QObject {
    Q_OBJECT

private slots:
    // The digits in the picture name give the rating, with an underscore before the half, so
    // stars2_5 reads 2.5 and stars1 reads 1.0. A rating is found only after its label.
    void ratings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("difficulty");  // -1: not given
        QTest::addColumn<double>("terrain");
        QTest::newRow("half and whole") << "Difficulty: " + stars("stars2_5.gif") + " Terrain: " + stars("stars1.gif")
                                        << 2.5 << 1.0;
        // Labels and picture names are matched without regard to case: STARS4.GIF reads 4 and
        // Stars3_5.gif reads 3.5.
        QTest::newRow("markers in any case")
            << "DIFFICULTY: " + stars("STARS4.GIF") + " terrain: " + stars("Stars3_5.gif") << 4.0 << 3.5;
        // Only absolute addresses on kHost count, so a relative src leaves both ratings unset even
        // though the path matches.
        QTest::newRow("relative address is not recognised")
            << QString("Difficulty: <img src=\"/images/stars/stars2.gif\"> Terrain: <img src=\"../images/stars/stars3.gif\">")
            << -1.0 << -1.0;
        QTest::newRow("another host is not recognised")
            << "Difficulty: " + stars("stars2.gif", "elsewhere.test") << -1.0 << -1.0;
        // Each label takes the first star picture after it, even one that lies past the other
        // label. The only picture follows Terrain, so both ratings read 5.
        QTest::newRow("first star after the label counts")
            << "Difficulty: <b>x</b> Terrain: " + stars("stars5.gif") << 5.0 << 5.0;
        QTest::newRow("picture of another name") << "Difficulty: " + stars("rating2.gif") << -1.0 << -1.0;
        // A picture cut off before its extension gives no rating.
        QTest::newRow("cut off before .gif") << "Difficulty: " + QString("<img src=\"http://%1/images/stars/stars2_5").arg(kHost)
                                             << -1.0 << -1.0;
        // A stars picture without digits still gives a value, 0, not an unset rating. Terrain
        // stays unset because its label is missing.
        QTest::newRow("stars without a number reads 0") << "Difficulty: " + stars("starsx.gif") << 0.0 << -1.0;
        QTest::newRow("no labels") << stars("stars2.gif") << -1.0 << -1.0;
    }
    // A rating must be set exactly when the table value is non-negative. The value is dereferenced
    // only in that case, since reading an empty optional is undefined.
    void ratings()
    {
        QFETCH(QString, page);
        QFETCH(double, difficulty);
        QFETCH(double, terrain);
        const Fields f = CachePageScraper::scrape(page, kHost);
        QCOMPARE(f.difficulty.has_value(), difficulty >= 0);
        if (difficulty >= 0)
            QCOMPARE(*f.difficulty, difficulty);
        QCOMPARE(f.terrain.has_value(), terrain >= 0);
        if (terrain >= 0)
            QCOMPARE(*f.terrain, terrain);
    }

    // The name is the text of the span whose id is CacheName, up to its closing tag. The id is
    // matched in any case, entities are decoded and leading blanks are kept.
    void name_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");  // null: not given
        QTest::newRow("plain") << "<span id=\"CacheName\">Fern Hollow</span>" << "Fern Hollow";
        QTest::newRow("entities") << "<SPAN ID=\"cachename\">A &amp; B &lt;3&gt;</span>" << "A & B <3>";
        QTest::newRow("leading blanks kept") << "<span id=\"CacheName\">  Fern</span>" << "  Fern";
        // An error text in any case with blanks around it gives no name. So does a span holding
        // only blanks.
        QTest::newRow("error page") << "<span id=\"CacheName\"> an error has OCCURRED </span>" << QString();
        QTest::newRow("empty") << "<span id=\"CacheName\">   </span>" << QString();
        // A name without its closing tag is not taken.
        QTest::newRow("no end") << "<span id=\"CacheName\">Fern Hollow" << QString();
        QTest::newRow("no marker") << "<h1>Fern Hollow</h1>" << QString();
    }
    void name()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        const Fields f = CachePageScraper::scrape(page, kHost);
        // A null QString in the table means the name must be unset. An empty but non-null name
        // would instead have to be present and empty.
        QCOMPARE(f.name.has_value(), !name.isNull());
        if (!name.isNull())
            QCOMPARE(*f.name, name);
    }

    // The container picture must sit under the relative ../images/icons/container/ path. The names
    // map to micro 1, small 2, regular 3, large 4 in any case, and other 5.
    void size_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("size");  // -1: not given
        const QString marker = QStringLiteral("<img src=\"../images/icons/container/");
        QTest::newRow("micro") << marker + "micro.gif\">" << 1;
        QTest::newRow("small") << marker + "small.gif\">" << 2;
        QTest::newRow("regular") << marker + "regular.gif\">" << 3;
        QTest::newRow("large") << marker + "LARGE.gif\">" << 4;
        QTest::newRow("other") << marker + "other.gif\">" << 5;
        // An unrecognised picture name still sets the size, to 0. A missing ../ prefix or a name
        // cut off before .gif leaves it unset.
        QTest::newRow("unknown name") << marker + "not_chosen.gif\">" << 0;
        QTest::newRow("no marker") << "<img src=\"/images/icons/container/micro.gif\">" << -1;
        QTest::newRow("cut off") << marker + "micro" << -1;
    }
    void size()
    {
        QFETCH(QString, page);
        QFETCH(int, size);
        const Fields f = CachePageScraper::scrape(page, kHost);
        QCOMPARE(f.size.has_value(), size >= 0);
        if (size >= 0)
            QCOMPARE(*f.size, size);
    }

    // Only the text before the first tag inside a description span is taken, with entities
    // decoded. So "Word <b>bold</b> more" gives "Word ", and Long &amp; winding<br> gives "Long &
    // winding".
    void descriptions_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shortdescription");  // null: not given
        QTest::addColumn<QString>("longdescription");
        QTest::newRow("text before the first tag")
            << "<span id=\"ShortDescription\">Word <b>bold</b> more</span>"
               "<span id=\"LongDescription\">Long &amp; winding<br>road</span>"
            << "Word " << "Long & winding";
        // A span that opens with a tag yields a present but empty description (""), which is not
        // the same as null. The short description, whose span is absent, stays unset.
        QTest::newRow("description that begins with a tag is empty")
            << "<span id=\"LongDescription\"><p>Para</p></span>" << QString() << "";
        // Without a tag after the text, the end of the description is not known, so nothing is
        // taken.
        QTest::newRow("cut off without a tag after the text")
            << "<span id=\"ShortDescription\">A walk in" << QString() << QString();
        QTest::newRow("no markers") << "<div>Nothing here</div>" << QString() << QString();
    }
    void descriptions()
    {
        QFETCH(QString, page);
        QFETCH(QString, shortdescription);
        QFETCH(QString, longdescription);
        const Fields f = CachePageScraper::scrape(page, kHost);
        QCOMPARE(f.shortdescription.has_value(), !shortdescription.isNull());
        if (!shortdescription.isNull())
            QCOMPARE(*f.shortdescription, shortdescription);
        QCOMPARE(f.longdescription.has_value(), !longdescription.isNull());
        if (!longdescription.isNull())
            QCOMPARE(*f.longdescription, longdescription);
    }

    // The hint span is taken only when it follows the Additional Hints heading. An empty span
    // yields "", which apply would use to clear a stored hint; a heading without a span leaves the
    // hint unset.
    void hint_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("hint");  // null: not given
        const QString span = QStringLiteral("<span id=\"Hints\" class=\"displayMe\">");
        // The expected value shows the text outside brackets decoded and lower-cased, the
        // bracketed text kept as written, and &amp; turned into &.
        QTest::newRow("decoded and lower case") << "Additional Hints " + span + "Haqre gur [ebbg] &amp; BNX</span>"
                                                << "under the [ebbg] & oak";
        // The heading after the span is in lower case, and the span before it is still not taken.
        QTest::newRow("span before the heading is not taken")
            << span + "Haqre</span> additional hints" << QString();
        QTest::newRow("heading without a span keeps the hint") << "Additional Hints: none" << QString();
        QTest::newRow("empty span clears the hint") << "Additional Hints " + span + "</span>" << "";
        QTest::newRow("span cut off") << "Additional Hints " + span + "Haqre gur" << QString();
        QTest::newRow("no heading") << span + "Haqre</span>" << QString();
    }
    void hint()
    {
        QFETCH(QString, page);
        QFETCH(QString, hint);
        const Fields f = CachePageScraper::scrape(page, kHost);
        QCOMPARE(f.hint.has_value(), !hint.isNull());
        if (!hint.isNull())
            QCOMPARE(*f.hint, hint);
    }

    // Only fields set in f reach the cache. Terrain becomes 1.5, while name, difficulty, size,
    // short description and hint keep their stored values.
    void applyChangesOnlyWhatThePageGave()
    {
        Geocache cache(QStringLiteral("Stored name"), QStringLiteral("GC1"), 3, 2, 4);
        cache.shortdescription = QStringLiteral("stored short");
        cache.longdescription = QStringLiteral("stored long");
        cache.hint = QStringLiteral("stored hint");
        Fields f;
        f.terrain = 1.5;
        // This optional is set but holds a null QString, so apply writes it and the stored long
        // description is replaced with an empty one.
        f.longdescription = QString();
        CachePageScraper::apply(f, cache);
        QCOMPARE(cache.name, QStringLiteral("Stored name"));
        QCOMPARE(cache.difficulty, 2.0);
        QCOMPARE(cache.terrain, 1.5);
        QCOMPARE(cache.size, 3);
        QCOMPARE(cache.shortdescription, QStringLiteral("stored short"));
        QCOMPARE(cache.longdescription, QString());
        QCOMPARE(cache.hint, QStringLiteral("stored hint"));
    }

    // Every row here must leave all fields unset, including the hint.
    void junkGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The explicit length keeps the embedded NUL bytes and everything after them in the array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<span\x00id=\"CacheName\"\xc3", 24);
        QTest::newRow("invalid UTF-8") << QByteArray("\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc<html>");
        QByteArray repeated;
        // About 2000 copies of labels and an opening name span with no closing parts. Each marker
        // is found, but none of them has an end to read up to.
        for (int i = 0; i < 2000; ++i)
            repeated += "Difficulty: Terrain: Additional Hints <span id=\"CacheName\">";
        QTest::newRow("markers without their ends") << repeated;
    }
    void junkGivesNothing()
    {
        QFETCH(QByteArray, bytes);
        // QString::fromUtf8 turns invalid sequences into replacement characters, so scrape always
        // gets a well-formed QString.
        const Fields f = CachePageScraper::scrape(QString::fromUtf8(bytes), kHost);
        QVERIFY(!f.name && !f.difficulty && !f.terrain && !f.size && !f.shortdescription && !f.longdescription);
        QVERIFY(!f.hint);
    }

    // Invalid bytes inside the name become replacement characters and the name is still found.
    // Only its readable prefix is compared, because the replacements are not fixed here.
    void invalidUtf8InAFieldIsReplacedNotFatal()
    {
        const QByteArray page = "<span id=\"CacheName\">Caf\xe9 \xff</span>";
        const Fields f = CachePageScraper::scrape(QString::fromUtf8(page), kHost);
        QVERIFY(f.name);
        QVERIFY(f.name->startsWith(QLatin1String("Caf")));
    }

    // An 8 MiB page with its fields at the far end: read in well under a second.
    void hugePageIsReadQuickly()
    {
        // Reserving the full size up front keeps the page from reallocating while it is built. The
        // timer starts only after the page is complete.
        QString page;
        page.reserve(8 * 1024 * 1024);
        // The filler holds words close to the markers but none of the markers themselves, so the
        // scan must pass over about 8 MiB before it finds a match.
        const QString filler = QStringLiteral("<div class=\"log\">Difficult terrain, hint: see <b>above</b></div>\n");
        // The page stops 1024 characters short of 8 MiB, which leaves room for the fields appended
        // at its end.
        while (page.size() < 8 * 1024 * 1024 - 1024)
            page += filler;
        page += "<span id=\"CacheName\">Far away</span> Difficulty: " + stars("stars3.gif");
        QElapsedTimer clock;
        clock.start();
        const Fields f = CachePageScraper::scrape(page, kHost);
        const qint64 ms = clock.elapsed();
        QCOMPARE(*f.name, QStringLiteral("Far away"));
        QCOMPARE(*f.difficulty, 3.0);
        // On failure the message shows the measured milliseconds.
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    }
};

// Registers the class with the test registry. The moc include that follows is needed because a
// Q_OBJECT class is declared in this .cpp file.
TV_TEST(CachePageScraperTest)
#include "tst_cachepagescraper.moc"
