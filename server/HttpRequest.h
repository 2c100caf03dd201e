// The head of one HTTP/1.x request as the configuration server reads it, and its parser. The
// parser trusts nothing: it takes bytes as they came off a socket, refuses a malformed or
// oversized head with the status to answer, and never reads a body (a request that announces one
// is only marked, so that it can be refused). Pure functions; no I/O, no threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gyrolume_server {

struct HttpRequest {
    std::string method;     // as sent, once it is a valid token; empty before
    std::string path;       // the target before any '?', %XX decoded; empty before the line is valid
    std::string query;      // the target after the first '?', as sent (printable, no spaces); empty when none
    std::string host;       // the Host header, empty when missing
    bool headOnly = false;  // HEAD: the answer's head without its body
    bool keepAlive = true;  // false for "Connection: close" and for HTTP/1.0 without keep-alive
    bool hasBody = false;   // a non-zero Content-Length or any Transfer-Encoding
};

struct ParseResult {
    enum class Kind { Incomplete, Complete, Failed };
    Kind kind = Kind::Incomplete;
    std::size_t consumed = 0;  // bytes of the head, when Complete
    int status = 0;            // the answer to give, when Failed (400, 414, 431)
};

// Longest request line and longest head taken; longer ones fail with 414 and 431.
constexpr std::size_t kMaxRequestLine = 8192;
constexpr std::size_t kMaxRequestHead = 16384;

// Reads one request head from the start of `input` into `request`.
ParseResult parseRequest(std::string_view input, HttpRequest& request);

// The text with every %XX (two hexadecimal digits) replaced by its byte; other '%' stay.
std::string percentDecoded(std::string_view text);

}  // namespace gyrolume_server
