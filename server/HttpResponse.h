// One answer of the configuration server: status, type and body, where the body is bytes shared
// with the file cache (never copied per request) or a file to be sent from the kernel's page
// cache. Owns the open file, if any; moved, never copied.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace gyrolume_server {

// An open file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return _fd; }
    int release();

private:
    int _fd = -1;
};

struct HttpResponse {
    int status = 200;
    const char* contentType = "text/plain";
    std::shared_ptr<const std::string> body;  // in memory; empty when the body is `file`
    FileDescriptor file;                      // sent with sendfile() when body is empty
    std::size_t fileSize = 0;
    const char* cacheControl = nullptr;  // the Cache-Control header; none when null
    std::string location;                // the Location header; none when empty

    // The "not found" answer every refusal and error carries, whatever its status.
    static HttpResponse refusal(int status);
    // A permanent redirect to `location` (a path, or a path and query), with no body.
    static HttpResponse redirect(std::string location);
    std::size_t bodySize() const { return body ? body->size() : fileSize; }
    // The status line and headers, ending with the blank line.
    std::string head(bool keepAlive) const;
};

}  // namespace gyrolume_server
