// gyrolume-server: the configuration server as a program. Prints the address it listens on as
// the first line of standard output, one log line per request on standard error, and stops
// cleanly on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

#include "BuildSettings.h"
#include "ConfigServer.h"
#include "ServerCommandLine.h"

namespace {

// The soft file limit raised to the hard one: the connections the server holds at most follow it.
void raiseFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    gyrolume_server::Options defaults;
    defaults.dataDir = GYROLUME_SERVER_DATA_DIR;
    defaults.apiKey = GYROLUME_SETTING_API_KEY;
    using gyrolume_server::ServerCommandLine;
    const ServerCommandLine line = ServerCommandLine::parse({argv + 1, argv + argc}, defaults);
    if (line.outcome == ServerCommandLine::Outcome::Help) {
        std::fputs(ServerCommandLine::help(GYROLUME_SERVER_DATA_DIR).c_str(), stdout);
        return 0;
    }
    if (line.outcome == ServerCommandLine::Outcome::Error) {
        std::fprintf(stderr, "server: %s\n", line.error.c_str());
        return 2;
    }
    const gyrolume_server::Options& options = line.options;

    // The signals go to one waiting thread, which stops the server from outside a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    raiseFileLimit();
    gyrolume_server::ConfigServer server(options);
    if (!server.bind()) return 1;
    std::printf("listening on http://%s:%d/\n", options.host.c_str(), server.port());
    std::fflush(stdout);
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    server.listen();
    // listen() also ends when the socket fails: wake the waiter so that it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
