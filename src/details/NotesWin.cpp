#include "details/NotesWin.h"

#include "app/MenuBar1.h"
#include "platform/Database.h"
#include "platform/KeyNames.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/WriteAction.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

NotesWin* NotesWin::instance()
{
    if (!s_instance)
        s_instance = new NotesWin;
    return s_instance;
}

NotesWin* NotesWin::existing() { return s_instance; }

NotesWin::NotesWin() : CacheTextWindow(QStringLiteral("NotesWin"), QStringLiteral("My Notes"), false)
{
    MenuBar1::instance().installHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }, this);
}

NotesWin::~NotesWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void NotesWin::load(const GeocacheRef& cache)
{
    // Loading another cache would otherwise drop what was typed for this one.
    if (!storeNote())
        return;
    theCache = cache;
    m_library = Global_variables::theDatabase;
    if (!cache) {
        setWindowTitle(QStringLiteral("My Notes"));
        EditField1->clear();
        m_shownNote.clear();
        return;
    }
    cache->loadDetails();  // the list reads no notes
    setWindowTitle(QStringLiteral("My Notes: ") + cache->name);
    EditField1->setPlainText(cache->notes);
    m_shownNote = EditField1->toPlainText();
}

bool NotesWin::Event_Close()
{
    return storeNote([this] { close(); });
}

bool NotesWin::storeNote(std::function<void()> retry)
{
    return writeNote(retry ? std::move(retry) : [this] { storeNote(); }, nullptr);
}

QString NotesWin::storeBeforeQuit()
{
    QString unstored;
    writeNote({}, &unstored);
    return unstored;
}

void NotesWin::dropUnstoredNote()
{
    // What the field shows counts as handled: closing writes nothing.
    m_shownNote = EditField1->toPlainText();
}

bool NotesWin::writeNote(std::function<void()> retry, QString* unstored)
{
    if (!theCache)
        return true;
    const QString text = EditField1->toPlainText();
    // Compared exactly (a change of letter case is a change too), and with
    // the note as the field showed it, whose line ends the field may have
    // made its own: a note nobody edited is not written.
    if (text == m_shownNote || text == theCache->notes)
        return true;
    const QString lost = QStringLiteral("the note was not stored");
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (db && db == m_library.lock()) {
        if (db->actionOpen()) {
            // Joined to the change being stored, the note would be stored or
            // undone with it.
            if (unstored) {
                *unstored = QStringLiteral("Another change is being stored: ") + lost + QLatin1Char('.');
                return false;
            }
            db->runOutsideActions(this, std::move(retry));
            return false;
        }
        // The note alone: the rest of this copy may be older than the row.
        WriteAction action(*db);
        CacheFieldWrites::writeNotes(*db, *theCache, text);
        if (!action.finish(unstored ? QString() : lost)) {
            if (unstored)
                *unstored = action.failureText(lost);
            return false;
        }
    }
    theCache->notes = text;
    m_shownNote = text;
    return true;
}

bool NotesWin::_FileClose_Action()
{
    close();
    return true;
}

void NotesWin::keyPressEvent(QKeyEvent* e)
{
    if (KeyNames::keyText(e) == KeyNames::Escape) {
        close();
        return;
    }
    CacheTextWindow::keyPressEvent(e);
}

void NotesWin::closeEvent(QCloseEvent* e)
{
    // A note that is not stored stays in the window.
    if (!Event_Close()) {
        e->ignore();
        return;
    }
    if (s_instance == this)
        s_instance = nullptr;  // a request from now on makes a new window
    e->accept();
}
