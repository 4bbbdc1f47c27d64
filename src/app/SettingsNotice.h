#pragma once

#include <QObject>

// Announces changes of settings that other windows show: Preferences sends,
// the windows that show distances or the list limit follow.
class SettingsNotice : public QObject {
    Q_OBJECT
public:
    static SettingsNotice& instance();

signals:
    // The measurement system or the list's display limit changed.
    void unitsChanged();

private:
    SettingsNotice() = default;
};
