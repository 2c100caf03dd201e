// One serving thread of the configuration server: an epoll set holding the shared listening
// socket (exclusive wake-ups, so one idle thread takes each new connection), the stop event and
// the connections this thread accepted. Connections are edge-triggered and never move between
// threads. The log lines of a round of events are written to standard error in one write, whole
// lines only, before the thread waits again.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Connection.h"

namespace gyrolume_server {

class EventLoop {
public:
    // Neither socket is owned; both must outlive run().
    EventLoop(int listenSocket, int stopEvent, const Responder& responder);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Serves until `stopping` is seen true after a wake-up (the stop event wakes every thread),
    // then closes this thread's connections. False when the listening socket failed instead.
    bool run(const std::atomic<bool>& stopping);

private:
    bool acceptSome(Clock::time_point now);
    void pauseAccepting(Clock::time_point now);
    void watchListeningSocket();
    void serviceConnection(int socket, Clock::time_point now, bool readable);
    void closeExpired(Clock::time_point now);
    void writeLog();

    int _epoll;
    int _listenSocket;
    int _stopEvent;
    const Responder& _responder;
    std::unordered_map<int, std::unique_ptr<Connection>> _connections;
    std::vector<int> _busy;
    std::string _log;
    Clock::time_point _lastSweep;
    Clock::time_point _acceptPausedUntil;
    bool _acceptPaused = false;
};

}  // namespace gyrolume_server
