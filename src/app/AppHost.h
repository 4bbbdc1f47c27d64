#pragma once

// What the windows need of the application object: the application installs
// itself at start. With none installed (tests that build a window alone) a
// quit ends the event loop directly.
class AppHost {
public:
    virtual ~AppHost() = default;
    // A quit has been decided (the windows are closing because of it).
    virtual bool isQuitting() const = 0;
    // Quits once the user has decided to: the open windows close, the
    // settings are written, the event loop ends. When the user goes back
    // nothing closes and isQuitting() stays false.
    virtual void quitApplication() = 0;

    static AppHost* current() { return s_current; }
    // host is not owned; nullptr removes it.
    static void install(AppHost* host) { s_current = host; }

private:
    inline static AppHost* s_current = nullptr;
};
