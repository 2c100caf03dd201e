#include "Connection.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "ConfigServer.h"

namespace gyrolume_server {

namespace {

// Answers queued before the peer takes them; more pipelined requests wait unread.
constexpr std::size_t kMaxQueued = 8;
// Requests answered per service() call before others on the thread get a turn.
constexpr int kMaxAnswersPerCall = 16;
// Unparsed bytes held at most: a head is at most kMaxRequestHead, so this is room for a few.
constexpr std::size_t kInputCap = 4 * kMaxRequestHead;
// Two parts, head and body, for each of kMaxQueued answers: 2 * 8 = 16, so one sendmsg() can cover
// a full queue.
constexpr std::size_t kMaxIovecs = 16;
constexpr auto kLingerIdle = std::chrono::seconds(2);
constexpr auto kLingerTotal = std::chrono::seconds(10);

void appendLogLine(std::string& log, const HttpRequest& request, int status, std::size_t bytes) {
    log += request.method;
    log += ' ';
    log += loggedPath(request.path);
    log += ' ';
    log += std::to_string(status);
    log += ' ';
    log += std::to_string(bytes);
    log += '\n';
}

}  // namespace

Connection::Connection(int socket, const Responder& responder, std::string& log, Clock::time_point now)
    : _socket(socket), _responder(responder), _log(log), _idleSince(now) {}

Connection::~Connection() { ::close(_socket); }

void Connection::resetOnClose() {
    const struct ::linger reset { 1, 0 };
    ::setsockopt(_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

Connection::State Connection::service(Clock::time_point now, bool readable) {
    // A readable event comes once, so it is remembered until a read drains the socket, even when a
    // full queue or input buffer puts that read off.
    _mayRead = _mayRead || readable;
    int answered = 0;
    for (;;) {
        if (!flush(now) || _broken) return State::Over;
        if (_lingering) return linger(now);
        if (_output.empty() && _closeAfterWrite) {
            // Unread bytes at close() would make the kernel reset the connection, and the peer
            // could lose the answer still on its way.
            if (!_lingerAfterClose && _input.empty()) return State::Over;
            ::shutdown(_socket, SHUT_WR);
            _lingering = true;
            _lingerStartedAt = _lastReadAt = now;
            continue;
        }
        bool progress = false;
        // At most 8 answers wait in _output, and the flush() at the top of the loop makes room
        // between batches: two batches of 8 reach the 16 allowed per call.
        while (!_closeAfterWrite && _output.size() < kMaxQueued && answered < kMaxAnswersPerCall && answerOne(now)) {
            ++answered;
            progress = true;
        }
        // Whole requests may be left in _input with no event to come for them, so the owner must
        // call again without waiting for the socket.
        if (answered >= kMaxAnswersPerCall) return flush(now) ? State::Busy : State::Over;
        if (_mayRead && !_closeAfterWrite && !_peerClosed && _input.size() < kInputCap)
            progress = readSome(now) || progress;
        if (!progress) break;
    }
    if (_broken || (_peerClosed && _output.empty())) return State::Over;
    return State::Waiting;
}

// The first phase that applies decides. While lingering, each read extends the wait, but not past
// the total: started at 0 s and last read at 3 s gives 5 s, last read at 9 s gives 10 s instead of
// 11. A write counts from its last progress, a partial head from its first bytes, so a trickle of
// input does not extend it.
Clock::time_point Connection::deadline() const {
    if (_lingering) return std::min(_lingerStartedAt + kLingerTotal, _lastReadAt + kLingerIdle);
    if (!_output.empty()) return _lastWriteAt + kRequestTimeout;
    if (!_input.empty()) return _requestStartedAt + kRequestTimeout;
    return _idleSince + kIdleTimeout;
}

bool Connection::answerOne(Clock::time_point now) {
    if (_input.empty()) return false;
    HttpRequest request;
    ParseResult parsed = parseRequest(_input, request);
    if (parsed.kind == ParseResult::Kind::Incomplete) return false;
    if (parsed.kind == ParseResult::Kind::Failed) {
        // What follows a malformed head cannot be trusted to start a request.
        _input.clear();
        _lingerAfterClose = true;
        queue(request, HttpResponse::refusal(parsed.status), false, now);
        return true;
    }
    _input.erase(0, parsed.consumed);
    // The bytes left belong to the next request, whose time starts now and not when the one before
    // it arrived.
    if (!_input.empty()) _requestStartedAt = now;
    if (request.hasBody) {
        // No address takes a body, and it is never read: refuse it and stop reading requests.
        _input.clear();
        _lingerAfterClose = true;
        queue(request, HttpResponse::refusal(413), false, now);
        return true;
    }
    // The answer being made is not yet counted: with _answered at 999, 999 + 1 < 1000 is false, so
    // the thousandth answer closes the connection.
    bool keepAlive = request.keepAlive && _answered + 1 < kMaxRequests;
    queue(request, _responder(request), keepAlive, now);
    _idleSince = now;
    return true;
}

void Connection::queue(const HttpRequest& request, HttpResponse response, bool keepAlive, Clock::time_point now) {
    ++_answered;
    // _lastWriteAt may date from an earlier answer; without this the deadline of the new one could
    // already have passed.
    if (_output.empty()) _lastWriteAt = now;
    appendLogLine(_log, request, response.status, response.bodySize());
    if (!keepAlive) _closeAfterWrite = true;
    Outgoing out;
    out.head = response.head(keepAlive);
    if (!request.headOnly) {
        out.body = std::move(response.body);
        out.file = std::move(response.file);
        // Zero without an open file or for an empty one: sendMemory() then removes the answer as
        // soon as its memory part is written.
        out.fileLeft = out.file.get() >= 0 ? response.fileSize : 0;
    }
    _output.push_back(std::move(out));
}

bool Connection::readSome(Clock::time_point now) {
    bool progress = false;
    char buffer[16384];
    while (_input.size() < kInputCap) {
        ssize_t n = ::recv(_socket, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (_input.empty()) _requestStartedAt = now;
            _input.append(buffer, static_cast<std::size_t>(n));
            // Short: nothing more until the next edge, and no call to learn it.
            if (static_cast<std::size_t>(n) < sizeof buffer) {
                _mayRead = false;
                return true;
            }
            progress = true;
        } else if (n == 0) {
            _peerClosed = true;
            return true;
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK) _broken = true;
            _mayRead = false;
            return progress || _broken;
        }
    }
    return progress;
}

bool Connection::flush(Clock::time_point now) {
    while (!_output.empty()) {
        Outgoing& front = _output.front();
        Progress result = front.sent < front.memorySize() ? sendMemory() : sendFile(front);
        if (result == Progress::Failed) return false;
        if (result == Progress::Blocked) return true;
        _lastWriteAt = now;
    }
    return true;
}

// Writes the memory parts of the queued answers in one call, up to the first one with a file.
// The head before a file is held back (MSG_MORE) to go out with the file's first bytes: sent
// alone, it would make a short segment of its own, and the peer would wake for it alone.
Connection::Progress Connection::sendMemory() {
    iovec parts[kMaxIovecs];
    std::size_t count = 0;
    bool fileFollows = false;
    for (const Outgoing& out : _output) {
        std::size_t skip = out.sent;
        auto add = [&](const std::string& piece) {
            if (count == kMaxIovecs) return;
            if (skip >= piece.size()) {
                skip -= piece.size();
                return;
            }
            parts[count++] = {const_cast<char*>(piece.data() + skip), piece.size() - skip};
            skip = 0;
        };
        add(out.head);
        if (out.body) add(*out.body);
        fileFollows = out.fileLeft > 0;
        if (fileFollows || count == kMaxIovecs) break;
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    const int flags = MSG_NOSIGNAL | (fileFollows ? MSG_MORE : 0);
    ssize_t n;
    while ((n = ::sendmsg(_socket, &message, flags)) < 0 && errno == EINTR) {}
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Blocked : Progress::Failed;
    auto written = static_cast<std::size_t>(n);
    while (written > 0 && !_output.empty()) {
        Outgoing& out = _output.front();
        std::size_t take = std::min(written, out.memorySize() - out.sent);
        out.sent += take;
        written -= take;
        if (out.sent == out.memorySize() && out.fileLeft == 0) _output.pop_front();
    }
    return Progress::Sent;
}

Connection::Progress Connection::sendFile(Outgoing& front) {
    ssize_t n;
    while ((n = ::sendfile(_socket, front.file.get(), &front.fileOffset, front.fileLeft)) < 0 && errno == EINTR) {}
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Blocked : Progress::Failed;
    // A file that shrank since it was opened ends the answer short: the connection must close.
    if (n == 0) return Progress::Failed;
    front.fileLeft -= static_cast<std::size_t>(n);
    if (front.fileLeft == 0) _output.pop_front();
    return Progress::Sent;
}

Connection::State Connection::linger(Clock::time_point now) {
    char buffer[16384];
    while (_mayRead) {
        ssize_t n = ::recv(_socket, buffer, sizeof buffer, 0);
        if (n > 0) {
            _lastReadAt = now;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            _mayRead = false;
        else
            return State::Over;
    }
    return State::Waiting;
}

}  // namespace gyrolume_server
