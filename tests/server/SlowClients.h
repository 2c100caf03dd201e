// Connections that hold a server's descriptors without ever finishing a request (a slowloris
// attack), for the load tests: child processes of the test, each keeping its share of the sockets
// open from a source address of its own on the loopback network (127.0.0.2, 127.0.0.3, ...), so
// that neither one process's file limit nor one address's ports bound their number. Half of the
// sockets send one more byte of a request head that never ends every second, the others send
// nothing; a socket the server lets go is opened again at once, so that the count stays. The
// processes stop by themselves after the time given.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace servertest {

class SlowClients {
public:
    struct Report {
        long opened = 0;            // sockets opened, reopened ones included
        long leastOpen = LONG_MAX;  // the fewest open at a once-a-second count, after the first
        bool complete = false;      // every process reported
    };

    // Call before the test starts threads of its own: the processes are forked from it.
    SlowClients(int port, int count, int processes, std::chrono::seconds duration) {
        for (int p = 0; p < processes; ++p) {
            int report[2];
            if (pipe(report) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(report[0]);
                const int share = count / processes + (p < count % processes ? 1 : 0);
                Report mine = holdConnections(port, share, p, processes, duration);
                [[maybe_unused]] ssize_t written = write(report[1], &mine, sizeof mine);
                _exit(0);
            }
            close(report[1]);
            if (pid < 0) {
                close(report[0]);
                break;
            }
            _children.push_back({pid, report[0]});
        }
    }
    ~SlowClients() {
        for (const Child& child : _children) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
            close(child.report);
        }
    }
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;

    // Waits for the processes to end; what they counted, added up.
    Report wait() {
        Report all;
        all.leastOpen = 0;
        all.complete = !_children.empty();
        for (const Child& child : _children) {
            Report one;
            all.complete = read(child.report, &one, sizeof one) == static_cast<ssize_t>(sizeof one) && all.complete;
            waitpid(child.pid, nullptr, 0);
            close(child.report);
            all.opened += one.opened;
            all.leastOpen += one.leastOpen == LONG_MAX ? 0 : one.leastOpen;
        }
        _children.clear();
        return all;
    }

private:
    struct Child {
        pid_t pid;
        int report;
    };

    // In the child: keeps `count` sockets to the port open from 127.0.0.(2 + index) until the
    // time is over, beating once a second (the processes' beats spread over the second).
    static Report holdConnections(int port, int count, int index, int processes, std::chrono::seconds duration) {
        using Clock = std::chrono::steady_clock;
        const std::string head = "GET /data/upload/icon.png HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        const int epoll = epoll_create1(0);
        std::vector<int> sockets(static_cast<std::size_t>(count), -1);
        std::vector<std::size_t> sent(sockets.size(), 0);
        Report report;
        auto open = [&](std::size_t i) {
            sockets[i] = connectFrom(port, index);
            sent[i] = 0;
            ++report.opened;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.u64 = i;
            if (sockets[i] >= 0) epoll_ctl(epoll, EPOLL_CTL_ADD, sockets[i], &event);
        };
        auto drop = [&](std::size_t i) {
            if (sockets[i] >= 0) close(sockets[i]);
            sockets[i] = -1;
        };
        for (std::size_t i = 0; i < sockets.size(); ++i) open(i);
        const auto end = Clock::now() + duration;
        auto beat = Clock::now() + std::chrono::milliseconds(1000 * (index + 1) / processes);
        bool firstBeat = true;
        epoll_event events[256];
        while (Clock::now() < end) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(beat - Clock::now()).count();
            const int ready = epoll_wait(epoll, events, 256, static_cast<int>(std::max<long>(wait, 0)));
            // Anything from the server (an end, a reset, an answer) means it let the socket go.
            for (int e = 0; e < ready; ++e) {
                drop(events[e].data.u64);
                open(events[e].data.u64);
            }
            if (Clock::now() < beat) continue;
            beat += std::chrono::seconds(1);
            const long openNow = std::count_if(sockets.begin(), sockets.end(), [](int s) { return s >= 0; });
            if (!firstBeat) report.leastOpen = std::min(report.leastOpen, openNow);
            firstBeat = false;
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                if (sockets[i] < 0) {
                    open(i);  // it could not be opened at once
                } else if (i % 2 == 1) {
                    const char next = sent[i] < head.size() ? head[sent[i]] : 'a';
                    if (send(sockets[i], &next, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) ++sent[i];
                }
            }
        }
        return report;
    }

    // A non-blocking socket connecting to 127.0.0.1:port from 127.0.0.(2 + index); -1 on failure.
    static int connectFrom(int port, int index) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        // The port is chosen at connect(), for this destination only, instead of at bind().
        const int on = 1;
        setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<uint32_t>(index));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        return fd;
    }

    std::vector<Child> _children;
};

}  // namespace servertest
