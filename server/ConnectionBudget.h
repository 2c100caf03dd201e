// The cap on the configuration server's open connections, shared by its serving threads. The cap
// is the process's file limit less a reserve, so that a descriptor is always left for accepting
// one more connection, for the files being sent and read, and for the server's own sockets. Only
// the count crosses between threads: a thread whose new connection takes it over the cap drops
// one of its own (EventLoop), so the count is over the cap by at most one for each thread.
#pragma once

#include <sys/resource.h>

#include <atomic>

namespace gyrolume_server {

// Connections at most for a file limit and a number of serving threads: the limit less the reserve
// above (never below one).
int connectionCap(rlim_t fileLimit, int threads);
// The process's file limit now (the soft one).
rlim_t fileLimit();

class ConnectionBudget {
public:
    explicit ConnectionBudget(int cap) : _cap(cap) {}
    ConnectionBudget(const ConnectionBudget&) = delete;
    ConnectionBudget& operator=(const ConnectionBudget&) = delete;

    int cap() const { return _cap; }
    // Counts a connection opened; true when the count is now over the cap.
    bool open() { return _open.fetch_add(1, std::memory_order_relaxed) + 1 > _cap; }
    void close() { _open.fetch_sub(1, std::memory_order_relaxed); }

private:
    int _cap;
    std::atomic<int> _open{0};
};

}  // namespace gyrolume_server
