#include "ConnectionBudget.h"

#include <algorithm>
#include <climits>

namespace gyrolume_server {

namespace {

// Standard streams, the listening socket, the stop event, files being read into the caches.
constexpr rlim_t kFixedReserve = 32;
// A thread's epoll set, and the connection it may accept over the cap before dropping one.
constexpr rlim_t kReservePerThread = 2;
// One descriptor in this many, for the large files being sent (one per answer queued).
constexpr rlim_t kReserveShare = 16;

}  // namespace

int connectionCap(rlim_t fileLimit, int threads) {
    const rlim_t reserve =
        kFixedReserve + kReservePerThread * static_cast<rlim_t>(std::max(threads, 1)) + fileLimit / kReserveShare;
    if (fileLimit <= reserve) return 1;
    return static_cast<int>(std::min<rlim_t>(fileLimit - reserve, INT_MAX));
}

rlim_t fileLimit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
}

}  // namespace gyrolume_server
