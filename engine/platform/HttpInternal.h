// Internals of the HTTP client shared by its two transports (HttpCurlTransfers.cpp on the
// desktop, HttpFetchTransfers.cpp in the browser); other modules use HttpClient.h.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace gx {

// A few parallel transfers: enough for a batch of pictures, few enough for a small server.
inline constexpr std::size_t kMaxActiveTransfers = 4;

// One request from send() to its completion: the settings it was sent with and its outcome.
struct HttpClient::Job {
    unsigned long id = 0;
    unsigned number = 0;  // among the requests sent with its tag
    HttpRequest request;
    double connectTimeout = 0;
    double totalTimeout = 0;
    std::size_t maxBodySize = 0;
    std::vector<char> body;
    long status = -1;
    bool succeeded = false;
    std::string error;
    int arrivalResult = 0;
    std::exception_ptr arrivalThrow;  // logged on the engine thread, which owns the log

    // A transport failure: status -1 and no body.
    void fail(std::string why);
    // An answer with that HTTP status: a success for 200..299, else the error "HTTP status N".
    void answer(long httpStatus);
    // The error of a body over maxBodySize.
    std::string bodyTooLarge() const;
    // Runs the request's arrival work on a successful body, keeping its result or what it threw.
    void runArrivalWork();
};

}  // namespace gx
