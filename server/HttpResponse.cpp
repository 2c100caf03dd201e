/*
 * Builds the answers the server gives and the text of their heads, and manages the descriptor a
 * file body is sent from. A body is either shared bytes or a file; the head takes its length from
 * whichever is set.
 */
#include "HttpResponse.h"

#include <unistd.h>

namespace gyrolume_server {

namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        default: return "Error";
    }
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the new one is taken over; the check above
        // keeps a self-move from closing it.
        if (_fd >= 0) ::close(_fd);
        _fd = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
}

int FileDescriptor::release() {
    int fd = _fd;
    // From here on closing is up to the caller: the destructor skips negative values.
    _fd = -1;
    return fd;
}

HttpResponse HttpResponse::refusal(int status) {
    // Made once and shared by all refusals.
    static const auto notFound = std::make_shared<const std::string>("not found\n");
    HttpResponse response;
    response.status = status;
    response.body = notFound;
    return response;
}

HttpResponse HttpResponse::redirect(std::string location) {
    HttpResponse response;
    response.status = 301;
    response.location = std::move(location);
    return response;
}

std::string HttpResponse::head(bool keepAlive) const {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nContent-Type: ";
    text += contentType;
    // A redirect has neither body nor file, so it announces a length of 0.
    text += "\r\nContent-Length: " + std::to_string(bodySize());
    if (cacheControl) {
        text += "\r\nCache-Control: ";
        text += cacheControl;
    }
    if (!location.empty()) text += "\r\nLocation: " + location;
    text += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    return text;
}

}  // namespace gyrolume_server
