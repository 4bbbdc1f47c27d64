#pragma once

// Another program reading the library, as `sqlite3 LIB` with
// "BEGIN; SELECT count(*) FROM geocaches;" typed into it: a connection of the
// engine's own, on a thread of its own, that keeps its read transaction open
// until the test ends it, or by itself after holdSeconds (a program that
// waits for the reader for ever then still ends, and goes on as if nothing
// had happened).

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

class LibraryReader {
public:
    LibraryReader(const QString& path, int holdSeconds)
    {
        const QByteArray file = QFile::encodeName(path);
        m_thread = std::thread([this, file, holdSeconds] {
            sqlite3* db = nullptr;
            bool reading = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                           && sqlite3_exec(db, "BEGIN; SELECT count(*) FROM geocaches;", nullptr, nullptr, nullptr)
                                  == SQLITE_OK;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_reading = reading;
            m_started = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(holdSeconds), [this] { return m_ending; });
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
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_reading = false;
    bool m_ending = false;
    std::thread m_thread;
};
