#pragma once

#include "import/core/ImportFrame.h"
#include "records/Geocache.h"

#include <QList>
#include <QObject>
#include <QString>

class MainWindowInterface;

// The main window's imports: the duplicate policy and the outcome of the
// latest cache taken in, the commands that import a file, and the imports
// asked for while one runs. It asks for files, shows the progress sheet
// and the duplicate question, and leaves the reading and storing to the
// import core.
//
// One per main window, a member of it; the window learns of caches taken in
// and of imports ended through the signals.
class Importer : public QObject {
    Q_OBJECT
public:
    // window: the main window this importer belongs to.
    explicit Importer(MainWindowInterface& window);

    int duplicatesOption = -1;  // -1 ask, 0 Ignore, 1 Replace, 2 Update
    int importOption = 0;

    // A cache added by hand (the Add dialog): through the duplicate policy;
    // nullptr when it is ignored.
    GeocacheRef addCache(const QString& name, const QString& gccode, int size, double difficulty, double terrain);
    // Asks for a file and imports it by its ending (.gpx or .loc).
    void importCaches();
    void import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy);
    void import_LOC(const QString& file, const QString& listId, int policy);
    // Opens the Add dialog.
    void showAddWindow();

signals:
    // addCache handed out this cache (the main list keeps it).
    void cacheTaken(const GeocacheRef& cache);
    // An import stored caches (or was cancelled): the list is read afresh.
    void importEnded();

private:
    struct Request {
        ImportFrame::Format format;
        QString file;
        QString listId;
        QString progressText;
        int policy;
    };

    void run(const Request& request);

    MainWindowInterface& m_window;
    // Imports asked for while another runs (a document opened meanwhile, a
    // call that the import's event processing delivered): they run one
    // after the other once the running import has ended, never inside it.
    QList<Request> m_waiting;
};
