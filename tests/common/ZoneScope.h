#pragma once

#include "common/EnvScope.h"

#include <QByteArray>
#include <ctime>
#include <optional>

// Runs a test in another time zone: TZ is set and the C library told at
// once; both are restored when the scope ends.
class ZoneScope {
public:
    explicit ZoneScope(const QByteArray& zone)
    {
        m_zone.emplace("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        m_zone.reset();
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<EnvScope> m_zone;
};
