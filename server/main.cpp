// gyrolume-server: the configuration server as a program. Prints the address it listens on as
// the first line of standard output, one log line per request on standard error, and stops
// cleanly on SIGINT or SIGTERM.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>

#include "BuildSettings.h"
#include "ConfigServer.h"

namespace {

const char* kUsage =
    "usage: gyrolume-server [--listen HOST:PORT] [--data DIR] [--api-key-file FILE] [--web DIR]\n"
    "  --listen HOST:PORT    address to listen on (default 127.0.0.1:8642; port 0 picks a free one)\n"
    "  --data DIR            data folder: apps/<id>.json and upload/ (default " GYROLUME_SERVER_DATA_DIR ")\n"
    "  --api-key-file FILE   file holding the API key (default: the key of the build settings)\n"
    "  --web DIR             serve the game's browser build from DIR under /play/ (DIR/index.html is /play/)\n"
    "  --help                this text\n";

bool parseListen(const std::string& text, gyrolume_server::Options& options) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::string port = text.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    int value = std::stoi(port);
    if (value > 65535) return false;
    options.host = text.substr(0, colon);
    options.port = value;
    return true;
}

bool readKey(const std::string& file, std::string& key) {
    std::ifstream in(file);
    if (!in) return false;
    std::getline(in, key);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front()))) key.erase(0, 1);
    return !key.empty();
}

// Why the folder cannot be served under /play/, or null when it can.
const char* siteFolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return "not a folder";
    // The same check as serving it: a page that would answer 404 is no page.
    if (gyrolume_server::resolveInside(folder, gyrolume_server::kSiteIndex).empty()) return "no index.html in it";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    gyrolume_server::Options options;
    options.dataDir = GYROLUME_SERVER_DATA_DIR;
    options.apiKey = GYROLUME_SETTING_API_KEY;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--listen" && hasValue) {
            if (!parseListen(argv[++i], options)) {
                std::fprintf(stderr, "server: bad --listen value: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--web" && hasValue) {
            options.webDir = argv[++i];
            if (const char* problem = siteFolderProblem(options.webDir)) {
                std::fprintf(stderr, "server: --web %s: %s\n", argv[i], problem);
                return 2;
            }
        } else if (arg == "--api-key-file" && hasValue) {
            if (!readKey(argv[++i], options.apiKey)) {
                std::fprintf(stderr, "server: cannot read an API key from %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "server: unknown or incomplete option: %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    // The signals go to one waiting thread, which stops the server from outside a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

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
