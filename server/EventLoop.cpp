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
// How long a thread polls for events before it sleeps, after a round that had some: longer than
// a client usually takes to send its next request, short enough to cost little when none comes.
constexpr auto kPollBeforeSleep = std::chrono::microseconds(50);
// Out of file descriptors with none of this thread's own to drop: wait this long before accepting
// again instead of spinning.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

EventLoop::EventLoop(int listenSocket, int stopEvent, const Responder& responder, ConnectionBudget& budget)
    : _epoll(::epoll_create1(EPOLL_CLOEXEC)),
      _listenSocket(listenSocket),
      _stopEvent(stopEvent),
      _responder(responder),
      _budget(budget),
      _lastSweep(Clock::now()) {
    watch(_stopEvent, EPOLLIN);
    watch(_listenSocket, EPOLLIN | EPOLLEXCLUSIVE);
}

EventLoop::~EventLoop() {
    closeAll();
    writeLog();
    if (_epoll >= 0) ::close(_epoll);
}

void EventLoop::watch(int fd, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
}

bool EventLoop::run(const std::atomic<bool>& stopping) {
    if (_epoll < 0) return false;
    epoll_event events[kMaxEvents];
    while (!stopping.load()) {
        int count = waitForEvents(events);
        _lastRoundHadEvents = count > 0;
        if (count < 0 && errno != EINTR) return false;
        if (stopping.load()) break;
        Clock::time_point now = Clock::now();
        std::vector<int> busy;
        busy.swap(_busy);
        for (int socket : busy) serviceConnection(socket, now, false);
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            if (fd == _listenSocket) {
                if (!acceptSome(now)) return false;
            } else if (fd != _stopEvent) {
                serviceConnection(fd, now, (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0);
            }
        }
        if (now - _lastSweep >= kSweepEvery) closeExpired(now);
        writeLog();
    }
    closeAll();
    return true;
}

// Not at all while connections have work left. Right after a round that had events, polling
// for a moment first: a thread that sleeps between two close rounds must then be woken and
// scheduled again (hundreds of microseconds to milliseconds on a virtual machine) while the next
// requests are already there.
int EventLoop::waitForEvents(epoll_event* events) {
    if (!_busy.empty()) return ::epoll_wait(_epoll, events, kMaxEvents, 0);
    if (_lastRoundHadEvents) {
        const Clock::time_point until = Clock::now() + kPollBeforeSleep;
        do {
            int count = ::epoll_wait(_epoll, events, kMaxEvents, 0);
            if (count != 0) return count;
        } while (Clock::now() < until);
    }
    return ::epoll_wait(_epoll, events, kMaxEvents, static_cast<int>(kSweepEvery.count()));
}

bool EventLoop::acceptSome(Clock::time_point now) {
    bool roomMade = false;
    for (int i = 0; i < kMaxAcceptsPerWake; ++i) {
        int socket = ::accept4(_listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket >= 0) {
            admit(socket, now);
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
            return true;
        if (!outOfDescriptors(errno)) return false;
        // The reserve is spent (files being sent hold descriptors too): this thread's oldest
        // connection makes room, once; when that is not enough, accepting waits a moment.
        if (roomMade || !dropOldest()) {
            pauseAccepting(now);
            return true;
        }
        roomMade = true;
        --i;
    }
    return true;
}

void EventLoop::admit(int socket, Clock::time_point now) {
    // Answers go out whole in one write; nothing is gained by holding a short one back.
    int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.fd = socket;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
        ::close(socket);
        return;
    }
    _byProgress.push_back(socket);
    Entry& entry = _connections[socket];
    entry.connection = std::make_unique<Connection>(socket, _responder, _log, now);
    entry.place = std::prev(_byProgress.end());
    // Over the cap: this thread's connection that progressed longest ago goes (never the new one,
    // the youngest). The threads take new connections about evenly, so each holds a like share.
    if (_budget.open() && _byProgress.front() != socket) dropOldest();
    // A client usually sends its request with the connection: it is answered at once.
    serviceConnection(socket, now, true);
}

bool EventLoop::dropOldest() {
    if (_byProgress.empty()) return false;
    auto oldest = _connections.find(_byProgress.front());
    oldest->second.connection->resetOnClose();
    close(oldest);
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
    if (it == _connections.end()) return;
    Connection& connection = *it->second.connection;
    Connection::State state = connection.service(now, readable);
    if (state == Connection::State::Over) {
        close(it);
        return;
    }
    // Progress is stamped with the round's time, which no connection's time is later than.
    if (connection.lastProgress() == now) _byProgress.splice(_byProgress.end(), _byProgress, it->second.place);
    if (state == Connection::State::Busy) _busy.push_back(socket);
}

EventLoop::Entries::iterator EventLoop::close(Entries::iterator entry) {
    _byProgress.erase(entry->second.place);
    _budget.close();
    return _connections.erase(entry);
}

void EventLoop::closeAll() {
    for (auto it = _connections.begin(); it != _connections.end();) it = close(it);
}

void EventLoop::closeExpired(Clock::time_point now) {
    _lastSweep = now;
    for (auto it = _connections.begin(); it != _connections.end();) {
        it = it->second.connection->deadline() <= now ? close(it) : std::next(it);
    }
    if (_acceptPaused && now >= _acceptPausedUntil) {
        _acceptPaused = false;
        watch(_listenSocket, EPOLLIN | EPOLLEXCLUSIVE);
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
