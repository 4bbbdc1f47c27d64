#pragma once

#include <csignal>
#include <sys/resource.h>

// A disk that fills: while it lives, no file of the process can grow beyond
// room bytes, and a write past that fails (EFBIG) as on a full file system.
class FileRoom {
public:
    explicit FileRoom(rlim_t room)
    {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = room;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileRoom()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
    bool m_set = false;
};
