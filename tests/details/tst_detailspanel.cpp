/*
 * Tests the main window's details panel, its travel-bug button and its background page loader,
 * each against a full application that ShellFixture launches afresh. A cache is shown by placing
 * it in cacheToShow and putting Timer1 in ModeMultiple. The timer fills the panel from what the
 * cache holds and turns itself off once the cache's details are loaded. Timer2_Action moves caches
 * from loadInfoQueue into loadingInfoList, which starts their page lookups. TestHttpServer
 * answers, holds, drops or refuses those requests so the tests can count and time them.
 * ServiceScope points the cache site at that server for the length of a test, and the fixture
 * records opened addresses and shown messages.
 */
#include "ListClicks.h"
#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "app/ShellFixture.h"
#include "browser/core/PositionText.h"
#include "common/LocalServices.h"
#include "common/ModalAnswers.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"
#include "details/core/DetailsText.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/HttpClient.h"
#include "records/WallClock.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <algorithm>

namespace gv = Global_variables;

namespace {
// Expected dates use the system locale's short format, so the comparisons hold under any locale
// the tests run in.
QString shortDateOf(int y, int m, int d)
{
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}
// Builds a log by "finder" at noon on the given day; the tests that use it compare only the type
// and date.
UserLog logOf(const QString& type, int y, int m, int d)
{
    UserLog log;
    log.type = type;
    log.name = QStringLiteral("finder");
    log.theDate = WallClock::at(QDate(y, m, d), QTime(12, 0));
    return log;
}
// Compares pixel content through QImage. A null first pixmap never matches, so a panel without a
// picture fails even when the expected picture is also null.
bool samePicture(const QPixmap& a, const QPixmap& b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}
}  // namespace

// The details panel of the main window, filled by Timer1 for the cache in
// cacheToShow; the travel-bug button; the background loader (Timer2) with
// its limit of lookups in flight.
class DetailsPanelTest : public QObject {
    Q_OBJECT
    ShellFixture f;
    // Set in init from the window the fixture launched, and valid until cleanup tears it down.
    MainWindow* w = nullptr;

    // A cache with every shown field set and infoLoaded true, so Timer1 can show it without
    // waiting for a page. Its position 47.5, -8.25 reads "N 47° 30  W 8° 15".
    GeocacheRef detailedCache()
    {
        auto cache = std::make_shared<Geocache>(QStringLiteral("Fern Hollow"), QStringLiteral("GC1F00D"), 2, 1.5, 2);
        cache->infoLoaded = true;
        cache->latitude = 47.5;
        cache->longitude = -8.25;
        cache->state = QStringLiteral("Zurich");
        cache->country = QStringLiteral("Switzerland");
        cache->type = QStringLiteral("Multi-Cache");
        cache->placedby = QStringLiteral("The Placer");
        cache->owner = QStringLiteral("The Owner");
        cache->elevation = 432.5;
        cache->hint = QString::fromUtf8("unter dem Stein \xe2\x88\x9a\xc2\xba");  // "√º" repaired to "ü"
        cache->shortdescription = QStringLiteral("Short");
        cache->longdescription = QStringLiteral("Long <b>bold</b>");
        return cache;
    }

    // Shows a cache as a selection does: Timer1 runs until it has shown it.
    void show(const GeocacheRef& cache)
    {
        // Setting cacheToShow before the mode matters because the timer reads it on its first run.
        // The wait ends only when the timer has shown the cache and turned itself off.
        w->cacheToShow = cache;
        w->Timer1->setMode(WindowTimer::ModeMultiple);
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
    }

    // Adds the cache to geocaches and adds a list row whose last cell is its index there. That
    // index is size() - 1 after the append, which is how a selected row leads back to this cache.
    int addRow(const GeocacheRef& cache)
    {
        w->geocaches << cache;
        return w->listModel()->appendRow(QPixmap(), false,
                                         {cache->name, cache->gccode, QString(), QStringLiteral("Small"),
                                          QString::number(cache->difficulty), QString::number(cache->terrain),
                                          QString::number(w->geocaches.size() - 1)});
    }

    // Binds a free local port and closes it again, so connections to the returned host are
    // refused. Returns an empty string if no port could be bound.
    static QString refusingHost()
    {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost, 0))
            return {};
        const quint16 port = closed.serverPort();
        closed.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    // Renders HTML the same way the panel does, in a fresh HTMLfield with the same font.
    // Expectations then follow HTMLfield's own output rather than a hand-written string.
    static QString rendered(const QString& html)
    {
        HTMLfield field;
        field.setTextFont(QStringLiteral("Geneva"));
        field.RenderHTML(html);
        return field.Text();
    }

private slots:
    // Each test gets a freshly launched window. Timer2 is stopped so no lookup starts unless the
    // test asks for one.
    void init()
    {
        f.setUp();
        f.launch();
        w = MainWindow::existing();
        QVERIFY(w);
        w->Timer2->stop();  // the loader runs only when a test ticks it
    }
    void cleanup() { f.tearDown(); }

    // The logs are stored out of date order. The first log of a found type in stored order sets
    // Last Found, with the type matched in any case, so "found IT" on 1 May wins over "Found it"
    // on 3 April.
    void fillsEveryControl()
    {
        const GeocacheRef cache = detailedCache();
        cache->logs = {logOf(QStringLiteral("Note"), 2023, 6, 1), logOf(QStringLiteral("found IT"), 2023, 5, 1),
                       logOf(QStringLiteral("Found it"), 2023, 4, 3)};
        cache->setFound(true);
        cache->foundDate = WallClock::at(QDate(2022, 7, 9), QTime(10, 0));
        show(cache);

        // Showing the cache also clears cacheToShow.
        QVERIFY(!w->cacheToShow);
        QCOMPARE(w->DescriptionInfo->Text(), rendered(QStringLiteral("Short<BR><BR>Long <b>bold</b>")));
        QCOMPARE(w->HintView->toPlainText(), QString::fromUtf8("unter dem Stein ü"));
        QCOMPARE(w->StaticText9->text(), QString::fromUtf8("N 47° 30  W 8° 15\nZurich, Switzerland"));
        QVERIFY(samePicture(w->CacheType->backdrop(), Pictures::multicache()));
        QCOMPARE(w->StaticText12->text(), "Last Found: " + shortDateOf(2023, 5, 1));
        QCOMPARE(w->StaticText13->text(), QStringLiteral("Placed by: The Placer"));
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: The Owner"));
        QCOMPARE(w->StaticText15->text(), QStringLiteral("Elevation: 432.5"));
        QCOMPARE(w->StaticText16->text(), "Found: " + shortDateOf(2022, 7, 9));
    }

    // A second, sparse cache must replace every control rather than leave the first cache's values
    // behind. Position 0, 0 reads as south and west, and with no state or country there is no
    // second line.
    void nextCacheReplacesEverything()
    {
        const GeocacheRef first = detailedCache();
        first->logs = {logOf(QStringLiteral("Found it"), 2023, 5, 1)};
        first->setFound(true);
        show(first);
        auto second = std::make_shared<Geocache>(QStringLiteral("Bare"), QStringLiteral("GC2"), 0, 1, 1);
        second->infoLoaded = true;
        second->logs = {logOf(QStringLiteral("Didn't find it"), 2023, 5, 2), logOf(QStringLiteral("Note"), 2023, 5, 3)};
        show(second);
        QCOMPARE(w->DescriptionInfo->Text(), QString());
        QCOMPARE(w->HintView->toPlainText(), QString());
        QCOMPARE(w->StaticText9->text(), QString::fromUtf8("S 0° 0  W 0° 0"));
        QVERIFY(samePicture(w->CacheType->backdrop(), Pictures::regularcache()));
        // Neither log of the second cache is a find, so the date is "?". With no found date,
        // "Found: n/a" is shown.
        QCOMPARE(w->StaticText12->text(), QStringLiteral("Last Found: ?"));
        QCOMPARE(w->StaticText13->text(), QStringLiteral("Placed by: "));
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: "));
        QCOMPARE(w->StaticText15->text(), QStringLiteral("Elevation: 0"));
        QCOMPARE(w->StaticText16->text(), QStringLiteral("Found: n/a"));
    }

    // Short and long descriptions are joined by two <BR> only when both are non-empty; either one
    // alone is used as it is.
    void descriptionComposition_data()
    {
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("html");
        QTest::newRow("both") << "A" << "B" << "A<BR><BR>B";
        QTest::newRow("long only") << "" << "B" << "B";
        QTest::newRow("short only") << "A" << "" << "A";
        QTest::newRow("neither") << "" << "" << "";
    }
    void descriptionComposition()
    {
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        QFETCH(QString, html);
        QCOMPARE(DetailsText::descriptionHtml(shortText, longText), html);
        // Earlier text is put into the panel first, so the "neither" row proves that showing a
        // cache clears it.
        w->DescriptionInfo->RenderHTML(QStringLiteral("something shown before"));
        const GeocacheRef cache = detailedCache();
        cache->shortdescription = shortText;
        cache->longdescription = longText;
        show(cache);
        QCOMPARE(w->DescriptionInfo->Text(), rendered(html));
        QCOMPARE(w->DescriptionInfo->toPlainText().isEmpty(), html.isEmpty());
    }

    // The region line appears only when both state and country are non-empty. -33.5, 15.2 reads S
    // 33° 30, E 15° 12 because 0.2 × 60 = 12.
    void positionLabel_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("label");
        const QString position = QString::fromUtf8("S 33° 30  E 15° 12");
        QTest::newRow("state and country") << "Western Cape" << "South Africa" << position + "\nWestern Cape, South Africa";
        QTest::newRow("country only") << "" << "South Africa" << position;
        QTest::newRow("state only") << "Western Cape" << "" << position;
    }
    void positionLabel()
    {
        QFETCH(QString, state);
        QFETCH(QString, country);
        QFETCH(QString, label);
        const GeocacheRef cache = detailedCache();
        cache->latitude = -33.5;
        cache->longitude = 15.2;
        cache->state = state;
        cache->country = country;
        show(cache);
        QCOMPARE(w->StaticText9->text(), label);
    }

    // Minutes are the fraction of a degree times 60, with up to three decimals and trailing zeros
    // dropped. For example 0.606209 × 60 = 36.37254 gives 36.373, and 0.332071 × 60 = 19.92426
    // gives 19.924.
    void positionText_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("north west") << 47.5 << -8.25 << QString::fromUtf8("N 47° 30  W 8° 15");
        QTest::newRow("thousandths") << 47.606209 << 122.332071 << QString::fromUtf8("N 47° 36.373  E 122° 19.924");
        // 0.99999999 × 60 = 59.9999994 rounds to 60. The minutes are not carried into the degrees,
        // so the result is 47° 60 instead of 48° 0.
        QTest::newRow("minutes that round to 60 stay 60")
            << 47.99999999 << 8.0 << QString::fromUtf8("N 47° 60  E 8° 0");
        QTest::newRow("zero") << 0.0 << 0.0 << QString::fromUtf8("S 0° 0  W 0° 0");
    }
    void positionText()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, text);
        QCOMPARE(PositionText::convertToMinutesDisplay(latitude, longitude), text);
    }

    // The type is matched without regard to case: Mystery and Puzzle share a picture, and an
    // unknown or empty type falls back to regularcache.png.
    void typePicture_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("picture");
        QTest::newRow("traditional") << "Traditional Cache" << "regularcache.png";
        QTest::newRow("multi in another case") << "MULTI-cache" << "multicache.png";
        QTest::newRow("mystery") << "Mystery Cache" << "unknowncache.png";
        QTest::newRow("puzzle") << "Puzzle Cache" << "unknowncache.png";
        QTest::newRow("earth") << "Earth Cache" << "earthcache.png";
        QTest::newRow("virtual") << "Virtual Cache" << "virtualcache.png";
        QTest::newRow("location") << "Location Cache" << "locationcache.png";
        QTest::newRow("webcam") << "webcam cache" << "webcamcache.png";
        QTest::newRow("other") << "Letterbox Hybrid" << "regularcache.png";
        QTest::newRow("empty") << "" << "regularcache.png";
    }
    void typePicture()
    {
        QFETCH(QString, type);
        QFETCH(QString, picture);
        const GeocacheRef cache = detailedCache();
        cache->type = type;
        show(cache);
        // The expected picture is looked up by its file name in Pictures.
        QVERIFY(samePicture(w->CacheType->backdrop(), Pictures::byFileName(picture)));
    }

    // Each listed type becomes a log dated day i + 1 in May 2023. The first "Found it" in stored
    // order, day 2 in the first row, sets the date.
    void lastFound_data()
    {
        QTest::addColumn<QStringList>("types");  // dated 1, 2, 3 ... May 2023 in stored order
        QTest::addColumn<int>("day");            // 0: "?"
        QTest::newRow("first find in stored order") << QStringList{"Note", "Found it", "Found it"} << 2;
        QTest::newRow("other types never count")
            << QStringList{"Didn't find it", "Attended", "Webcam Photo Taken", "Write note"} << 0;
        QTest::newRow("no logs") << QStringList{} << 0;
    }
    void lastFound()
    {
        QFETCH(QStringList, types);
        QFETCH(int, day);
        QList<UserLog> logs;
        for (int i = 0; i < types.size(); ++i)
            logs << logOf(types[i], 2023, 5, i + 1);
        QCOMPARE(DetailsText::lastFoundText(logs),
                 day ? "Last Found: " + shortDateOf(2023, 5, day) : QStringLiteral("Last Found: ?"));
    }

    // A cache waiting for its details shows what it holds at once; the
    // details replace that when they come.
    void showsWhatIsStoredWhileTheDetailsAreAwaited()
    {
        // With infoLoaded false, Timer1 shows the stored fields at once but stays in ModeMultiple,
        // which is checked again after 250 ms. Setting infoLoaded lets the next tick show the new
        // owner and description, after which the timer turns off.
        const GeocacheRef cache = detailedCache();
        cache->infoLoaded = false;
        w->cacheToShow = cache;
        w->Timer1->setMode(WindowTimer::ModeMultiple);
        QTRY_COMPARE_WITH_TIMEOUT(w->StaticText14->text(), QStringLiteral("Owner: The Owner"), 1000);
        QTest::qWait(250);
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeMultiple);
        cache->owner = QStringLiteral("Page Owner");
        cache->longdescription = QStringLiteral("From the page");
        cache->infoLoaded = true;
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: Page Owner"));
        QCOMPARE(w->DescriptionInfo->Text(), rendered(QStringLiteral("Short<BR><BR>From the page")));
    }

    // A site that accepts and never answers: selecting the cache again and
    // again, also a copy read by a list refresh, asks the site once per
    // code; the panel shows what the library holds at once, and the page's
    // fields when the page comes, with ratings or without (stars that are
    // not the site's own give none).
    void selectingAgainWhileTheLookupRunsAsksOnce_data()
    {
        QTest::addColumn<bool>("rated");
        QTest::newRow("rated page") << true;
        QTest::newRow("page without ratings") << false;
    }
    // Hold mode keeps each request open without an answer, so lookups stay in flight until
    // release. Stars on images.invalid are not on the site's host, so that page gives no ratings.
    void selectingAgainWhileTheLookupRunsAsksOnce()
    {
        QFETCH(bool, rated);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server, rated](const QByteArray&) {
            return TestHttpServer::page(cachePageFixture(rated ? server.host() : QStringLiteral("images.invalid")));
        };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());
        QVERIFY(insertCache(undetailedCache(QStringLiteral("GC1F00D"))));
        const GeocacheRef other = undetailedCache(QStringLiteral("GC2F00D"));
        // The second cache differs by owner, so the owner label tells which cache the panel shows.
        other->owner = QStringLiteral("Other Owner");
        QVERIFY(insertCache(other));
        w->updateList();

        clickListRow(w, listRowOf(w, QStringLiteral("GC1F00D")));
        // The stored owner appears before any page has come.
        QTRY_COMPARE_WITH_TIMEOUT(w->StaticText14->text(), QStringLiteral("Owner: Fern Owner"), 1000);
        QCOMPARE(w->StaticText9->text(), PositionText::convertToMinutesDisplay(47.5, -8.25));
        for (int i = 0; i < 2; ++i) {
            clickListRow(w, listRowOf(w, QStringLiteral("GC2F00D")));
            QTRY_COMPARE_WITH_TIMEOUT(w->StaticText14->text(), QStringLiteral("Owner: Other Owner"), 1000);
            clickListRow(w, listRowOf(w, QStringLiteral("GC1F00D")));
            QTRY_COMPARE_WITH_TIMEOUT(w->StaticText14->text(), QStringLiteral("Owner: Fern Owner"), 1000);
        }
        // The loader must know each code it is already looking up, because updateList yields new
        // Geocache objects for the same codes.
        w->updateList();  // fresh copies of both caches
        clickListRow(w, listRowOf(w, QStringLiteral("GC2F00D")));
        clickListRow(w, listRowOf(w, QStringLiteral("GC1F00D")));
        // Exactly one held request per code. After 300 ms more the connection count is still 2,
        // and Timer1 still waits for GC1F00D's details.
        QTRY_COMPARE(server.heldCount(), 2);
        QTest::qWait(300);
        QCOMPARE(server.connections, 2);
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeMultiple);

        // Answering both requests ends Timer1. The panel shows the page's descriptions, and the
        // list row takes the page's name with its entity decoded.
        server.release(2);
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QCOMPARE(w->DescriptionInfo->Text(),
                 rendered(DetailsText::descriptionHtml(QStringLiteral("A short walk to a fern-covered \"hollow\" "),
                                                       QStringLiteral("Park at the gate & follow the brook "))));
        QCOMPARE(w->listModel()->cell(listRowOf(w, QStringLiteral("GC1F00D")), CacheListModel::NameColumn),
                 QStringLiteral("Fern Hollow & Brook"));
    }

    // The first cache is still waiting when the second replaces it in cacheToShow. When the first
    // cache's details later arrive, its owner must not appear.
    void onlyTheLastSelectionIsShown()
    {
        const GeocacheRef first = detailedCache();
        first->infoLoaded = false;
        first->owner = QStringLiteral("First");
        w->cacheToShow = first;
        w->Timer1->setMode(WindowTimer::ModeMultiple);
        // Gives Timer1 time to take up the first cache before it is replaced.
        QTest::qWait(50);
        const GeocacheRef second = detailedCache();
        second->owner = QStringLiteral("Second");
        show(second);
        first->infoLoaded = true;
        QTest::qWait(250);
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: Second"));
    }

    // A cache read back from the library by the list is both detailsPending and infoLoaded. Its
    // stored descriptions, logs and hint must show without a lookup.
    void cacheReadByTheListShowsItsStoredTexts()
    {
        const GeocacheRef original = detailedCache();
        original->logs = {logOf(QStringLiteral("Found it"), 2023, 5, 1)};
        QVERIFY(insertCache(original));
        const GeocacheRef listed = listedCaches().value(0);
        QVERIFY(listed && listed->detailsPending() && listed->infoLoaded);
        show(listed);
        QCOMPARE(w->DescriptionInfo->Text(), rendered(QStringLiteral("Short<BR><BR>Long <b>bold</b>")));
        QCOMPARE(w->StaticText12->text(), "Last Found: " + shortDateOf(2023, 5, 1));
        QCOMPARE(w->HintView->toPlainText(), QString::fromUtf8("unter dem Stein ü"));
    }

    // A long owner, placer or region is cut with "…" inside its label, never
    // through a letter, and shows whole in the label's tooltip; the position
    // keeps to its two lines. A text that fits shows whole, without a tooltip.
    void longTextsAreCutAndShownWholeInTheTooltip()
    {
        // Owner, placer and region are far too long for their labels, while the position line is
        // not.
        const GeocacheRef cache = detailedCache();
        cache->gccode = QStringLiteral("GC7L1");
        cache->owner = QStringLiteral("Bartholomew Featherstonehaugh-Wolfeschlegelsteinhausen");
        cache->placedby = QStringLiteral("The Friends of the Upper Wolfeschlegelsteinhausen Valley Trail Association");
        cache->state = QString::fromUtf8("Autonome Provinz Bozen - S\u00fcdtirol / Provincia autonoma di Bolzano");
        cache->country = QStringLiteral("Italy");
        QVERIFY(insertCache(cache));
        w->updateList();
        clickListRow(w, listRowOf(w, QStringLiteral("GC7L1")));
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);

        const QString position = PositionText::convertToMinutesDisplay(47.5, -8.25);
        const struct {
            QLabel* label;
            QString whole;
        } labels[] = {{w->StaticText14, "Owner: " + cache->owner},
                      {w->StaticText13, "Placed by: " + cache->placedby},
                      {w->StaticText9, position + "\n" + cache->state + ", " + cache->country}};
        // Each label's tooltip holds the whole text. Its shown text keeps the same number of
        // lines, ends in an ellipsis (U+2026) and fits the label's contents rectangle in width and
        // height.
        for (const auto& l : labels) {
            QCOMPARE(l.label->toolTip(), l.whole);
            const QStringList lines = l.label->text().split(u'\n');
            // A one-line text stays one line. The position label keeps both of its lines instead
            // of wrapping the region onto a third.
            QCOMPARE(lines.size(), int(l.whole.count(u'\n')) + 1);
            QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
            const QFontMetrics metrics(l.label->font());
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= l.label->contentsRect().width(), qPrintable(line));
            QVERIFY(int(lines.size()) * metrics.lineSpacing() <= l.label->contentsRect().height());
        }
        // Only the region line is cut; the position line stays whole.
        QCOMPARE(w->StaticText9->text().section(u'\n', 0, 0), position);

        // A cache whose texts fit must show them whole and clear the tooltips left by the earlier
        // cache.
        show(detailedCache());
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: The Owner"));
        QVERIFY(w->StaticText14->toolTip().isEmpty());
        QCOMPARE(w->StaticText9->text(), position + QStringLiteral("\nZurich, Switzerland"));
        QVERIFY(w->StaticText9->toolTip().isEmpty());
    }

    // The button opens the site's tracker page for the selected cache's bug, built from the site
    // host and the bug's code.
    void travelBugButtonOpensTheBugsPage()
    {
        const ServiceScope site(LocalServices::kCacheSite, "127.0.0.1:8080");
        const GeocacheRef withBug = detailedCache();
        withBug->theTravelBug = TravelBug{QStringLiteral("Bug"), 7, QStringLiteral("TB1234")};
        const GeocacheRef without = detailedCache();
        const int bugRow = addRow(withBug);
        const int plainRow = addRow(without);
        QCOMPARE(w->travelBugView->cursor().shape(), Qt::PointingHandCursor);

        w->travelBugView->setVisible(true);  // as the selection of a cache with a bug leaves it
        QTest::mouseClick(w->travelBugView, Qt::LeftButton);  // no row selected: nothing
        QCOMPARE(f.opener.opened.size(), 0);

        w->setRowSelected(bugRow, true);
        // Clicks inside the button with the bug cache's row selected, so the tracker page is
        // opened.
        QTest::mouseClick(w->travelBugView, Qt::LeftButton, {}, QPoint(30, 2));
        QCOMPARE(f.opener.opened.size(), 1);
        QCOMPARE(f.opener.opened.first().toString(),
                 QStringLiteral("http://127.0.0.1:8080/track/details.aspx?tracker=TB1234"));
        // The press handler reports the press as handled.
        QVERIFY(w->travelBugView_MouseDown(0, 0));

        w->setRowSelected(bugRow, false);
        w->setRowSelected(plainRow, true);
        // The handler is called directly. The selected cache has no bug, so nothing more is
        // opened.
        w->travelBugView_MouseUp(3, 3);
        QCOMPARE(f.opener.opened.size(), 1);
    }

    // The travel-bug button shows its picture, and only for a cache that
    // holds a travel bug.
    void travelBugButtonShowsOnlyForACacheWithABug()
    {
        // The button's visibility follows the selection each time, both from a cache with a bug to
        // one without and back.
        const GeocacheRef withBug = detailedCache();
        withBug->gccode = QStringLiteral("GC7B1");
        withBug->theTravelBug = TravelBug{QStringLiteral("Bug"), 7, QStringLiteral("TB1234")};
        const GeocacheRef without = detailedCache();
        without->gccode = QStringLiteral("GC7B2");
        QVERIFY(insertCache(withBug) && insertCache(without));
        w->updateList();

        clickListRow(w, listRowOf(w, QStringLiteral("GC7B1")));
        QVERIFY(w->travelBugView->isVisible());
        QVERIFY(!w->travelBugView->backdrop().isNull());
        QCOMPARE(w->travelBugView->backdrop().toImage(), Pictures::travelbug().toImage());
        clickListRow(w, listRowOf(w, QStringLiteral("GC7B2")));
        QVERIFY(!w->travelBugView->isVisible());
        clickListRow(w, listRowOf(w, QStringLiteral("GC7B1")));
        QVERIFY(w->travelBugView->isVisible());
    }

    // With the site out of reach, a cache imported from a LOC file (no
    // ratings) is shown as the library holds it, and nothing is stored.
    void unreachableSiteShowsWhatTheLibraryHolds_data()
    {
        // Row 0 uses a closed port, row 1 a server that closes each connection at once, and row 2
        // a server that never answers.
        QTest::addColumn<int>("how");
        QTest::newRow("connection refused") << 0;
        QTest::newRow("connection closed at once") << 1;
        QTest::newRow("no answer in time") << 2;
    }
    void unreachableSiteShowsWhatTheLibraryHolds()
    {
        QFETCH(int, how);
        const HttpClient::Limits saved = HttpClient::defaultLimits();
        // The scope guard restores the HttpClient limits on any exit, including the early return
        // of a failed check, so later tests get the normal limits.
        const auto restore = qScopeGuard([saved] {
            HttpClient::setDefaultLimits(saved);
        });
        HttpClient::setDefaultLimits({300, 400, 1 << 20});
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = how == 1 ? TestHttpServer::Mode::Refuse : TestHttpServer::Mode::Silent;
        const ServiceScope siteScope(LocalServices::kCacheSite, (how == 0 ? refusingHost() : server.host()).toUtf8());

        // With Timer2 running, the import queues lookups as the program would. The chooser answer
        // makes FileImport read unrated.loc without a dialog.
        w->Timer2->start();  // the loader runs as in the program
        f.chooser.answers = {QStringLiteral(TV_TEST_DATA "/unrated.loc")};
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("FileImport")));
        const int row = listRowOf(w, QStringLiteral("GC5A2"));
        QVERIFY(row >= 0);
        clickListRow(w, row);
        // Timer1 must turn off even though the lookup ends without a page.
        QTRY_COMPARE_WITH_TIMEOUT(w->Timer1->mode(), WindowTimer::ModeOff, 1000);
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: Fern Walkers"));
        QCOMPARE(w->StaticText9->text(), PositionText::convertToMinutesDisplay(47.25, -8.5));
        QCOMPARE(w->StaticText12->text(), QStringLiteral("Last Found: ?"));

        // The library copy keeps its imported values; ratings stay 0 because no page was read.
        const GeocacheRef stored = storedCache(QStringLiteral("GC5A2"));
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("Stone Bridge"));
        QCOMPARE(stored->owner, QStringLiteral("Fern Walkers"));
        QCOMPARE(stored->difficulty, 0.0);
        QCOMPARE(stored->terrain, 0.0);
    }

    // The loader asks the site once per cache: not again for a code that
    // waits or is in flight, nor for one whose lookup failed or whose page
    // gave no ratings, however often the list is refreshed.
    void listRefreshesAskForEachUnratedCodeOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("connections refused") << int(TestHttpServer::Mode::Refuse);
        QTest::newRow("no answer") << int(TestHttpServer::Mode::Silent);
        QTest::newRow("pages without ratings") << int(TestHttpServer::Mode::Reply);
    }
    // Reply mode answers every request with a 404 page that has no ratings. Only unrated codes are
    // queued: the detailed cache is never looked up, and GC100 is asked for once even though it
    // has two rows.
    void listRefreshesAskForEachUnratedCodeOnce()
    {
        QFETCH(int, mode);
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode(mode);
        server.responder = [](const QByteArray&) { return TestHttpServer::page("<html>Not here</html>", 404); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());

        // Three unrated codes, one of them in two rows, and a rated cache.
        for (const char* code : {"GC100", "GC100", "GC101", "GC102"})
            QVERIFY(insertCache(undetailedCache(QString::fromLatin1(code))));
        QVERIFY(insertCache(detailedCache()));
        w->Timer2->start();
        w->foundPopup->setFocus();
        // Ten key presses switch the popup back and forth, and each switch refreshes the list.
        for (int i = 0; i < 10; ++i) {
            // "Not Found", then "All", and so on: each choice refreshes the list.
            QTest::keyClick(w->foundPopup, i % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
            QTest::qWait(150);
        }
        // Five rows: GC100 twice, GC101, GC102 and the detailed cache.
        QCOMPARE(w->listModel()->rows(), 5);
        QTRY_VERIFY(w->loadInfoQueue.isEmpty());
        QTest::qWait(300);
        // After the queue has emptied and 300 ms more have passed, there were three connections in
        // all, one per unrated code.
        QCOMPARE(server.connections, 3);
    }

    // --- the background loader ---

    void loaderKeepsElevenInFlight()
    {
        // Every request is held, so none finishes until the test releases or drops it.
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());

        QList<GeocacheRef> caches;
        for (int i = 0; i < 30; ++i)
            caches << undetailedCache(QStringLiteral("GC%1").arg(100 + i));
        w->loadInfoQueue = caches;

        // The first tick takes the first 11 caches from the queue into loadingInfoList and sets
        // thewebInfo on each one it starts.
        w->Timer2_Action();
        QCOMPARE(w->loadingInfoList, caches.mid(0, 11));
        QCOMPARE(w->loadInfoQueue, caches.mid(11));
        for (const GeocacheRef& c : caches.mid(0, 11))
            QVERIFY(c->thewebInfo);
        QTRY_COMPARE(server.heldCount(), 11);
        w->Timer2_Action();  // nothing has finished: nothing starts
        QCOMPARE(w->loadInfoQueue.size(), 19);

        // Releasing three lets three caches load. The next tick removes them from loadingInfoList
        // and starts caches 11 to 13, refilling it to 11. Fourteen connections have then been
        // made.
        server.release(3);
        QTRY_COMPARE(std::count_if(caches.begin(), caches.end(), [](const GeocacheRef& c) { return c->infoLoaded; }),
                     3);
        w->Timer2_Action();
        QCOMPARE(w->loadingInfoList.size(), 11);
        QCOMPARE(w->loadInfoQueue, caches.mid(14));
        QTRY_COMPARE(server.heldCount(), 14);
        QCOMPARE(server.connections, 14);

        // Two lookups that end without a page give up their places too.
        server.dropAll();
        // Dropping the held requests clears thewebInfo on every started cache. The next tick then
        // takes caches 14 to 24 and leaves 25 onward queued.
        QTRY_VERIFY(std::none_of(caches.begin(), caches.begin() + 14, [](const GeocacheRef& c) {
            return bool(c->thewebInfo);
        }));
        w->Timer2_Action();
        QCOMPARE(w->loadingInfoList, caches.mid(14, 11));
        QCOMPARE(w->loadInfoQueue, caches.mid(25));
    }

    // With nothing queued, a tick leaves loadingInfoList as it is, even though its cache is
    // already loaded, and starts no lookup.
    void tickWithAnEmptyQueueChangesNothing()
    {
        const GeocacheRef done = detailedCache();
        w->loadingInfoList = {done};
        w->Timer2_Action();
        QCOMPARE(w->loadingInfoList.size(), 1);
        QVERIFY(!done->thewebInfo);
    }

    // The command looks up each selected row's cache. The page's name and difficulty reach both
    // the row's cells and the library copy.
    void updateInfoLooksUpTheSelectedCachesAndRefreshesTheirRows()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());
        QVERIFY(insertCache(undetailedCache()));
        const GeocacheRef cache = listedCaches().value(0);
        const int row = addRow(cache);
        w->setRowSelected(row, true);

        // The command is chosen through MenuBar1 by its name.
        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheUpdateInfo")));
        QTRY_VERIFY(cache->infoLoaded);
        QCOMPARE(w->listModel()->cell(row, CacheListModel::NameColumn), QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(w->listModel()->cell(row, CacheListModel::DifficultyColumn), QStringLiteral("2.5"));
        QCOMPARE(storedCache(QStringLiteral("GC1F00D"))->difficulty, 2.5);

        // Showing the cache afterwards gives the page's hint and owner.
        show(cache);
        QCOMPARE(w->HintView->toPlainText(), QStringLiteral("under the [ebbg] of the old oak"));
        QCOMPARE(w->StaticText14->text(), QStringLiteral("Owner: Fern Owner"));
    }

    // "Update Info" on the cache the panel shows: the page's description and
    // hint replace the stored ones in the panel when the page comes.
    void updateInfoRefreshesTheShownCache()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = TestHttpServer::Mode::Hold;
        server.responder = [&server](const QByteArray&) { return TestHttpServer::page(cachePageFixture(server.host())); };
        const ServiceScope siteScope(LocalServices::kCacheSite, server.host().toUtf8());
        const GeocacheRef stored = detailedCache();
        stored->longdescription = QStringLiteral("Old <i>text</i>");
        stored->hint = QStringLiteral("old hint");
        QVERIFY(insertCache(stored));
        w->updateList();
        clickListRow(w, listRowOf(w, QStringLiteral("GC1F00D")));
        QTRY_COMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
        QCOMPARE(w->DescriptionInfo->Text(), rendered(QStringLiteral("Short<BR><BR>Old <i>text</i>")));
        QCOMPARE(w->HintView->toPlainText(), QStringLiteral("old hint"));

        QVERIFY(MenuBar1::instance().choose(QStringLiteral("CacheUpdateInfo")));
        QTRY_COMPARE(server.heldCount(), 1);
        QCOMPARE(w->DescriptionInfo->Text(), rendered(QStringLiteral("Short<BR><BR>Old <i>text</i>")));
        // After release, the list name, hint and description change without the test selecting the
        // cache again. Timer1 is not restarted for this.
        server.release(1);
        QTRY_COMPARE(w->listModel()->cell(listRowOf(w, QStringLiteral("GC1F00D")), CacheListModel::NameColumn),
                     QStringLiteral("Fern Hollow & Brook"));
        QTRY_COMPARE(w->HintView->toPlainText(), QStringLiteral("under the [ebbg] of the old oak"));
        QCOMPARE(w->DescriptionInfo->Text(),
                 rendered(DetailsText::descriptionHtml(QStringLiteral("A short walk to a fern-covered \"hollow\" "),
                                                       QStringLiteral("Park at the gate & follow the brook "))));
        QCOMPARE(w->Timer1->mode(), WindowTimer::ModeOff);
    }

    // Cache > "Update Info" on three selected caches when their pages cannot
    // be read: one box for the whole command, naming the caches and why,
    // once every lookup has ended; a page read says nothing.
    void updateInfoThatReadsNoPageSaysSoOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("why");  // empty: no box
        QTest::newRow("pages read") << 0 << QString();
        QTest::newRow("connection refused") << 1 << QStringLiteral("the site could not be reached (connection refused)");
        QTest::newRow("no answer") << 2 << QStringLiteral("the site did not answer in time");
        QTest::newRow("error status") << 3 << QStringLiteral("the site answered with status 503 instead of the page");
    }
    // Row 0 reads the pages; rows 1 to 3 fail by a refused port, no answer within the short
    // limits, or a 503 status.
    void updateInfoThatReadsNoPageSaysSoOnce()
    {
        QFETCH(int, how);
        QFETCH(QString, why);
        const HttpClient::Limits saved = HttpClient::defaultLimits();
        const auto restore = qScopeGuard([saved] { HttpClient::setDefaultLimits(saved); });
        HttpClient::setDefaultLimits({300, 400, 1 << 20});
        TestHttpServer server;
        QVERIFY(server.listen());
        server.mode = how == 2 ? TestHttpServer::Mode::Silent : TestHttpServer::Mode::Reply;
        server.responder = [&server, how](const QByteArray&) {
            return how == 3 ? TestHttpServer::page("<html>Service Unavailable</html>", 503)
                            : TestHttpServer::page(cachePageFixture(server.host()));
        };
        const ServiceScope siteScope(LocalServices::kCacheSite, (how == 1 ? refusingHost() : server.host()).toUtf8());

        const QStringList codes = {QStringLiteral("GC100"), QStringLiteral("GC101"), QStringLiteral("GC102")};
        for (const QString& code : codes) {
            GeocacheRef cache = detailedCache();
            cache->gccode = code;
            QVERIFY(insertCache(cache));
        }
        w->updateList();
        for (const QString& code : codes) {
            // Clicks the centre of each row's name cell; Ctrl on the second and third click adds
            // them to the selection.
            const QRect cell = w->Listbox1->visualRect(w->listModel()->index(listRowOf(w, code), CacheListModel::NameColumn));
            QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton,
                              code == codes.first() ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        }
        QCOMPARE(w->selectedRows().size(), codes.size());
        // The command is chosen through the Cache menu, as a user would.
        QVERIFY(chooseFromMenu(w, "CacheMenu", "CacheUpdateInfo"));

        // The wait ends when every lookup has ended, which is when each cache has lost its
        // thewebInfo.
        QTRY_VERIFY(std::all_of(codes.begin(), codes.end(), [this](const QString& code) {
            const GeocacheRef cache = w->cacheAtRow(listRowOf(w, code));
            return cache && !cache->thewebInfo;
        }));
        QTest::qWait(500);  // time for a second box, were there one
        if (why.isEmpty()) {
            QCOMPARE(f.notifier.messages, QStringList());
            QCOMPARE(storedCache(QStringLiteral("GC101"))->name, QStringLiteral("Fern Hollow & Brook"));
            return;
        }
        // One message names all three codes, with commas and "and", and gives the reason; one beep
        // comes with it.
        QCOMPARE(f.notifier.messages,
                 QStringList{QStringLiteral("The cache pages of GC100, GC101 and GC102 could not be read: ") + why
                             + QLatin1Char('.')});
        QCOMPARE(f.notifier.beeps, 1);
    }
};

// Registers the class with the test registry. The moc include that follows is needed because a
// Q_OBJECT class is declared in this .cpp file.
TV_TEST(DetailsPanelTest)
#include "tst_detailspanel.moc"
