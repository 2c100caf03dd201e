// The configuration server's routes: "/getdata/api_key=KEY&id=ID" (the path exactly as the game
// forms it, no "?"), "/data/upload/<name>" and, with a site folder, "/play/<name>". A wrong key
// and an unknown id get the same body, so an answer never tells which of the two was wrong. Then
// the listening socket and the serving threads.
#include "ConfigServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "EventLoop.h"

namespace gyrolume_server {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDocumentPrefix = "/getdata/api_key=";
constexpr std::string_view kIdMarker = "&id=";
constexpr std::string_view kUploadPrefix = "/data/upload/";
constexpr std::string_view kSitePrefix = "/play/";
constexpr std::string_view kSiteRoot = kSitePrefix.substr(0, kSitePrefix.size() - 1);
// A name that carries its content's hash never changes content; any other (the page above all)
// is asked for again at every load, so that a new build is seen at once.
constexpr const char* kCacheForever = "public, max-age=31536000, immutable";
constexpr const char* kCacheRevalidate = "no-cache";
// Fewest hexadecimal digits that count as a content hash in a name.
constexpr std::size_t kMinHashDigits = 8;
// Connections waiting to be accepted, at most (the system's somaxconn may lower it). A connection
// that finds the queue full is retried by its client only a second later, and under a flood of
// connections the queue is full more often the shorter it is.
constexpr int kListenBacklog = 4096;
// Serving threads at most, whatever the number of processors.
constexpr int kMaxThreads = 64;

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

struct FileType {
    std::string_view extension;
    const char* contentType;
    // Served as such from the site folder only: from the upload folder, a page, a script or an
    // SVG would run on the origin of the game's page.
    bool siteOnly;
};

constexpr FileType kFileTypes[] = {
    {".png", "image/png", false},
    {".jpg", "image/jpeg", false},
    {".jpeg", "image/jpeg", false},
    {".webp", "image/webp", false},
    {".gif", "image/gif", false},
    {".json", "application/json", false},
    // The browser compiles a module served as application/wasm while it downloads.
    {".wasm", "application/wasm", true},
    {".js", "text/javascript", true},
    {".html", "text/html; charset=utf-8", true},
    {".css", "text/css", true},
    {".svg", "image/svg+xml", true},
    {".ico", "image/x-icon", true},
};

// By the extension, without case; application/octet-stream for the rest (".data" among them).
const char* contentType(const fs::path& path, bool siteTypes) {
    std::string ext = path.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const FileType& type : kFileTypes) {
        if (type.extension == ext && (siteTypes || !type.siteOnly)) return type.contentType;
    }
    return "application/octet-stream";
}

// True for a file name of the form STEM.HEX.EXT, HEX being at least kMinHashDigits lower-case
// hexadecimal digits, as the web build names the files whose content it hashed.
bool carriesContentHash(const fs::path& name) {
    std::string file = name.filename().string();
    std::size_t extensionDot = file.rfind('.');
    if (extensionDot == std::string::npos || extensionDot == 0 || extensionDot + 1 == file.size()) return false;
    std::size_t hashDot = file.rfind('.', extensionDot - 1);
    if (hashDot == std::string::npos || hashDot == 0) return false;
    std::string_view hash = std::string_view(file).substr(hashDot + 1, extensionDot - hashDot - 1);
    return hash.size() >= kMinHashDigits && std::all_of(hash.begin(), hash.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// One thread per processor this process may run on (taskset counts), so that a pinned server
// neither idles cores nor fights itself for them.
int servingThreads() {
    cpu_set_t cpus;
    int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return std::clamp(count, 1, kMaxThreads);
}

}  // namespace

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

bool isPlainRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

fs::path resolveInside(const fs::path& root, const std::string& name) {
    if (!isPlainRelativeName(name)) return {};
    std::error_code error;
    fs::path canonicalRoot = fs::canonical(root, error);
    if (error) return {};
    fs::path target = fs::canonical(canonicalRoot / name, error);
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
      _documents(_options.dataDir / "apps"),
      _uploads(_options.dataDir / "upload"),
      _site(_options.webDir),
      _responder([this](const HttpRequest& request) { return answer(request); }),
      _stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ConfigServer::~ConfigServer() {
    stop();
    if (_listenSocket >= 0) ::close(_listenSocket);
    if (_stopEvent >= 0) ::close(_stopEvent);
}

HttpResponse ConfigServer::answer(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "HEAD") return HttpResponse::refusal(404);
    const std::string& path = request.path;
    if (path.compare(0, kDocumentPrefix.size(), kDocumentPrefix) == 0) {
        // The whole path is "/getdata/api_key=KEY&id=ID", neither part holding a '&'.
        std::size_t idMarker = path.find('&', kDocumentPrefix.size());
        if (idMarker == std::string::npos || path.compare(idMarker, kIdMarker.size(), kIdMarker) != 0 ||
            path.find('&', idMarker + 1) != std::string::npos)
            return HttpResponse::refusal(404);
        return answerDocument(path.substr(kDocumentPrefix.size(), idMarker - kDocumentPrefix.size()),
                              path.substr(idMarker + kIdMarker.size()), request.host);
    }
    if (path.size() > kUploadPrefix.size() && path.compare(0, kUploadPrefix.size(), kUploadPrefix) == 0)
        return answerFile(_uploads, path.substr(kUploadPrefix.size()), false);
    if (!_options.webDir.empty() && (path == kSiteRoot || path.compare(0, kSitePrefix.size(), kSitePrefix) == 0))
        return answerSite(request);
    return HttpResponse::refusal(404);
}

HttpResponse ConfigServer::answerDocument(const std::string& key, const std::string& id, const std::string& host) {
    if (!sameKey(key, _options.apiKey)) return HttpResponse::refusal(403);
    if (!isAppId(id)) return HttpResponse::refusal(404);
    FileCache::Found found = _documents.find(id + ".json");
    auto document = found && !found.bytes ? FileCache::readWhole(found.path, found.size) : found.bytes;
    if (!document) return HttpResponse::refusal(404);
    std::string base = isPlainHost(host) ? host : _options.host + ":" + std::to_string(_port);
    HttpResponse response;
    response.contentType = "application/json";
    response.body = std::make_shared<const std::string>(fillBase(*document, "http://" + base + "/"));
    return response;
}

HttpResponse ConfigServer::answerSite(const HttpRequest& request) {
    // The page's relative addresses resolve against "/play/", so "/play" is sent there. The query
    // (the page's options) goes along; it holds printable characters only, as a header may.
    if (request.path == kSiteRoot) {
        std::string location(kSitePrefix);
        if (!request.query.empty()) location += "?" + request.query;
        return HttpResponse::redirect(std::move(location));
    }
    std::string name = request.path.substr(kSitePrefix.size());
    if (name.empty()) name = kSiteIndex;
    HttpResponse response = answerFile(_site, name, true);
    if (response.status == 200) response.cacheControl = carriesContentHash(name) ? kCacheForever : kCacheRevalidate;
    return response;
}

HttpResponse ConfigServer::answerFile(FileCache& folder, const std::string& name, bool siteTypes) {
    FileCache::Found found = folder.find(name);
    if (!found) return HttpResponse::refusal(404);
    HttpResponse response;
    response.contentType = contentType(found.path, siteTypes);
    if (found.bytes) {
        response.body = found.bytes;
        return response;
    }
    // Too large to keep: sent from the page cache by the kernel.
    response.file = FileDescriptor(::open(found.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (response.file.get() < 0 || ::fstat(response.file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return HttpResponse::refusal(404);
    response.fileSize = static_cast<std::size_t>(info.st_size);
    return response;
}

bool ConfigServer::bind() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    std::string port = std::to_string(_options.port);
    if (::getaddrinfo(_options.host.c_str(), port.c_str(), &hints, &addresses) == 0) {
        for (addrinfo* at = addresses; at && _listenSocket < 0; at = at->ai_next) {
            int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
            if (socket < 0) continue;
            int on = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            if (::bind(socket, at->ai_addr, at->ai_addrlen) == 0 && ::listen(socket, kListenBacklog) == 0) {
                _listenSocket = socket;
            } else {
                ::close(socket);
            }
        }
        ::freeaddrinfo(addresses);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (_listenSocket < 0 || _stopEvent < 0 ||
        ::getsockname(_listenSocket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        std::fprintf(stderr, "server: cannot listen on %s:%d\n", _options.host.c_str(), _options.port);
        _port = -1;
        return false;
    }
    _port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return true;
}

void ConfigServer::listen() {
    if (_listenSocket < 0 || _stopping.load()) return;
    const int count = servingThreads();
    ConnectionBudget budget(connectionCap(fileLimit(), count));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([this, &budget] {
            // A peer gone while a file is being sent raises SIGPIPE: an error return is enough.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            EventLoop loop(_listenSocket, _stopEvent, _responder, budget);
            if (!loop.run(_stopping)) stop();
        });
    }
    for (auto& thread : threads) thread.join();
}

void ConfigServer::stop() {
    if (_stopping.exchange(true)) return;
    // A listening socket shut down refuses new connections at once and wakes its waiters; it is
    // closed with the server, when no thread can be using its number any more.
    if (_listenSocket >= 0) ::shutdown(_listenSocket, SHUT_RDWR);
    // Written once and never read: it stays readable and wakes every serving thread.
    std::uint64_t one = 1;
    if (_stopEvent >= 0) [[maybe_unused]] ssize_t written = ::write(_stopEvent, &one, sizeof one);
}

}  // namespace gyrolume_server
