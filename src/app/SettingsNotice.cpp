/*
 * Keeps one SettingsNotice for the whole run, created on first use.
 */
#include "app/SettingsNotice.h"

SettingsNotice& SettingsNotice::instance()
{
    static SettingsNotice notice;
    return notice;
}
