#pragma once

#include "platform/HttpClient.h"

// The map window's image client: the program's HTTP client with nothing of
// its own.
class httpImage : public HttpClient {
    Q_OBJECT
public:
    using HttpClient::HttpClient;
};
