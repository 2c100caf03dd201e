// Runs the game binary headless in a fresh data folder and reads back what it wrote: the exit
// status, the dumps, the bridge log and the audio log (one JSON object per line).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "support/DumpTree.h"
#include "support/TempDir.h"

namespace gxtest {

class GameRun {
public:
    // Writes the input script into the run's folder.
    explicit GameRun(const std::string& script) { setScript(script); }

    // Replaces the input script, for a relaunch on the same data folder.
    void setScript(const std::string& script) { writeFile(path("input.txt"), script); }

    // Runs `gyrolume --headless --data-dir DIR --input SCRIPT --bridge-log ... --audio-log ...`
    // with the extra options; the exit status.
    int run(const std::string& options) {
        std::string command = std::string(GYROLUME_GAME_BINARY) + " --headless --data-dir " + path("data") +
                              " --input " + path("input.txt") + " --bridge-log " + path("bridge.log") +
                              " --audio-log " + path("audio.log") + " " + options + " > " + path("out.txt") +
                              " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A file of the run's folder (dumps and screenshots named in the script land where the
    // script says; name them with path()).
    std::string path(const std::string& name) const { return _dir.path() + "/" + name; }
    std::string output() const { return readFile(path("out.txt")); }

    // Stores settings in the run's data folder before it runs, as an earlier session would have
    // left them: `write` gets the settings of that folder.
    void presetSettings(const std::function<void(gx::StoredSettings&)>& write) {
        gx::FileLookup::getInstance().setWritablePath(path("data"));
        gx::StoredSettings::destroyInstance();
        write(gx::StoredSettings::getInstance());
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
    }

    // Script lines that dump every frame from `from` to `to` into PREFIX<frame>.json (read them
    // with json(PREFIX + frame)). Each dump also costs the run some real time, which gives
    // network answers the time to arrive while the game waits for them.
    std::string dumpEveryFrame(unsigned from, unsigned to, const std::string& prefix) const {
        std::string lines;
        for (unsigned frame = from; frame <= to; ++frame)
            lines += std::to_string(frame) + " dump " + path(prefix + std::to_string(frame) + ".json") + "\n";
        return lines;
    }

    // A JSON file written by the run (a dump); a document that is not an object when missing.
    rapidjson::Document json(const std::string& name) const { return readDump(path(name)); }

    // The lines of a log, each parsed.
    std::vector<rapidjson::Document> logLines(const std::string& name) const {
        std::vector<rapidjson::Document> lines;
        std::istringstream text(readFile(path(name)));
        for (std::string line; std::getline(text, line);) {
            if (line.empty()) continue;
            lines.emplace_back();
            lines.back().Parse(line.c_str());
        }
        return lines;
    }
    std::vector<rapidjson::Document> bridgeLog() const { return logLines("bridge.log"); }
    std::vector<rapidjson::Document> audioLog() const { return logLines("audio.log"); }

private:
    TempDir _dir;
};

// A loopback address of the form http://127.0.0.1:PORT/ for a bound socket.
inline std::string loopbackUrl(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// A socket bound to a free loopback port; -1 when none could be had.
inline int boundLoopbackSocket() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// The address of a loopback port that nothing listens on: a connection there is refused at once.
inline std::string closedPortUrl() {
    int fd = boundLoopbackSocket();
    std::string url = loopbackUrl(fd);
    ::close(fd);
    return url;
}

// A server that takes connections (the kernel completes them) and never answers a request.
class SilentServer {
public:
    SilentServer() : _fd(boundLoopbackSocket()) {
        if (_fd >= 0) ::listen(_fd, 16);
    }
    ~SilentServer() {
        if (_fd >= 0) ::close(_fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url() const { return loopbackUrl(_fd); }

private:
    int _fd;
};

// The configuration server (GYROLUME_SERVER_BINARY with its sample data) on a free loopback
// port, from construction until stop() or destruction. url() is empty when it did not start.
class ConfigServerProcess {
public:
    ConfigServerProcess() {
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            // Its request log would drown the test's own output.
            int quiet = ::open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            execl(GYROLUME_SERVER_BINARY, GYROLUME_SERVER_BINARY, "--listen", "127.0.0.1:0", nullptr);
            _exit(127);
        }
        ::close(out[1]);
        _url = readAddress(out[0]);
        ::close(out[0]);
    }
    ~ConfigServerProcess() { stop(); }
    ConfigServerProcess(const ConfigServerProcess&) = delete;
    ConfigServerProcess& operator=(const ConfigServerProcess&) = delete;

    const std::string& url() const { return _url; }

    void stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    // The address from the server's first line, "listening on http://127.0.0.1:PORT/"; waits at
    // most 10 s for it.
    static std::string readAddress(int fd) {
        const std::string marker = "listening on ";
        std::string text;
        pollfd waiting{fd, POLLIN, 0};
        while (text.find('\n') == std::string::npos && ::poll(&waiting, 1, 10000) > 0) {
            char buffer[256];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        const size_t at = text.find(marker);
        const size_t end = text.find('\n', at);
        if (at == std::string::npos || end == std::string::npos) return {};
        return text.substr(at + marker.size(), end - at - marker.size());
    }

    pid_t _pid = -1;
    std::string _url;
};

}  // namespace gxtest
