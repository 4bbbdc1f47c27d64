#pragma once

// What the windows need of the application object: the application installs
// itself at start. With none installed (tests that build a window alone) a
// quit ends the event loop directly.
class AppHost {
public:
    virtual ~AppHost() = default;
    // A quit is under way (the windows are closing because of it).
    virtual bool isQuitting() const = 0;
    // Quits: the open windows close, the settings are written, the event
    // loop ends.
    virtual void quitApplication() = 0;

    static AppHost* current() { return s_current; }
    // host is not owned; nullptr removes it.
    static void install(AppHost* host) { s_current = host; }

private:
    inline static AppHost* s_current = nullptr;
};
