#pragma once

#include "common/EnvScope.h"

#include <QByteArray>
#include <QtGlobal>

// Tests never reach outside the machine: every test program starts with the
// cache site and the map service pointed at a local port where nothing
// listens, so that a lookup a test did not ask for is refused at once instead
// of asking the name service for the real hosts. A test that points a service
// elsewhere puts back what was there with a ServiceScope.
namespace LocalServices {

inline constexpr char kCacheSite[] = "TRAILVAULT_CACHE_SITE";
inline constexpr char kMapService[] = "TRAILVAULT_MAP_SERVICE";
inline constexpr char kMapKey[] = "TRAILVAULT_MAP_KEY";
inline constexpr char kNowhere[] = "127.0.0.1:9";

inline void pointAllAtNowhere()
{
    qputenv(kCacheSite, kNowhere);
    qputenv(kMapService, kNowhere);
}

}  // namespace LocalServices

// Points one service's variable at a host for the scope's life, or only
// keeps what is there to put it back.
using ServiceScope = EnvScope;
