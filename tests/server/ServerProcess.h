// build/gyrolume-server as a child process of a test, the small data folder it serves (with a
// secret inside the data folder but outside the upload folder, one beside the data folder, and a
// link out of the upload folder), and a raw-socket exchange for what a hostile peer sends.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace servertest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline const std::string kKey = "0123456789abcdef0123456789abcdef";
inline const std::string kAppId = "5a1f0c9e3b7d";
inline const std::string kDocument =
    R"({"customjson":{"numberShowInters":3},"otherapp":[{"moreicon":"{{base}}data/upload/icon.png",)"
    R"("interstitial":"{{base}}data/upload/sub/inter.png"}]})";
inline const std::string kIcon = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x07');
inline const std::string kSecret = "top secret";

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Under root: data/ (the document, two pictures, data/secret.txt, and upload/link.png leading to
// root/outside.txt) and the key file root/key.
inline void makeDataFolder(const fs::path& root) {
    fs::path data = root / "data";
    writeFile(data / "apps" / (kAppId + ".json"), kDocument);
    writeFile(data / "upload" / "icon.png", kIcon);
    writeFile(data / "upload" / "sub" / "inter.png", "inter");
    writeFile(data / "secret.txt", kSecret);
    writeFile(root / "outside.txt", kSecret);
    fs::create_symlink(root / "outside.txt", data / "upload" / "link.png");
    writeFile(root / "key", kKey + "\n");
}

// True once `answer` holds a whole answer: the head and as many body bytes as it announced.
inline bool answerComplete(const std::string& answer) {
    std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    std::size_t length = answer.find("Content-Length: ");
    if (length == std::string::npos || length > headEnd) return false;
    return answer.size() - headEnd - 4 >= std::strtoul(answer.c_str() + length + 16, nullptr, 10);
}

// A socket connected to the loopback port, or -1.
inline int connectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes on a new connection and returns what comes back: until a whole answer has come,
// or the server closes, or 100 ms of silence after an answer began, or `total` in all. (No
// half-close: the server would take it for a peer gone and not answer.)
inline std::string rawExchange(int port, const std::string& bytes, std::chrono::milliseconds total = 2s) {
    int fd = connectLoopback(port);
    if (fd < 0) return "<connect failed>";
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + total;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            if (!answer.empty()) break;
            continue;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answerComplete(answer)) break;
    }
    close(fd);
    return answer;
}

// A raw connection kept open: requests go out as given, answers come back one whole answer at a
// time (a head, and as many body bytes as it announced unless it answers a HEAD).
class RawConnection {
public:
    explicit RawConnection(int port) : _fd(connectLoopback(port)) {}
    ~RawConnection() {
        if (_fd >= 0) close(_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return _fd >= 0; }
    void send(const std::string& bytes) { ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // The next whole answer; empty when the server closed or `total` passed first.
    std::string nextAnswer(bool headOnly = false, std::chrono::milliseconds total = 2s) {
        auto deadline = std::chrono::steady_clock::now() + total;
        for (;;) {
            std::size_t size = wholeAnswerSize(headOnly);
            if (size > 0) {
                std::string answer = _buffer.substr(0, size);
                _buffer.erase(0, size);
                return answer;
            }
            if (std::chrono::steady_clock::now() >= deadline || !receive()) return "";
        }
    }
    // True once the server has closed the connection (within `total`).
    bool closedByServer(std::chrono::milliseconds total = 2s) {
        auto deadline = std::chrono::steady_clock::now() + total;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!receive()) return _closed;
        }
        return false;
    }

private:
    std::size_t wholeAnswerSize(bool headOnly) const {
        std::size_t headEnd = _buffer.find("\r\n\r\n");
        if (headEnd == std::string::npos) return 0;
        std::size_t length = _buffer.find("Content-Length: ");
        std::size_t bodySize = length < headEnd ? std::strtoul(_buffer.c_str() + length + 16, nullptr, 10) : 0;
        std::size_t size = headEnd + 4 + (headOnly ? 0 : bodySize);
        return _buffer.size() >= size ? size : 0;
    }
    // Waits up to 100 ms for bytes; false when none came or the server closed.
    bool receive() {
        pollfd ready{_fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) return true;
        char chunk[65536];
        ssize_t n = recv(_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            _closed = true;
            return false;
        }
        _buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int _fd;
    std::string _buffer;
    bool _closed = false;
};

// What the server process may use: its file limit (soft and hard; 0 keeps this process's) and
// whether it runs on one processor only (the first of this process's), and so serves with one
// thread.
struct ProcessLimits {
    rlim_t fileLimit = 0;
    bool oneProcessor = false;
};

// The server on a free loopback port, serving root/data with the key of root/key (see
// makeDataFolder), its log in root/server.log. `environment` entries ("NAME=VALUE") replace
// those of the same name for it; `options` follow those. port() is 0 when it did not start.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& root, const std::vector<std::string>& environment = {},
                           const std::vector<std::string>& options = {}, ProcessLimits limits = {})
        : _logPath(root / "server.log") {
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable; ++variable) {
            std::string entry = *variable;
            std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& own : environment) replaced = replaced || own.rfind(name, 0) == 0;
            if (!replaced) variables.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> arguments = {
            GYROLUME_SERVER_BINARY,   "--listen",       "127.0.0.1:0",          "--data",
            (root / "data").string(), "--api-key-file", (root / "key").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) std::abort();
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int log = open(_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, STDERR_FILENO);
            applyLimits(limits);
            execve(GYROLUME_SERVER_BINARY, argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        // First line: "listening on http://127.0.0.1:PORT/".
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        std::size_t colon = line.rfind(':');
        _port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    const fs::path& logPath() const { return _logPath; }

    // True while the process has not ended (a crash included).
    bool alive() {
        if (_pid <= 0) return false;
        pid_t ended;
        while ((ended = waitpid(_pid, &_status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (ended == 0) return true;
        _pid = -1;
        return false;
    }
    // How the process ended, once alive() or stop() has seen it end.
    std::string howItEnded() const {
        if (WIFEXITED(_status)) return "exit status " + std::to_string(WEXITSTATUS(_status));
        if (WIFSIGNALED(_status)) return std::string("signal ") + strsignal(WTERMSIG(_status));
        return "unknown";
    }

    // SIGTERM, then waits for the end; one that has not come within 2 s is forced with SIGKILL
    // (and shows in the status). The wait status, or that of an earlier end.
    int stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + 2s;
            while (waitpid(_pid, &_status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &_status, 0);
                    break;
                }
                usleep(1000);
            }
            _pid = -1;
        }
        _port = 0;
        return _status;
    }

    // A field of /proc/PID/status in kB, such as "VmRSS" (now) or "VmHWM" (the peak); 0 when
    // the process or the field is missing.
    long memoryKb(const std::string& field) const {
        std::ifstream in("/proc/" + std::to_string(_pid) + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
        }
        return 0;
    }

    // The file descriptors the process has open now; 0 when it is gone.
    long openDescriptors() const {
        std::error_code error;
        fs::directory_iterator entries("/proc/" + std::to_string(_pid) + "/fd", error);
        return error ? 0 : std::distance(entries, fs::directory_iterator());
    }

private:
    static void applyLimits(const ProcessLimits& limits) {
        if (limits.fileLimit > 0) {
            rlimit files{limits.fileLimit, limits.fileLimit};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        cpu_set_t allowed;
        if (limits.oneProcessor && sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            int first = 0;
            while (!CPU_ISSET(first, &allowed)) ++first;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
    }

    fs::path _logPath;
    pid_t _pid = -1;
    int _port = 0;
    int _status = -1;
};

}  // namespace servertest
