#pragma once

#include <QString>

class Database;

// One change the user makes as a whole (an import, a delete, emptying or
// deleting a list, a drag between lists, a reorder): stored whole or not at
// all. The outermost action begins a transaction holding the write lock (or
// takes over the one that is open) and at its end commits it, or, once a
// statement has failed, rolls back whatever the engine has not rolled back
// itself and tells the user once. An action opened inside another joins it:
// its statements and its failure are the outer action's, and only the outer
// one commits. After the first failure the database runs no statement until
// the action ends. The action's state is the database's (Database::
// startAction, endAction): this is its scope, and what the user is told.
// Another program holding the library is waited for once, a few seconds at
// most for the whole action, its start and its commit together (Database::
// kBusyWaitMs); then the action fails (one that only reads does not). A
// change the program makes on its own (a cache page's fields) is not waited
// for at all: it fails at once, and its maker keeps what it meant to store
// for later. A change of its own that must not join a running action waits
// for its end (Database::runOutsideActions).
class WriteAction {
public:
    // Who asked for the change: the user, who waits for another program a
    // few seconds at most, or the program itself, which never waits.
    enum class Origin { User, Program };

    explicit WriteAction(Database& db, Origin origin = Origin::User);
    ~WriteAction();  // an action that was not finished is rolled back
    WriteAction(const WriteAction&) = delete;
    WriteAction& operator=(const WriteAction&) = delete;

    bool failed() const;
    bool outermost() const { return m_outermost; }

    // Ends the action: true when what it changed is stored. On a failure of
    // the outermost action, with lost given ("nothing of this import was
    // stored"), the user is told "<reason>: <lost>.".
    bool finish(const QString& lost = QString());
    // Ends an action that changed nothing without committing the
    // transaction it took over from someone else.
    void leaveOpen();

    // The failure as the user is told it; empty when nothing failed.
    QString failureText(const QString& lost) const;
    // What a failed statement's engine code means, in words. library: the
    // library file, named where its folder is the cause.
    static QString reason(int code, const QString& engineMessage, const QString& library = QString());

private:
    Database& m_db;
    bool m_outermost = false;
    bool m_ended = false;
};
