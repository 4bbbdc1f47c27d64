#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class Geocache;
class Importer;
namespace CacheGathering {
struct ListedEntry;
}
class QWidget;
using GeocacheRef = std::shared_ptr<Geocache>;

// What the other windows (the map, the export and GPS dialogs, the progress
// sheet) may ask of the main window. The main window installs itself when it
// is built and leaves when it closes; with none installed, current() is
// nullptr and the callers do without (no window is ever created for them).
class MainWindowInterface {
public:
    struct UserList {
        QString name;
        QString id;
    };

    virtual ~MainWindowInterface() = default;

    // The caches of the main list's rows, first row first.
    virtual QList<GeocacheRef> listedCaches() const = 0;
    // The main list's rows for writing, last row first: a row that has no
    // cache yet is given by its rowid and position, so that the writer reads
    // it whole in batches instead of making every listed cache.
    virtual std::vector<CacheGathering::ListedEntry> listedRowsToWrite() const = 0;
    // Lists exactly these caches and brings the window to the front.
    virtual void showOnlyCaches(const QList<GeocacheRef>& caches) = 0;
    // A click on a cache in the map: selects its row (toggle: adds it to or
    // takes it from the selection), scrolls to it and shows its details.
    virtual void selectCacheFromMap(const GeocacheRef& cache, bool toggle) = 0;
    // The text of the current-location field.
    virtual QString currentLocationText() const = 0;
    // Refills the list from the library.
    virtual void updateList() = 0;
    // The id of the user list selected in the sidebar; "" when "Library",
    // "Last Import" or nothing is selected.
    virtual QString selectedUserListId() const = 0;
    // The user's cache lists, in sidebar order.
    virtual QList<UserList> userLists() const = 0;
    // Imports a GPX file (listId "" : no user list; policy -1: ask).
    virtual void import_GPX(const QString& file, const QString& listId, const QString& progressText, int policy) = 0;
    // The window's imports (the Add dialog adds through them).
    virtual Importer& importer() = 0;
    // The window dialogs and sheets belong to.
    virtual QWidget* dialogParent() = 0;

    static MainWindowInterface* current() { return s_current; }
    // The installed window's dialogParent(), or nullptr.
    static QWidget* currentDialogParent() { return s_current ? s_current->dialogParent() : nullptr; }
    // window is not owned; nullptr removes it.
    static void install(MainWindowInterface* window) { s_current = window; }

private:
    inline static MainWindowInterface* s_current = nullptr;
};
