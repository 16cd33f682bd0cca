#pragma once
// One plain HTTP(S) GET: the program's only network call (the update check).
#include <chrono>
#include <cstddef>
#include <string>

struct HttpGetResult {
    enum class Status {
        Ok,        // body holds the whole answer
        Failed,    // no connection, a refused or timed-out request, an HTTP error status
        TooLarge,  // the answer passed the byte limit; body holds its start
    };
    Status status = Status::Failed;
    std::string body;
};

// GETs address (http or https only; redirects followed within those) without
// extra headers. Each of the connection and the whole request gives up after
// `timeout`; reading stops once the answer passes maxBytes. Blocks the
// calling thread; any thread may call it.
HttpGetResult HttpGet(const std::string& address, std::size_t maxBytes, std::chrono::seconds timeout);
