#pragma once

#include "platform/Notifier.h"

// The beep and the modal message box of the running program.
class MessageBoxNotifier : public Notifier {
public:
    void beep() override;
    void message(const QString& text) override;
    bool ask(const QString& text, const QString& proceed, const QString& keep) override;
};
