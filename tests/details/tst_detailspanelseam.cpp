#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "common/LocalServices.h"
#include "common/TestRegistry.h"
#include "details/DetailsPanel.h"
#include "details/HTMLfield.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/Database.h"
#include "records/CacheHost.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace gv = Global_variables;

namespace {
// The core's calls go to the panel, as the main window hands them over;
// the rows it would rewrite are noted.
struct PanelHost : CacheHost {
    DetailsPanel* panel = nullptr;
    QList<const Geocache*> rewritten;
    void queueForDetails(const GeocacheRef& cache) override { panel->queueForDetails(cache); }
    void updateRowOf(const Geocache* cache) override { rewritten << cache; }
    void startLookup(const GeocacheRef& cache) override { panel->startLookup(cache); }
};
}  // namespace

// The details panel without a main window: its own controls and timer, a
// library with one cache that lacks its details, a local cache site, and
// two listed copies of the cache as the main list would hand them over.
class DetailsPanelSeamTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<ServiceScope> site;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<WindowTimer> showTimer;
    std::unique_ptr<DetailsPanel> panel;
    PanelHost host;
    DetailsPanel::Controls c;
    QList<GeocacheRef> listed;

private slots:
    void init()
    {
        QVERIFY(openLibraryAndSite(dir, server, site));
        const QString siteHost = server->host();
        server->responder = [siteHost](const QByteArray&) { return TestHttpServer::page(cachePageFixture(siteHost)); };

        form = std::make_unique<QWidget>();
        auto* f = form.get();
        auto label = [f] {  // wide enough that no text is cut
            auto* l = new QLabel(f);
            l->resize(600, 40);
            return l;
        };
        showTimer = std::make_unique<WindowTimer>(nullptr, 10, WindowTimer::ModeOff);
        c = {new HTMLfield(f), new QPlainTextEdit(f), label(), new PictureCanvas(f), label(), label(), label(),
             label(), label(), new DisclosureTriangle(f), label(), new PictureCanvas(f), showTimer.get()};
        panel = std::make_unique<DetailsPanel>();
        panel->attach(c);
        QObject::connect(showTimer.get(), &QTimer::timeout, panel.get(), [this] { panel->Timer1_Action(); });
        QVERIFY(insertCache(undetailedCache()));
        listed = {listedCaches().value(0), listedCaches().value(0)};
        QVERIFY(listed[0] && listed[1] && listed[0] != listed[1]);
        panel->setHooks({[this] { return listed[0]; },
                         [this](const QString& code) {
                             QList<GeocacheRef> ofCode;
                             for (const GeocacheRef& cache : listed)
                                 if (cache->gccode == code)
                                     ofCode << cache;
                             return ofCode;
                         },
                         [](double latitude, double longitude) {
                             return QStringLiteral("at %1 %2").arg(latitude).arg(longitude);
                         }});
        host.panel = panel.get();
        host.rewritten.clear();
        CacheHost::install(&host);
    }

    void cleanup()
    {
        CacheHost::install(nullptr);
        panel.reset();
        showTimer.reset();
        form.reset();
        site.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        gv::theDatabase.reset();
        dir.reset();
    }

    // A selected cache whose page is still to come is shown as stored at
    // once; the loader's lookup then fills the panel and every listed copy
    // of the code, and the panel stops waiting.
    void pageFillsThePanelAndEveryListedCopy()
    {
        const GeocacheRef shown = listed[0];
        panel->queueForDetails(shown);
        panel->showWhenLoaded(shown, WindowTimer::ModeMultiple);
        QTRY_COMPARE(c.owner->text(), QStringLiteral("Owner: Fern Owner"));
        QVERIFY(c.position->text().startsWith(QStringLiteral("at 47.5 -8.25")));
        QVERIFY(c.hint->toPlainText().isEmpty());
        QCOMPARE(showTimer->mode(), WindowTimer::ModeMultiple);  // still waiting for the page

        panel->Timer2_Action();  // the loader's tick starts the lookup
        QCOMPARE(panel->loadingInfoList, QList<GeocacheRef>({shown}));
        QTRY_COMPARE(showTimer->mode(), WindowTimer::ModeOff);
        QCOMPARE(c.hint->toPlainText(), QStringLiteral("under the [ebbg] of the old oak"));
        QVERIFY(!panel->cacheToShow);
        QCOMPARE(server->requests.size(), 1);

        const GeocacheRef copy = listed[1];
        QVERIFY(copy->infoLoaded);
        QCOMPARE(copy->name, QStringLiteral("Fern Hollow & Brook"));
        QCOMPARE(copy->difficulty, 2.5);
        // Both rows of the code show the page's fields.
        QVERIFY(host.rewritten.contains(shown.get()) && host.rewritten.contains(copy.get()));

        // Selecting the copy now asks the site nothing more.
        panel->queueForDetails(copy);
        panel->Timer2_Action();
        QCOMPARE(server->requests.size(), 1);
    }
};

TV_TEST(DetailsPanelSeamTest)
#include "tst_detailspanelseam.moc"
