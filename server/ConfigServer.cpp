// The configuration server's routes: "/getdata/api_key=KEY&id=ID" (the path exactly as the game
// forms it, no "?") and "/data/upload/<name>". A wrong key and an unknown id get the same body,
// so an answer never tells which of the two was wrong.
#include "ConfigServer.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace gyrolume_server {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotFound = "not found\n";

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

bool isAppId(const std::string& id) {
    if (id.size() != 12) return false;
    for (char c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Host names as a browser or the game sends them; anything else is not echoed into documents.
bool isPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' &&
            c != ']')
            return false;
    }
    return true;
}

const char* contentType(const fs::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".webp") return "image/webp";
    if (ext == ".gif") return "image/gif";
    if (ext == ".json") return "application/json";
    return "application/octet-stream";
}

void refuse(httplib::Response& res, int status) {
    res.status = status;
    res.set_content(kNotFound, "text/plain");
}

}  // namespace

// The library's server with a stop that holds whenever it comes. The library's own stop() is
// ignored until the serving loop has begun; the loop runs only while the listening socket is
// open, so closing that socket ends a running loop and keeps one from starting.
class ListeningServer : public httplib::Server {
public:
    void serve() {
        listen_after_bind();
        // A loop that ended on a failing socket has closed it but left its number behind, which
        // by now may name another file: it must not be closed again.
        svr_sock_ = INVALID_SOCKET;
    }

    void closeListeningSocket() {
        socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
        if (socket == INVALID_SOCKET) return;
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
    }
};

bool sameKey(const std::string& a, const std::string& b) {
    std::size_t n = std::max(a.size(), b.size());
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

std::string loggedPath(const std::string& path) {
    static const std::string marker = "api_key=";
    std::string logged;
    for (std::size_t at = 0; at < path.size();) {
        if (path.compare(at, marker.size(), marker) == 0) {
            logged += marker + "***";
            at = std::min(path.find('&', at + marker.size()), path.size());
            continue;
        }
        auto c = static_cast<unsigned char>(path[at++]);
        if (c > ' ' && c < 0x7f && c != '%') {
            logged += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            logged += escaped;
        }
    }
    return logged;
}

fs::path resolveInside(const fs::path& root, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return {};
    fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return {};
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    std::error_code error;
    fs::path canonicalRoot = fs::canonical(root, error);
    if (error) return {};
    fs::path target = fs::canonical(canonicalRoot / relative, error);
    if (error) return {};
    // Links are followed by canonical(): what counts is where the file really is.
    auto [rootEnd, unused] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), target.begin(), target.end());
    (void)unused;
    if (rootEnd != canonicalRoot.end() || target == canonicalRoot) return {};
    if (!fs::is_regular_file(target, error)) return {};
    return target;
}

std::string fillBase(std::string document, const std::string& base) {
    static const std::string placeholder = "{{base}}";
    for (std::size_t at = document.find(placeholder); at != std::string::npos;
         at = document.find(placeholder, at + base.size()))
        document.replace(at, placeholder.size(), base);
    return document;
}

ConfigServer::ConfigServer(Options options)
    : _options(std::move(options)),
      _uploadRoot(_options.dataDir / "upload"),
      _server(std::make_unique<ListeningServer>()) {
    _server->Get(R"(/getdata/api_key=([^&]*)&id=([^&]*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string key = req.matches[1];
        const std::string id = req.matches[2];
        if (!sameKey(key, _options.apiKey)) return refuse(res, 403);
        std::string document;
        if (!isAppId(id) || !readFile(_options.dataDir / "apps" / (id + ".json"), document)) return refuse(res, 404);
        std::string host = req.get_header_value("Host");
        if (!isPlainHost(host)) host = _options.host + ":" + std::to_string(_port);
        res.set_content(fillBase(std::move(document), "http://" + host + "/"), "application/json");
    });
    _server->Get(R"(/data/upload/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        fs::path file = resolveInside(_uploadRoot, req.matches[1]);
        std::string bytes;
        if (file.empty() || !readFile(file, bytes)) return refuse(res, 404);
        res.set_content(std::move(bytes), contentType(file));
    });
    // Answers are always whole: a Range header of many overlapping parts would otherwise make the
    // library build, in memory, an answer thousands of times the size of the file. The request is
    // the library's own mutable object, handed to hooks as const.
    _server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const_cast<httplib::Request&>(req).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // No address takes a body: without a limit the library reads any body it is sent into memory.
    _server->set_payload_max_length(0);
    // Idle kept-alive connections hold a worker and delay stop(): 2 s is plenty between the
    // requests of one client.
    _server->set_keep_alive_timeout(2);
    // Answers are small and written in pieces: without this, delayed acknowledgements cost tens
    // of milliseconds per kept-alive request.
    _server->set_tcp_nodelay(true);
    // Every other address, and error answers of the library itself, get the same short body.
    _server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(kNotFound, "text/plain");
    });
    _server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s %d %zu\n", req.method.c_str(), loggedPath(req.path).c_str(), res.status,
                     res.body.size());
    });
}

ConfigServer::~ConfigServer() { stop(); }

bool ConfigServer::bind() {
    if (_options.port == 0) {
        _port = _server->bind_to_any_port(_options.host);
    } else if (_server->bind_to_port(_options.host, _options.port)) {
        _port = _options.port;
    } else {
        _port = -1;
    }
    if (_port <= 0) {
        std::fprintf(stderr, "server: cannot listen on %s:%d\n", _options.host.c_str(), _options.port);
        return false;
    }
    return true;
}

void ConfigServer::listen() { _server->serve(); }

void ConfigServer::stop() { _server->closeListeningSocket(); }

}  // namespace gyrolume_server
