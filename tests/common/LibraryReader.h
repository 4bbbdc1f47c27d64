#pragma once

// Another program reading the library, as `sqlite3 LIB` with
// "BEGIN; SELECT count(*) FROM geocaches;" typed into it: a connection of the
// engine's own, on a thread of its own, that keeps its read transaction open
// until the test ends it, or by itself after holdSeconds (a program that
// waits for the reader for ever then still ends, and goes on as if nothing
// had happened).
//
// Given letGoAfterMs, the reader lets go after holding the library that
// long and at once takes it again, as often as it can: while a writer keeps
// new readers out it waits for it, as the engine's readers do.

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

class LibraryReader {
public:
    LibraryReader(const QString& path, int holdSeconds, int letGoAfterMs = 0)
    {
        const QByteArray file = QFile::encodeName(path);
        m_thread = std::thread([this, file, holdSeconds, letGoAfterMs] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(holdSeconds);
            sqlite3* db = nullptr;
            bool reading = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                           && sqlite3_busy_timeout(db, kRetakeWaitMs) == SQLITE_OK && take(db);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_reading = reading;
            m_started = true;
            m_changed.notify_all();
            while (reading) {
                const auto letGo = letGoAfterMs > 0
                    ? std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(letGoAfterMs))
                    : until;
                if (m_changed.wait_until(lock, letGo, [this] { return m_ending; })
                    || std::chrono::steady_clock::now() >= until)
                    break;
                lock.unlock();
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                ++m_letGo;
                reading = take(db);
                lock.lock();
            }
            lock.unlock();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    ~LibraryReader() { end(); }
    LibraryReader(const LibraryReader&) = delete;
    LibraryReader& operator=(const LibraryReader&) = delete;

    // Whether the read transaction was opened.
    bool reading() const { return m_reading; }
    // How often the reader let go of the library and took it again.
    int timesLetGo() const { return m_letGo; }

    // Ends the read transaction and closes the connection.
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
    // How long taking the library again waits for a writer at most.
    static constexpr int kRetakeWaitMs = 10000;

    static bool take(sqlite3* db)
    {
        return sqlite3_exec(db, "BEGIN; SELECT count(*) FROM geocaches;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    std::mutex m_mutex;
    std::atomic<int> m_letGo{0};
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_reading = false;
    bool m_ending = false;
    std::thread m_thread;
};
