/*
 * Waits on one epoll set and passes each event on by its descriptor: the listening socket to
 * acceptSome(), a connection's socket to serviceConnection(). A round serves the connections left
 * busy by the previous one, then the new events, then closeExpired() when a sweep is due, and ends
 * by writing the log that the connections filled. _connections owns them by socket number; erasing
 * one closes its socket, which also takes it out of the epoll set. There is no locking, so the
 * state belongs to the thread in run().
 */
#include "EventLoop.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace gyrolume_server {

namespace {

constexpr int kMaxEvents = 64;
// New connections taken per wake-up: one, so that the next wakes another idle thread and a burst
// of connections is spread over the threads instead of piling onto the first to wake.
constexpr int kMaxAcceptsPerWake = 1;
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
// Out of file descriptors: wait this long before accepting again instead of spinning.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

}  // namespace

EventLoop::EventLoop(int listenSocket, int stopEvent, const Responder& responder)
    : _epoll(::epoll_create1(EPOLL_CLOEXEC)),
      _listenSocket(listenSocket),
      _stopEvent(stopEvent),
      _responder(responder),
      _lastSweep(Clock::now()) {
    epoll_event stop{};
    // Level-triggered and never read here, so it stays ready and wakes each thread that waits on
    // it.
    stop.events = EPOLLIN;
    stop.data.fd = _stopEvent;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _stopEvent, &stop);
    watchListeningSocket();
}

EventLoop::~EventLoop() {
    _connections.clear();
    writeLog();
    if (_epoll >= 0) ::close(_epoll);
}

void EventLoop::watchListeningSocket() {
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.fd = _listenSocket;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _listenSocket, &listen);
}

bool EventLoop::run(const std::atomic<bool>& stopping) {
    if (_epoll < 0) return false;
    epoll_event events[kMaxEvents];
    while (!stopping.load()) {
        // A busy connection gets no new event for bytes it already holds, so the wait must not
        // block then. Otherwise it is cut short at kSweepEvery so that deadlines are checked on a
        // quiet server too.
        int timeout = _busy.empty() ? static_cast<int>(kSweepEvery.count()) : 0;
        int count = ::epoll_wait(_epoll, events, kMaxEvents, timeout);
        if (count < 0 && errno != EINTR) return false;
        if (stopping.load()) break;
        Clock::time_point now = Clock::now();
        std::vector<int> busy;
        // serviceConnection() adds to _busy while this round's list is walked, so the list is
        // taken out first.
        busy.swap(_busy);
        for (int socket : busy) serviceConnection(socket, now, false);
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            if (fd == _listenSocket) {
                if (!acceptSome(now)) return false;
            } else if (fd != _stopEvent) {
                // A hang-up or an error counts as readable, since recv() is what reports it to the
                // connection.
                serviceConnection(fd, now, (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
            }
        }
        if (now - _lastSweep >= kSweepEvery) closeExpired(now);
        writeLog();
    }
    _connections.clear();
    return true;
}

bool EventLoop::acceptSome(Clock::time_point now) {
    for (int i = 0; i < kMaxAcceptsPerWake; ++i) {
        int socket = ::accept4(_listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                return true;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pauseAccepting(now);
                return true;
            }
            return false;
        }
        // Answers go out whole in one write; nothing is gained by holding a short one back.
        int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        epoll_event event{};
        // With edge triggering, EPOLLOUT can be asked for once and the set need not change when a
        // write blocks. Adding a socket reports what is already ready, so bytes that came before
        // this call are not missed.
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        event.data.fd = socket;
        if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
            ::close(socket);
            continue;
        }
        _connections[socket] = std::make_unique<Connection>(socket, _responder, _log, now);
    }
    return true;
}

// The listening socket has to leave the set because it is level-triggered: the connection still
// waiting would wake the thread again at once. closeExpired() puts it back at the first sweep from
// _acceptPausedUntil on.
void EventLoop::pauseAccepting(Clock::time_point now) {
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, _listenSocket, nullptr);
    _acceptPaused = true;
    _acceptPausedUntil = now + kAcceptPause;
}

void EventLoop::serviceConnection(int socket, Clock::time_point now, bool readable) {
    auto it = _connections.find(socket);
    // The connection may have ended earlier in this round, when it was served as busy.
    if (it == _connections.end()) return;
    switch (it->second->service(now, readable)) {
        case Connection::State::Waiting: break;
        case Connection::State::Busy: _busy.push_back(socket); break;
        case Connection::State::Over: _connections.erase(it); break;
    }
}

void EventLoop::closeExpired(Clock::time_point now) {
    _lastSweep = now;
    for (auto it = _connections.begin(); it != _connections.end();) {
        it = it->second->deadline() <= now ? _connections.erase(it) : std::next(it);
    }
    if (_acceptPaused && now >= _acceptPausedUntil) {
        _acceptPaused = false;
        watchListeningSocket();
    }
}

void EventLoop::writeLog() {
    std::size_t done = 0;
    while (done < _log.size()) {
        ssize_t n = ::write(STDERR_FILENO, _log.data() + done, _log.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a log that cannot be written is dropped, not retried forever
        done += static_cast<std::size_t>(n);
    }
    _log.clear();
}

}  // namespace gyrolume_server
