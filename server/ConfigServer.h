// The configuration server: answers the game's configuration request with the JSON document
// stored for its application id, and serves the pictures of the upload folder. Reads only
// inside its data folder: DATA/apps/<id>.json and DATA/upload/**. Depends on cpp-httplib only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace gyrolume_server {

class ListeningServer;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0 picks a free port
    std::filesystem::path dataDir;
    std::string apiKey;
};

// True when both texts are equal; the time taken depends on the lengths only.
bool sameKey(const std::string& a, const std::string& b);
// The path as logged: every value after "api_key=" replaced by "***", and spaces, '%' and every
// byte that is not printable ASCII written as %XX, so that a request can neither forge log lines
// nor leave a key in the log.
std::string loggedPath(const std::string& path);
// The file under root named by the relative name, or empty when the name is absolute, has a
// ".." part or a NUL, or resolves (links followed) outside root or to anything but a file.
std::filesystem::path resolveInside(const std::filesystem::path& root, const std::string& name);
// The document with every "{{base}}" replaced by the base address ("http://HOST/").
std::string fillBase(std::string document, const std::string& base);

class ConfigServer {
public:
    explicit ConfigServer(Options options);
    ~ConfigServer();

    // Binds the address; false (and one logged line) when that fails. Then port() is the port.
    bool bind();
    int port() const { return _port; }
    // Serves until stop(); call after bind(). Returns at once when stop() came first.
    void listen();
    // Closes the port. Any thread, any number of times, also before listen() has started.
    void stop();

private:
    Options _options;
    std::filesystem::path _uploadRoot;
    std::unique_ptr<ListeningServer> _server;
    int _port = 0;
};

}  // namespace gyrolume_server
