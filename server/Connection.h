// One client connection of the configuration server: reads request heads as they come, answers
// each through the server's responder, writes the answers without copying their bodies (shared
// bytes, or sendfile() for a file), and logs one line per answer into its serving thread's log
// buffer. Owns its socket. Lives on one serving thread, never shared.
//
// Lifetime: kept alive between requests for up to kIdleTimeout and for up to kMaxRequests
// requests; a request head must arrive whole within kRequestTimeout and a peer must take each
// piece of an answer within kRequestTimeout. A refused request (malformed, or with a body) is
// answered, then the connection stops writing and reads and discards what the peer still sends
// for a short while before closing, so that the peer sees the answer instead of a reset. Over
// the server's connection cap, its thread drops the connection that progressed longest ago
// (lastProgress()) with a reset.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "HttpRequest.h"
#include "HttpResponse.h"

namespace gyrolume_server {

using Clock = std::chrono::steady_clock;
using Responder = std::function<HttpResponse(const HttpRequest&)>;

class Connection {
public:
    enum class State {
        Waiting,  // for the socket: call service() at its next event
        Busy,     // stopped with work left so that others get a turn: call service() again soon
        Over,     // done: destroy it
    };

    static constexpr auto kIdleTimeout = std::chrono::seconds(2);
    static constexpr auto kRequestTimeout = std::chrono::seconds(5);
    static constexpr int kMaxRequests = 1000;

    Connection(int socket, const Responder& responder, std::string& log, Clock::time_point now);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Reads, answers and writes as far as the socket allows without blocking. `readable`: the
    // event that woke it says there is something to read (or an end or an error to learn of).
    State service(Clock::time_point now, bool readable);
    // The time after which the connection is closed as idle or stalled.
    Clock::time_point deadline() const;
    // When it last moved on: accepted, a request answered, a piece of an answer taken by the
    // peer. Bytes of a head still unfinished do not count, so a slow head ages as idleness does.
    Clock::time_point lastProgress() const { return std::max(_idleSince, _lastWriteAt); }
    // Makes its close a reset: nothing queued is sent, and the socket is freed at once.
    void resetOnClose();

private:
    struct Outgoing {
        std::string head;
        std::shared_ptr<const std::string> body;  // null for a HEAD answer or a file
        FileDescriptor file;
        off_t fileOffset = 0;
        std::size_t fileLeft = 0;
        std::size_t sent = 0;  // of head + body
        std::size_t memorySize() const { return head.size() + (body ? body->size() : 0); }
    };

    enum class Progress { Sent, Blocked, Failed };

    bool answerOne(Clock::time_point now);
    void queue(const HttpRequest& request, HttpResponse response, bool keepAlive, Clock::time_point now);
    bool readSome(Clock::time_point now);
    bool flush(Clock::time_point now);
    Progress sendMemory();
    Progress sendFile(Outgoing& front);
    State linger(Clock::time_point now);

    int _socket;
    const Responder& _responder;
    std::string& _log;
    std::string _input;
    std::deque<Outgoing> _output;
    int _answered = 0;
    bool _closeAfterWrite = false;
    bool _lingerAfterClose = false;
    bool _lingering = false;
    bool _peerClosed = false;
    bool _broken = false;
    // False once a read came back short: the socket is drained until its next readable event.
    bool _mayRead = true;
    Clock::time_point _idleSince, _requestStartedAt, _lastWriteAt, _lingerStartedAt, _lastReadAt;
};

}  // namespace gyrolume_server
