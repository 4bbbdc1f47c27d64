#include "import/addWin.h"

#include "browser/core/PositionText.h"
#include "import/Importer.h"
#include "import/core/CacheIntake.h"
#include "import/core/ImportGuard.h"
#include "import/core/PositionRange.h"
#include "browser/core/CacheListMembership.h"
#include "import/core/ListMembership.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/Database.h"
#include "platform/Notifier.h"
#include "platform/PixelFont.h"
#include "records/CacheHost.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"
#include "storage/WriteAction.h"
#include "storage/CacheRows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <algorithm>

namespace {

const QString kLastImport = QStringLiteral("0");

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place, int pixelSize = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    if (pixelSize > 0)
        l->setFont(PixelFont::sized(pixelSize));
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, QRect place, int pixelSize = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(place);
    if (pixelSize > 0)
        e->setFont(PixelFont::sized(pixelSize));
    return e;
}

}  // namespace

addWin* addWin::instance()
{
    if (!s_instance)
        s_instance = new addWin;
    return s_instance;
}

addWin* addWin::existing() { return s_instance; }

addWin::addWin()
    : QDialog(MainWindowInterface::currentDialogParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("addWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(335, 168);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    StaticText1 = label(this, "StaticText1", QStringLiteral("Name:"), {20, 15, 51, 20});
    EditField1 = field(this, "EditField1", {83, 14, 232, 22});
    StaticText2 = label(this, "StaticText2", QStringLiteral("Location:"), {20, 48, 64, 20}, 12);
    LocationField = field(this, "LocationField", {83, 46, 232, 22}, 12);
    StaticText3 = label(this, "StaticText3", QStringLiteral("GC Code:"), {133, 82, 74, 20});
    EditField2 = field(this, "EditField2", {219, 81, 96, 22});
    EditField2->setText(QStringLiteral("GC"));

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(149, 132, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("Add"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(241, 132, 80, 20);
    PushButton2->setDefault(true);  // Return

    setTabOrder(EditField1, LocationField);
    setTabOrder(LocationField, PushButton1);
    setTabOrder(PushButton1, EditField2);
    setTabOrder(EditField2, PushButton2);

    connect(PushButton1, &QPushButton::clicked, this, &addWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &addWin::PushButton2_Action);

    EditField2_Open();
    Event_Open();
    EditField1->setFocus();
}

addWin::~addWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

QString addWin::offEarthText()
{
    return QStringLiteral("The location is not on the earth: the latitude must lie within 90\u00B0 north or south "
                          "and the longitude within 180\u00B0 east or west. The cache was not added.");
}

QString addWin::unreadableText()
{
    // The example is kept on one line (no-break spaces within each coordinate).
    return QStringLiteral("The location cannot be read: it needs a latitude and a longitude, each a number of "
                          "degrees after its letter, such as N\u00A047\u00B0\u00A030.000  E\u00A08\u00B0\u00A015.000. "
                          "The cache was not added.");
}

QString addWin::codeOf(const QString& typed)
{
    return typed.trimmed().toUpper();
}

void addWin::EditField2_Open()
{
    EditField2->setCursorPosition(2);
}

void addWin::Event_Open()
{
    if (const MainWindowInterface* w = MainWindowInterface::current())
        LocationField->setText(w->currentLocationText());
}

void addWin::PushButton1_Action()
{
    if (s_instance == this)
        s_instance = nullptr;
    close();
}

void addWin::reject()
{
    PushButton1_Action();
}

void addWin::closeEvent(QCloseEvent* e)
{
    // Closing is all there is to "Cancel" (QDialog's own handler would
    // reject, which comes back here).
    e->accept();
}

void addWin::PushButton2_Action()
{
    if (ImportGuard::active()) {
        Notifier::instance().beep();
        return;
    }
    // The cache goes to the open window's library and lists; with none open
    // there is nothing to add it to.
    MainWindowInterface* w = MainWindowInterface::current();
    if (!w)
        return;
    Importer& importer = w->importer();
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (!db || !db->isConnected())
        return;
    // A position that cannot be read, or one off the earth, is refused
    // before anything is asked or stored: the reader makes 0 of what it
    // cannot read, and a cache would land at 0, 0 without a word; every
    // export holding a place off the earth would be invalid.
    const QString location = LocationField->text();
    const double latitude = PositionText::convertMinutesDisplaytoDecimal(location, 1);
    const double longitude = PositionText::convertMinutesDisplaytoDecimal(location, 2);
    const bool readable =
        PositionText::readsCoordinate(location, 1) && PositionText::readsCoordinate(location, 2);
    if (!readable || !PositionRange::onEarth(latitude, longitude)) {
        beepAndMessage(readable ? offEarthText() : unreadableText());
        LocationField->setFocus();
        return;  // the dialog stays with what was typed
    }
    const ImportGuard::Scope adding;  // the duplicate question must not let an import in

    const GeocacheRef cache = importer.addCache(EditField1->text(), codeOf(EditField2->text()), 0, 0.0, 0.0);
    if (!cache)
        return;  // "Ignore": the dialog stays as it is
    // The user list selected in the sidebar, if any.
    const QString listId = w->selectedUserListId();

    // "Last Import" becomes this cache alone. A stored cache that "Add"
    // writes anyway takes its membership with that write, and no copy of its
    // old row goes to the lookup queue (it would write the old row back).
    qint64 ownRow = -1;
    if (importer.importOption != CacheIntake::New) {
        const RecordSet stored = findCache(cache->gccode);
        if (stored.isValid() && stored.rowCount() > 0)
            ownRow = stored.asInt(QStringLiteral("rowid"));
    }
    // "Last Import" and the cache change together, or not at all.
    WriteAction action(*db);
    QSet<qint64> former = ListMembership::memberRows(*db, kLastImport);
    if (former.remove(ownRow))
        cache->cacheList.removeAll(kLastImport);
    QList<qint64> rows = former.values();
    std::sort(rows.begin(), rows.end());
    ListMembership::removeFromRows(*db, kLastImport, rows);

    if (!listId.isEmpty())
        CacheListMembership::addtoCacheList(*cache, listId);
    CacheListMembership::addtoCacheList(*cache, kLastImport);
    cache->latitude = latitude;
    cache->longitude = longitude;
    if (importer.importOption == CacheIntake::New)
        db->insertRecord(QStringLiteral("geocaches"), cache->write());
    else
        updateCache(cache);
    if (!action.finish(QStringLiteral("the cache was not stored")))
        return;  // the dialog stays with what was typed

    if (CacheHost* host = CacheHost::current())
        host->queueForDetails(cache);
    w->updateList();
    PushButton1_Action();
}
