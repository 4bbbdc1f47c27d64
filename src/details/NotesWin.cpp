#include "details/NotesWin.h"

#include "app/MenuBar1.h"
#include "platform/Database.h"
#include "platform/KeyNames.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"
#include "storage/CacheFieldWrites.h"
#include "storage/WriteAction.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
// What the user is told was lost when the note could not be stored.
const QString kNotStored = QStringLiteral("the note was not stored");
}  // namespace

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
    const NoteWrite write = writeChangedNote();
    switch (write.outcome) {
    case NoteWrite::Safe:
        return true;
    case NoteWrite::ChangeOpen:
        // Joined to the change being stored, the note would be stored or
        // undone with it: it is stored after that change.
        if (const std::shared_ptr<Database> db = m_library.lock())
            db->runOutsideActions(this, retry ? std::move(retry) : [this] { storeNote(); });
        return false;
    case NoteWrite::Failed:
        beepAndMessage(write.failure);
        return false;
    }
    return false;
}

QString NotesWin::storeBeforeQuit()
{
    // The quit does not wait for another change, and the question it asks
    // tells what was not stored.
    const NoteWrite write = writeChangedNote();
    switch (write.outcome) {
    case NoteWrite::Safe:
        return QString();
    case NoteWrite::ChangeOpen:
        return QStringLiteral("Another change is being stored: ") + kNotStored + QLatin1Char('.');
    case NoteWrite::Failed:
        return write.failure;
    }
    return QString();
}

void NotesWin::dropUnstoredNote()
{
    // What the field shows counts as handled: closing writes nothing.
    m_shownNote = EditField1->toPlainText();
}

NotesWin::NoteWrite NotesWin::writeChangedNote()
{
    if (!theCache)
        return {};
    const QString text = EditField1->toPlainText();
    // Compared exactly (a change of letter case is a change too), and with
    // the note as the field showed it, whose line ends the field may have
    // made its own: a note nobody edited is not written.
    if (text == m_shownNote || text == theCache->notes)
        return {};
    const std::shared_ptr<Database> db = Global_variables::theDatabase;
    if (db && db == m_library.lock()) {
        if (db->actionOpen())
            return {NoteWrite::ChangeOpen, QString()};
        // The note alone: the rest of this copy may be older than the row.
        WriteAction action(*db);
        CacheFieldWrites::writeNotes(*db, *theCache, text);
        if (!action.finish())
            return {NoteWrite::Failed, action.failureText(kNotStored)};
    }
    theCache->notes = text;
    m_shownNote = text;
    return {};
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
