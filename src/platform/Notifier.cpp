/*
 * Keeps the process-wide notifier. It hands out the installed one unless none is installed or
 * unattended mode is on. Otherwise it hands out a default that ignores beeps, logs messages and
 * answers questions with keep.
 */
#include "platform/Notifier.h"

#include <QDebug>

namespace {

class LoggingNotifier : public Notifier {
public:
    void beep() override {}
    void message(const QString& text) override { qWarning().noquote() << text; }
};

LoggingNotifier defaultNotifier;
Notifier* installed = nullptr;
bool nobodyThere = false;

}  // namespace

// With nobody to ask, nothing is given up.
bool Notifier::ask(const QString& text, const QString&, const QString& keep)
{
    qWarning().noquote() << text << "->" << keep;
    return false;
}

// Unattended wins over install, so setUnattended(false) brings back whatever was installed
// meanwhile.
Notifier& Notifier::instance() { return installed && !nobodyThere ? *installed : defaultNotifier; }

void Notifier::install(Notifier* n) { installed = n; }

void Notifier::setUnattended(bool on) { nobodyThere = on; }
