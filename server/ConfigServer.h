// The configuration server: answers the game's configuration request with the JSON document
// stored for its application id, serves the pictures of the upload folder and, when given a site
// folder, the game's browser build under /play/ (same origin as the configuration). Reads only
// inside its data folder (DATA/apps/<id>.json and DATA/upload/**) and the site folder, each
// through a FileCache (files kept in memory; one stat() per request notices a change), with the
// same checks for every folder. Serves HTTP/1.1 itself: one
// EventLoop thread per processor it may run on, kept-alive connections, no request bodies, as
// many connections as the file limit leaves room for (ConnectionBudget), the oldest dropped
// past that.
// Failures: a port that cannot be bound makes bind() false; a peer's fault ends its connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

#include "Connection.h"
#include "FileCache.h"

namespace gyrolume_server {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0 picks a free port
    std::filesystem::path dataDir;
    std::string apiKey;
    std::filesystem::path webDir = {};  // served under /play/; no such address when empty
};

// The file of the site folder served as "/play/".
constexpr const char* kSiteIndex = "index.html";

// True when both texts are equal; the time taken depends on the lengths only.
bool sameKey(const std::string& a, const std::string& b);
// The path as logged: every value after "api_key=" replaced by "***", and spaces, '%' and every
// byte that is not printable ASCII written as %XX, so that a request can neither forge log lines
// nor leave a key in the log.
std::string loggedPath(const std::string& path);
// True for a name that may be looked up under a root: not empty, relative, without a ".." part,
// a NUL or a backslash.
bool isPlainRelativeName(const std::string& name);
// The file under root named by the relative name, or empty when the name is not plain (above)
// or resolves (links followed) outside root or to anything but a file.
std::filesystem::path resolveInside(const std::filesystem::path& root, const std::string& name);
// The document with every "{{base}}" replaced by the base address ("http://HOST/").
std::string fillBase(std::string document, const std::string& base);

class ConfigServer {
public:
    explicit ConfigServer(Options options);
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    // Binds the address; false (and one logged line) when that fails. Then port() is the port.
    bool bind();
    int port() const { return _port; }
    // Serves until stop(); call after bind(). Returns at once when stop() came first, and when
    // the listening socket fails.
    void listen();
    // Closes the port and ends listen(). Any thread, any number of times, also before listen().
    void stop();

    // The answer to one request head (the routes); what every serving thread calls.
    HttpResponse answer(const HttpRequest& request);

private:
    HttpResponse answerDocument(const std::string& key, const std::string& id, const std::string& host);
    HttpResponse answerSite(const HttpRequest& request);
    HttpResponse answerFile(FileCache& folder, const std::string& name, bool siteTypes);

    Options _options;
    FileCache _documents;
    FileCache _uploads;
    FileCache _site;
    Responder _responder;
    int _listenSocket = -1;
    int _stopEvent = -1;
    std::atomic<bool> _stopping = false;
    int _port = 0;
};

}  // namespace gyrolume_server
