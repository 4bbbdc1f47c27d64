#pragma once

// Another program writing the library for a moment, as `sqlite3 LIB` with
// "BEGIN IMMEDIATE;" typed into it and "COMMIT;" writeMs later: a
// connection of the engine's own, on a thread of its own, that holds the
// write lock from the start.
//
// Given readMs, it then goes on reading for that long without letting go
// in between, as a program that writes and then shows what it wrote: a
// select of its own still reads when the write is committed, so that no
// other writer slips in between the two.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

class LibraryWriter {
public:
    LibraryWriter(const QString& path, int writeMs, int readMs = 0)
    {
        const QByteArray file = QFile::encodeName(path);
        m_thread = std::thread([this, file, writeMs, readMs] {
            sqlite3* db = nullptr;
            const bool writing = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                                 && sqlite3_busy_timeout(db, kTakeWaitMs) == SQLITE_OK
                                 && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_writing = writing;
            m_started = true;
            m_changed.notify_all();
            if (writing) {
                holdFor(lock, writeMs);
                sqlite3_stmt* reading = nullptr;
                if (readMs > 0
                    && sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &reading, nullptr) == SQLITE_OK
                    && sqlite3_step(reading) != SQLITE_ROW) {
                    sqlite3_finalize(reading);
                    reading = nullptr;
                }
                m_committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
                if (reading) {
                    m_read = true;
                    holdFor(lock, readMs);
                    sqlite3_finalize(reading);
                }
            }
            lock.unlock();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    ~LibraryWriter() { end(); }
    LibraryWriter(const LibraryWriter&) = delete;
    LibraryWriter& operator=(const LibraryWriter&) = delete;

    // Whether the write lock was taken.
    bool writing() const { return m_writing; }
    // Whether the write was committed, and the reading after it held.
    bool committed() const { return m_committed; }
    bool read() const { return m_read; }

    // Lets go of the library at once and closes the connection.
    void end()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    // How long taking the write lock waits for another writer at most.
    static constexpr int kTakeWaitMs = 10000;

    void holdFor(std::unique_lock<std::mutex>& lock, int ms)
    {
        m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_ending; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_writing = false;
    std::atomic<bool> m_committed{false};
    std::atomic<bool> m_read{false};
    bool m_ending = false;
    std::thread m_thread;
};
