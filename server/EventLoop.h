// One serving thread of the configuration server: an epoll set holding the shared listening
// socket (exclusive wake-ups, so one idle thread takes each new connection), the stop event and
// the connections this thread accepted. Connections are edge-triggered and never move between
// threads. They are kept in the order they last progressed in, so that the one to drop when the
// budget is over its cap, or when descriptors run out, is found at once: the oldest. After a
// round that had events the thread polls for a moment before it sleeps. The log lines of a round
// of events are written to standard error in one write, whole lines only, before the thread
// waits again.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Connection.h"
#include "ConnectionBudget.h"

struct epoll_event;

namespace gyrolume_server {

class EventLoop {
public:
    // Neither socket nor the budget is owned; all must outlive run().
    EventLoop(int listenSocket, int stopEvent, const Responder& responder, ConnectionBudget& budget);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Serves until `stopping` is seen true after a wake-up (the stop event wakes every thread),
    // then closes this thread's connections. False when the listening socket failed instead.
    bool run(const std::atomic<bool>& stopping);

private:
    struct Entry {
        std::unique_ptr<Connection> connection;
        std::list<int>::iterator place;  // in _byProgress
    };
    using Entries = std::unordered_map<int, Entry>;

    int waitForEvents(epoll_event* events);
    bool acceptSome(Clock::time_point now);
    void admit(int socket, Clock::time_point now);
    bool dropOldest();
    void pauseAccepting(Clock::time_point now);
    void watch(int fd, std::uint32_t events);
    void serviceConnection(int socket, Clock::time_point now, bool readable);
    Entries::iterator close(Entries::iterator entry);
    void closeAll();
    void closeExpired(Clock::time_point now);
    void writeLog();

    int _epoll;
    int _listenSocket;
    int _stopEvent;
    const Responder& _responder;
    ConnectionBudget& _budget;
    Entries _connections;
    // Sockets by the time their connection last progressed, the longest ago first.
    std::list<int> _byProgress;
    std::vector<int> _busy;
    std::string _log;
    Clock::time_point _lastSweep;
    Clock::time_point _acceptPausedUntil;
    bool _acceptPaused = false;
    bool _lastRoundHadEvents = false;
};

}  // namespace gyrolume_server
