// The configuration server: answers the game's configuration request with the JSON document
// stored for its application id, and serves the pictures of the upload folder. Reads only
// inside its data folder: DATA/apps/<id>.json and DATA/upload/**. Depends on cpp-httplib only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace gyrolume_server {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0 picks a free port
    std::filesystem::path dataDir;
    std::string apiKey;
};

// True when both texts are equal; the time taken depends on the lengths only.
bool sameKey(const std::string& a, const std::string& b);
// The path as logged: the value after "api_key=" replaced by "***".
std::string maskKey(const std::string& path);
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
    // Serves until stop(); call after bind().
    void listen();
    // Any thread, also before listen() has started.
    void stop();

private:
    Options _options;
    std::filesystem::path _uploadRoot;
    std::unique_ptr<httplib::Server> _server;
    int _port = 0;
};

}  // namespace gyrolume_server
