#pragma once

#include <QString>
#include <QStringList>

// The beep and the modal message box, behind one seam: the UI installs a
// notifier that shows real message boxes; tests install one that records.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void beep() = 0;
    virtual void message(const QString& text) = 0;
    // A question with two answers: true when the user takes proceed. keep
    // is the answer that loses nothing, given by Return and Escape too.
    virtual bool ask(const QString& text, const QString& proceed, const QString& keep);

    // The installed notifier (never null: a quiet default that logs).
    static Notifier& instance();
    // Installs n (not owned); nullptr restores the default.
    static void install(Notifier* n);

    // The program ends with nobody to answer (a shutdown, the end of the
    // desktop session): from now on no box shows, messages are logged and
    // questions take the answer that loses nothing, whatever is installed.
    static void setUnattended(bool on);
};

// Convenience: a beep, then the message, as the program reports problems.
inline void beepAndMessage(const QString& text)
{
    Notifier::instance().beep();
    Notifier::instance().message(text);
}

// Records what would have been shown; for tests.
class RecordingNotifier : public Notifier {
public:
    void beep() override { ++beeps; }
    void message(const QString& text) override { messages << text; }
    bool ask(const QString& text, const QString&, const QString&) override
    {
        questions << text;
        return proceeds;
    }
    int beeps = 0;
    QStringList messages;
    QStringList questions;
    bool proceeds = false;  // the answer to every question
};
