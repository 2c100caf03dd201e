// A tiny HTTP server on a free loopback port whose answers a test writes byte by byte, so that it
// can cut them off, stall them, shorten them or make them huge. Each connection runs on a thread
// of its own; the handler gets the request path and the socket and writes what it likes; the
// connection closes when the handler returns. Records every path it was asked for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace faults {

// A text a test sets once its fake server is up (an answer naming the server's own address) and
// the server's connection threads read.
class SharedText {
public:
    void set(std::string text) {
        std::lock_guard lock(_mutex);
        _text = std::move(text);
    }
    std::string get() const {
        std::lock_guard lock(_mutex);
        return _text;
    }

private:
    mutable std::mutex _mutex;
    std::string _text;
};

class FakeServer {
public:
    using Handler = std::function<void(const std::string& path, int socket)>;

    explicit FakeServer(Handler handler) : _handler(std::move(handler)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(_listener, 16) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { acceptLoop(); });
    }
    ~FakeServer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _stopped.notify_all();
        ::shutdown(_listener, SHUT_RDWR);
        if (_acceptor.joinable()) _acceptor.join();
        for (std::thread& t : _connections) t.join();
        ::close(_listener);
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // "http://127.0.0.1:PORT/" (the game's --config-server); port 0 when it could not listen.
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    int port() const { return _port; }

    // The paths asked for so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

    // For handlers that stall: waits until the server is destroyed, or `limit` has passed.
    void waitUntilStopped(std::chrono::milliseconds limit) {
        std::unique_lock lock(_mutex);
        _stopped.wait_for(lock, limit, [this] { return _stopping; });
    }

    // Writes all the bytes unless the peer has gone (no SIGPIPE); false then.
    static bool sendAll(int socket, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // The status line and headers of an answer, with Content-Length when `length` >= 0.
    static std::string head(long length, const std::string& type = "application/json") {
        std::string h = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
        if (length >= 0) h += "Content-Length: " + std::to_string(length) + "\r\n";
        return h + "\r\n";
    }

private:
    void acceptLoop() {
        for (;;) {
            int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            std::lock_guard lock(_mutex);
            if (_stopping) {
                ::close(client);
                return;
            }
            _connections.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // "GET /path HTTP/1.1"
        const size_t start = request.find(' ') + 1, end = request.find(' ', start);
        const std::string path = start > 0 && end != std::string::npos ? request.substr(start, end - start) : "";
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(path);
        }
        _handler(path, client);
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }

    Handler _handler;
    int _listener = -1;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::vector<std::string> _requests;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

}  // namespace faults
