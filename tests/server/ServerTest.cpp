// The configuration server as a program: each test suite starts build/gyrolume-server on a free
// loopback port with a small data folder made here, and talks to it with the engine's HTTP
// client (what the game does) and with raw sockets (what a hostile peer does). The stop of the
// server object is tested in this process.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ConfigServer.h"
#include "ConnectionBudget.h"
#include "ServerProcess.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace servertest;

// One server process and one data folder serve the whole suite. They are static because googletest
// builds a new fixture object for each test, so what one test changes, such as an added file or a
// stopped server, is seen by the tests after it.
class ServerTest : public ::testing::Test {
protected:
    // The folder must exist first, as the server gets its data path and key file from it. The
    // ServerProcess constructor returns only after reading the server's first output line, so the
    // port is known here.
    static void SetUpTestSuite() {
        dir = new gxtest::TempDir;
        makeDataFolder(dir->path());
        server = new ServerProcess(dir->path());
        port = server->port();
    }

    // The client goes first, so that its kept-alive connections do not delay the server's stop.
    // Deleting the server stops it if it still runs, and the folder goes last because the server
    // serves from it and logs into it.
    static void TearDownTestSuite() {
        gx::HttpClient::getInstance().shutdown();
        delete server;
        delete dir;
    }

    // A fatal failure here keeps the test body from running. It also catches a test placed after
    // the one that stops the server, which sets the port to 0.
    void SetUp() override { ASSERT_GT(port, 0) << "the server did not start"; }

    // Ends in a slash, so callers append paths without a leading one.
    static std::string base() { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    // The succeeded flag is the client's own verdict: a 403 or 404 arrives with its status and
    // body, but with this flag false.
    struct Answer {
        long status = 0;
        bool succeeded = false;
        std::string body;
    };

    // A GET with the engine's client, run to completion through engine frames.
    static std::optional<Answer> fetch(const std::string& url) {
        std::optional<Answer> answer;
        gx::LogCapture quiet;
        gx::HttpClient::getInstance().send(gx::HttpRequest(url, "test", [&](gx::HttpClient*, gx::HttpResponse* r) {
            answer = Answer{r->getResponseCode(), r->isSucceed(), r->getResponseDataString()};
        }));
        // The callback is delivered while frames run, so the loop has to keep running them. After
        // 5 s without an answer the result is empty, which is why callers check it before reading
        // it.
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            gxtest::runFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        return answer;
    }

    // Key and id go in unescaped, so a test can pass text that is already encoded, such as
    // "..%2Fsecret". There is no question mark: both values are part of the path.
    static std::string configUrl(const std::string& key, const std::string& id) {
        return base() + "getdata/api_key=" + key + "&id=" + id;
    }

    static inline gxtest::TempDir* dir = nullptr;
    static inline ServerProcess* server = nullptr;
    static inline int port = 0;
};

TEST_F(ServerTest, AnswersTheConfigurationRequestWithTheBaseAddressFilledIn) {
    auto answer = fetch(configUrl(kKey, kAppId));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->succeeded);
    std::string expected = kDocument;
    // The placeholder is 8 characters long. The search restarts from the beginning each time and
    // ends because the base address contains no placeholder itself.
    for (std::size_t at; (at = expected.find("{{base}}")) != std::string::npos;) expected.replace(at, 8, base());
    EXPECT_EQ(answer->body, expected);
    // Checks the filled-in address on its own, since the comparison above would also pass if the
    // document had no placeholder at all.
    EXPECT_NE(answer->body.find(base() + "data/upload/icon.png"), std::string::npos);
}

TEST_F(ServerTest, RefusalsDoNotTellAWrongKeyFromAnUnknownId) {
    struct Case {
        const char* name;
        std::string url;
        long status;
    };
    const Case cases[] = {
        {"wrong key", configUrl("0123456789abcdef0123456789abcdee", kAppId), 403},
        {"key prefix", configUrl(kKey.substr(0, 31), kAppId), 403},
        {"key longer", configUrl(kKey + "0", kAppId), 403},
        {"empty key", configUrl("", kAppId), 403},
        {"unknown id", configUrl(kKey, "aaaaaaaaaaaa"), 404},
        {"id not hex", configUrl(kKey, "5a1f0c9e3b7z"), 404},
        {"id too long", configUrl(kKey, kAppId + "0"), 404},
        {"id climbing out", configUrl(kKey, "..%2Fsecret"), 404},
        {"with a query mark", base() + "getdata/?api_key=" + kKey + "&id=" + kAppId, 404},
        {"unknown address", base() + "apps/" + kAppId + ".json", 404},
        {"no site without --web", base() + "play/", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = fetch(c.url);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_FALSE(answer->succeeded);
        EXPECT_EQ(answer->body, "not found\n");
    }
}

// The icon holds a line break, control characters and a byte above 127 in its 308 bytes, so
// equality shows that binary data passes unchanged.
TEST_F(ServerTest, ServesPicturesOfTheUploadFolder) {
    auto icon = fetch(base() + "data/upload/icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->body, kIcon);
    auto nested = fetch(base() + "data/upload/sub/inter.png");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->body, "inter");
}

// The client tidies "../" out of addresses, so these go over raw sockets as a peer could send them.
TEST_F(ServerTest, HostileRequestsGetA4xxAndNothingFromOutside) {
    // Many of these lead to files that really exist, so a hole would show their content. From
    // upload/sub, three steps up reach the root, where outside.txt lies. The link has a
    // harmless-looking path and only its target is outside, so checking the address text alone
    // would not stop it.
    const char* targets[] = {
        "/data/upload/../secret.txt",
        "/data/upload/../../outside.txt",
        "/data/upload/%2e%2e/secret.txt",
        "/data/upload/..%2fsecret.txt",
        "/data/upload/sub/..%2F..%2F..%2Foutside.txt",
        "/data/upload/%2Fetc%2Fpasswd",
        "/data/upload//etc/passwd",
        "/data/upload/link.png",
        "/data/upload/icon.png%00.txt",
        "/data/upload/sub",
        "/data/upload/missing.png",
        "/data/upload/..\\secret.txt",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        std::string answer =
            rawExchange(port, std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: any 4xx status passes.
        EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 40);
        EXPECT_EQ(answer.find(kSecret), std::string::npos);
        // The password file normally has an entry starting with "root:", which would give away
        // that it was served.
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
}

TEST_F(ServerTest, MalformedRequestsGetA4xxAndTheServerKeepsServing) {
    // The last case passes its length explicitly to carry the NUL inside the path. The two long
    // ones exceed what the server accepts in a request line.
    const std::string cases[] = {
        "GARBAGE\r\n\r\n",
        "GET\r\n\r\n",
        "GET /data/upload/icon.png HTTP/1.1 extra words\r\n\r\n",
        "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /getdata/api_key=" + std::string(9000, 'k') + "&id=" + kAppId + " HTTP/1.1\r\n\r\n",
        std::string("GET /data/upload/icon.png\0 HTTP/1.1\r\n\r\n", 40),
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.substr(0, 30));
        std::string answer = rawExchange(port, request);
        EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 40);
    }
    // An ordinary request afterwards shows that none of the bad ones brought the process down.
    auto answer = fetch(base() + "data/upload/icon.png");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(ServerTest, ForeignHostHeaderIsNotEchoedIntoTheDocument) {
    std::string answer = rawExchange(port, "GET /getdata/api_key=" + kKey + "&id=" + kAppId +
                                               " HTTP/1.1\r\nHost: evil\"><script>\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(answer.find("<script>"), std::string::npos);
    // With an unusable Host the server falls back to its own address and port. A plain one, such
    // as "x" in the kept-alive test below, is used in the document.
    EXPECT_NE(answer.find("http://127.0.0.1:" + std::to_string(port) + "/data/upload/icon.png"), std::string::npos);
}

// A Range of many overlapping parts once made an answer thousands of times the file in memory.
TEST_F(ServerTest, AnswersAreWholeWhateverRangeIsAskedFor) {
    // Each "0-" asks for the whole file, so 1001 parts of 308 bytes would come to 308,308 bytes if
    // they were all honoured.
    std::string manyParts = "bytes=0-";
    for (int i = 0; i < 1000; ++i) manyParts += ",0-";
    for (const std::string& range : {std::string("bytes=0-3"), manyParts}) {
        SCOPED_TRACE(range.substr(0, 20));
        std::string answer = rawExchange(port, "GET /data/upload/icon.png HTTP/1.1\r\nHost: x\r\nRange: " +
                                                   range + "\r\nConnection: close\r\n\r\n");
        // The status is 200 and not 206: the range is ignored and the full file sent.
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 40);
        std::size_t bodyAt = answer.find("\r\n\r\n");
        ASSERT_NE(bodyAt, std::string::npos);
        // Compared inside EXPECT_TRUE so that a failure prints a size instead of binary data.
        EXPECT_TRUE(answer.substr(bodyAt + 4) == kIcon) << answer.size() << " bytes in all";
    }
}

// A client keeps its connection for as many requests as it likes (the old limit was five), may
// send several at once, and gets them answered in order.
TEST_F(ServerTest, AKeptAliveConnectionCarriesManyRequestsInOrder) {
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    const std::string icon = "GET /data/upload/icon.png HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < 50; ++i) {
        connection.send(icon);
        std::string answer = connection.nextAnswer();
        ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "request " << i << ": " << answer.substr(0, 40);
        ASSERT_NE(answer.find("Connection: keep-alive"), std::string::npos);
        ASSERT_EQ(answer.substr(answer.size() - kIcon.size()), kIcon);
    }
    // Four requests leave in one send. Their answers differ in kind, so a swapped order would fail
    // the checks below.
    connection.send("GET /getdata/api_key=" + kKey + "&id=" + kAppId + " HTTP/1.1\r\nHost: x\r\n\r\n" +
                    "HEAD /data/upload/icon.png HTTP/1.1\r\n\r\n" + "GET /data/upload/missing.png HTTP/1.1\r\n\r\n" +
                    "GET /data/upload/sub/inter.png HTTP/1.1\r\nConnection: close\r\n\r\n");
    std::string document = connection.nextAnswer();
    EXPECT_NE(document.find("\"moreicon\":\"http://x/data/upload/icon.png\""), std::string::npos) << document;
    // A HEAD answer announces 308 bytes that never follow. Without the flag the reader would count
    // the next answer's bytes as this one's body. Had the server sent a body after all, it would
    // stand in front of the 404 line checked next.
    std::string head = connection.nextAnswer(true);
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(head.find("Content-Length: " + std::to_string(kIcon.size()) + "\r\n"), std::string::npos) << head;
    std::string missing = connection.nextAnswer();
    EXPECT_EQ(missing.rfind("HTTP/1.1 404", 0), 0u) << missing.substr(0, 40) << " (a HEAD answer carried a body?)";
    std::string last = connection.nextAnswer();
    EXPECT_EQ(last.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(last.find("Connection: close"), std::string::npos);
    EXPECT_EQ(last.substr(last.size() - 5), "inter");
    // The last request asked for the close, so the server must end the connection itself.
    EXPECT_TRUE(connection.closedByServer());
}

// A file too large to keep in memory is sent from disk, whole; peers that ask for it and never
// read stall only themselves.
TEST_F(ServerTest, ALargeFileIsSentWholeAndPeersThatDoNotReadHoldUpNoOne) {
    std::string large(3 << 20, '\0');
    // The bytes vary with the position (0, 247, 238 and so on), so a lost, repeated or shifted
    // block would show in the comparison.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) >> 5);
    // Written while the server is already running, so it must find files added after its start.
    writeFile(fs::path(dir->path()) / "data" / "upload" / "large.bin", large);
    auto whole = fetch(base() + "data/upload/large.bin");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_TRUE(whole->body == large) << whole->body.size() << " bytes";

    // Held by pointer because a RawConnection can be neither copied nor moved. The vector lives to
    // the end of the test, which keeps all 64 sockets open and unread during the timed request.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 64; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(port));
        stalled.back()->send("GET /data/upload/large.bin HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    auto start = std::chrono::steady_clock::now();
    std::string answer = rawExchange(port, "GET /getdata/api_key=" + kKey + "&id=" + kAppId +
                                               " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    // If the unread transfers occupied the threads that answer requests, this small one would have
    // to wait for them and miss the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

// Stops the server and reads what it logged: keep it the last test of the suite.
TEST_F(ServerTest, LogsEachRequestWithoutTheKeyAndStopsCleanly) {
    // The answers are not looked at: these requests only put lines into the log.
    fetch(configUrl(kKey, kAppId));
    fetch(base() + "data/upload/icon.png");
    // Decoded, this path holds a line break, an escape sequence and the key a second time.
    rawExchange(port, "GET /getdata/api_key=x&api_key=" + kKey + "&id=%0aGET%20/forged%20200%201%1b[31m" +
                          " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Closing the client's kept-alive connections first lets the server stop at once.
    gx::HttpClient::getInstance().shutdown();
    auto start = std::chrono::steady_clock::now();
    // Waits for the process to end, so the log is complete when it is read below. A server that
    // had to be killed would show a signal in the status and fail the next check.
    int status = server->stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    std::string log = gxtest::readFile(server->logPath());
    EXPECT_EQ(log.find(kKey), std::string::npos);
    EXPECT_NE(log.find("GET /getdata/api_key=***&id=" + kAppId + " 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /data/upload/icon.png 200 " + std::to_string(kIcon.size())), std::string::npos);
    // The line break and escape character are logged as %0A and %1B, and both key values are
    // masked, the wrong one too. The final 10 is the size of "not found" with its line break. The
    // line breaks around the text make sure it fills exactly one log line.
    const std::string escaped =
        "\nGET /getdata/api_key=***&api_key=***&id=%0AGET%20/forged%20200%201%1B[31m 404 10\n";
    EXPECT_NE(log.find(escaped), std::string::npos) << log;
    // A decoded line break would have started a forged entry at the beginning of a line.
    EXPECT_EQ(log.find("\nGET /forged"), std::string::npos);
    // Marks the server as gone, so that SetUp fails for any test that would still run after this
    // one.
    port = 0;
}

// The browser build under /play/ from a site folder beside the data folder (a link in it leads to
// root/outside.txt): its types and cache headers, and the upload folder's checks on its names.
class ServerSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new gxtest::TempDir;
        fs::path root = dir->path();
        makeDataFolder(root);
        writeFile(root / "data" / "upload" / "badge.svg", kSvg);
        for (const char* name : {"index.html", "gyrolume.js", "app.3FA9C01B.js", "style.3fa9c01.css"})
            writeFile(root / "site" / name, name);
        writeFile(root / "site" / "gyrolume.3fa9c01b.wasm", kModule);
        writeFile(root / "site" / "data" / "resources.0123456789ab.data", "packed");
        fs::create_symlink(root / "outside.txt", root / "site" / "link.js");
        server = new ServerProcess(root, {}, {"--web", (root / "site").string()});
    }

    static void TearDownTestSuite() {
        delete server;
        delete dir;
    }

    void SetUp() override { ASSERT_GT(server->port(), 0) << "the server did not start"; }

    static inline const std::string kModule = std::string("\0asm\1\0\0\0", 8);
    static inline const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    static inline gxtest::TempDir* dir = nullptr;
    static inline ServerProcess* server = nullptr;
};

TEST_F(ServerSiteTest, RoutesServeTheBuildWithItsTypesAndCacheHeaders) {
    const std::string page = "text/html; charset=utf-8", revalidate = "Cache-Control: no-cache\r\n",
                      forever = "Cache-Control: public, max-age=31536000, immutable\r\n";
    const std::string ok = "200 OK", moved = "301 Moved Permanently", missing = "404 Not Found";
    const std::string notFound = "not found\n";
    struct Case {
        std::string requestLine;
        std::string status;
        std::string contentType;
        std::string headers;  // the lines between Content-Length and Connection
        std::string body;     // for a HEAD, the body a GET carries
    };
    const Case cases[] = {
        {"GET /play/", ok, page, revalidate, "index.html"},
        {"GET /play/?seed=7&scene=menu", ok, page, revalidate, "index.html"},
        {"GET /play", moved, "text/plain", "Location: /play/\r\n", ""},
        {"GET /play?seed=7&frame=720x960", moved, "text/plain", "Location: /play/?seed=7&frame=720x960\r\n", ""},
        {"GET /play/gyrolume.3fa9c01b.wasm", ok, "application/wasm", forever, kModule},
        {"HEAD /play/gyrolume.3fa9c01b.wasm", ok, "application/wasm", forever, kModule},
        {"GET /play/data/resources.0123456789ab.data", ok, "application/octet-stream", forever, "packed"},
        {"GET /play/gyrolume.js", ok, "text/javascript", revalidate, "gyrolume.js"},
        {"GET /play/app.3FA9C01B.js", ok, "text/javascript", revalidate, "app.3FA9C01B.js"},
        {"GET /play/style.3fa9c01.css", ok, "text/css", revalidate, "style.3fa9c01.css"},
        // The upload folder is as it was: no cache header, and no type that would run on this origin.
        {"GET /data/upload/badge.svg", ok, "application/octet-stream", "", kSvg},
        {"GET /play/../outside.txt", missing, "text/plain", "", notFound},
        {"GET /play/%2e%2e/outside.txt", missing, "text/plain", "", notFound},
        {"GET /play/..%2f..%2fdata%2fsecret.txt", missing, "text/plain", "", notFound},
        {"GET /play/..\\outside.txt", missing, "text/plain", "", notFound},
        {"GET /play/%2Fetc%2Fpasswd", missing, "text/plain", "", notFound},
        {"GET /play/index.html%00.js", missing, "text/plain", "", notFound},
        {"GET /play/link.js", missing, "text/plain", "", notFound},
        {"GET /play/data/", missing, "text/plain", "", notFound},
        {"GET /play/missing.js", missing, "text/plain", "", notFound},
        {"GET /playground", missing, "text/plain", "", notFound},
        {"DELETE /play/", missing, "text/plain", "", notFound},
        {"POST /play/index.html", missing, "text/plain", "", notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestLine);
        std::string answer =
            rawExchange(server->port(), c.requestLine + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        std::size_t bodyAt = answer.find("\r\n\r\n") + 4;
        ASSERT_NE(bodyAt, std::string::npos + 4) << answer;
        EXPECT_EQ(answer.substr(0, bodyAt), "HTTP/1.1 " + c.status + "\r\nContent-Type: " + c.contentType +
                                                "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n" +
                                                c.headers + "Connection: close\r\n\r\n");
        EXPECT_TRUE(answer.substr(bodyAt) == (c.requestLine.rfind("HEAD", 0) == 0 ? "" : c.body)) << answer;
        EXPECT_EQ(answer.find(kSecret), std::string::npos);
    }
}

// A folder that cannot serve the page stops the server before it listens: status 2, one line.
TEST(ServerSiteOption, AFolderWithoutAPageIsRefused) {
    gxtest::TempDir dir;
    fs::path root = dir.path();
    makeDataFolder(root);
    fs::create_directories(root / "empty");
    fs::create_directories(root / "linked");
    fs::create_symlink(root / "outside.txt", root / "linked" / "index.html");
    for (const fs::path& folder : {root / "missing", root / "key", root / "empty", root / "linked"}) {
        SCOPED_TRACE(folder);
        ServerProcess server(root, {}, {"--web", folder.string()});
        EXPECT_EQ(server.port(), 0);
        int status = server.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << server.howItEnded();
        std::string log = gxtest::readFile(server.logPath());
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.rfind("server: --web " + folder.string() + ": ", 0), 0u) << log;
    }
}

// A bad command line stops the server before it listens: status 2 and one line naming the cause.
// The options follow those that ServerProcess gives, which they replace.
TEST(ServerCommandLine, ABadLineExitsWith2AndOneLineNamingTheCause) {
    gxtest::TempDir dir;
    fs::path root = dir.path();
    makeDataFolder(root);
    writeFile(root / "blank-key", " \n");
    struct Case {
        std::vector<std::string> options;
        std::string line;
    };
    const Case cases[] = {
        {{"--listen"}, "server: unknown or incomplete option: --listen"},
        {{"--web"}, "server: unknown or incomplete option: --web"},
        {{"--bogus"}, "server: unknown or incomplete option: --bogus"},
        {{"stray"}, "server: unknown or incomplete option: stray"},
        {{"--listen", "127.0.0.1"}, "server: bad --listen value: 127.0.0.1"},
        {{"--listen", ":8642"}, "server: bad --listen value: :8642"},
        {{"--listen=127.0.0.1:65536"}, "server: bad --listen value: 127.0.0.1:65536"},
        {{"--listen", "127.0.0.1:-1"}, "server: bad --listen value: 127.0.0.1:-1"},
        {{"--api-key-file", (root / "missing").string()},
         "server: cannot read an API key from " + (root / "missing").string()},
        {{"--api-key-file", (root / "blank-key").string()},
         "server: cannot read an API key from " + (root / "blank-key").string()},
        {{"--web", (root / "key").string()}, "server: --web " + (root / "key").string() + ": not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ServerProcess server(root, {}, c.options);
        EXPECT_EQ(server.port(), 0);
        int status = server.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << server.howItEnded();
        EXPECT_EQ(gxtest::readFile(server.logPath()), c.line + "\n");
    }
}

// --help wins over the rest of the line and names every option.
TEST(ServerCommandLine, HelpNamesEveryOption) {
    std::string text;
    FILE* help = popen(GYROLUME_SERVER_BINARY " --listen nonsense --help", "r");
    ASSERT_NE(help, nullptr);
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, help)) > 0;) text.append(chunk, n);
    int status = pclose(help);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text.rfind("usage: gyrolume-server", 0), 0u) << text;
    for (const char* option : {"--listen HOST:PORT", "--data DIR", "--api-key-file FILE", "--web DIR", "--help"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

// No address takes a body: one sent anyway is refused without being held in memory.
TEST(ServerBody, ARequestBodyIsRefusedWithoutBeingKept) {
    // Uses a server of its own, because VmHWM is a peak that never falls and earlier requests of a
    // shared server would hide the growth.
    gxtest::TempDir dir;
    makeDataFolder(dir.path());
    ServerProcess server(dir.path());
    ASSERT_GT(server.port(), 0);
    long peakBefore = server.memoryKb("VmHWM");
    const std::size_t bodySize = 64u << 20;
    std::string request = "POST /getdata/api_key=" + kKey + "&id=" + kAppId +
                          " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                          std::to_string(bodySize) + "\r\n\r\n" + std::string(bodySize, 'b');
    std::string answer = rawExchange(server.port(), request, 10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 40);
    // The body is 64 MiB and the allowed growth 16 MiB, so a server that collected the body before
    // refusing it would fail.
    EXPECT_LT(server.memoryKb("VmHWM") - peakBefore, 16 * 1024);
}

// Connections that sent nothing, or a head that never ends, once held the server's every file
// descriptor: it stopped accepting, and a new client waited in the queue. Now the server takes
// connections up to a cap below its file limit, and past it drops the one that progressed longest
// ago (an idle one, or a slow one), so that the new client is answered.
TEST(ServerConnectionCap, ANewClientIsAnsweredAndTheOldestIdleConnectionIsDropped) {
    constexpr rlim_t kFileLimit = 128;
    // One serving thread, so that "oldest" is the order the connections below made.
    const int cap = gyrolume_server::connectionCap(kFileLimit, 1);
    ASSERT_GT(cap, 8);
    gxtest::TempDir dir;
    makeDataFolder(dir.path());
    ServerProcess server(dir.path(), {}, {}, {kFileLimit, true});
    ASSERT_GT(server.port(), 0);

    const std::string head = "HEAD /data/upload/icon.png HTTP/1.1\r\nHost: x\r\n\r\n";
    auto askOn = [&](RawConnection& connection) {
        connection.send(head);
        return connection.nextAnswer(true).rfind("HTTP/1.1 200", 0) == 0;
    };
    auto newClient = [&] {
        return rawExchange(server.port(), "GET /getdata/api_key=" + kKey + "&id=" + kAppId +
                                              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    };
    // The cap filled with idle connections, each answered once, the first one the oldest.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < cap; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(askOn(*held.back())) << "connection " << i;
    }
    // The first asks again: now the second is the one idle the longest, then the third, which
    // has begun a head that it never ends.
    ASSERT_TRUE(askOn(*held[0]));
    held[2]->send("GET /data/upload/icon.png HTTP/1.1\r\nHost:");
    EXPECT_LT(server.openDescriptors(), static_cast<long>(kFileLimit));

    std::string answer = newClient();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 40);
    EXPECT_TRUE(held[1]->closedByServer(1s)) << "the connection idle the longest is still open";
    // The cap filled again, the newest connection idle.
    held.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(askOn(*held.back()));
    answer = newClient();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 40);
    EXPECT_TRUE(held[2]->closedByServer(1s)) << "the slow head is still open";
    // The others are served as before.
    for (int i : {0, 3, cap}) EXPECT_TRUE(askOn(*held[static_cast<std::size_t>(i)])) << "connection " << i;
}

// A stop that comes before the serving loop has begun must still end it.
class ConfigServerStop : public ::testing::Test {
protected:
    // The folder is a plain member, so each test here gets a new one, unlike in ServerTest.
    void SetUp() override { makeDataFolder(dir.path()); }

    // Port 0 lets the system choose a free port, which port() then reports. The server is shared
    // because the listening thread keeps it alive too.
    std::shared_ptr<gyrolume_server::ConfigServer> boundServer() {
        auto server = std::make_shared<gyrolume_server::ConfigServer>(
            gyrolume_server::Options{"127.0.0.1", 0, fs::path(dir.path()) / "data", kKey});
        EXPECT_TRUE(server->bind());
        return server;
    }

    // Runs listen() on a thread of its own. A listen() that does not return within the time is
    // left running (the thread keeps the server) so that the test fails instead of hanging.
    static std::future<void> listenOnAThread(const std::shared_ptr<gyrolume_server::ConfigServer>& server) {
        std::promise<void> returned;
        std::future<void> result = returned.get_future();
        std::thread([server, returned = std::move(returned)]() mutable {
            server->listen();
            returned.set_value();
        }).detach();
        return result;
    }

    gxtest::TempDir dir;
};

TEST_F(ConfigServerStop, StopBeforeListenClosesThePortAndMakesListenReturn) {
    auto server = boundServer();
    server->stop();
    // The port was bound before the stop, so a refused connection shows that stop() itself closed
    // it.
    EXPECT_EQ(rawExchange(server->port(), "GET / HTTP/1.1\r\n\r\n"), "<connect failed>");
    EXPECT_EQ(listenOnAThread(server).wait_for(2s), std::future_status::ready);
}

// The thread may reach listen() before, during or after the stop, depending on scheduling, so 50
// rounds are run to hit different orders. Each needs a new server, as a stopped one would not test
// the race.
TEST_F(ConfigServerStop, StopRacingTheStartOfListenEndsIt) {
    for (int i = 0; i < 50; ++i) {
        auto server = boundServer();
        auto listening = listenOnAThread(server);
        server->stop();
        ASSERT_EQ(listening.wait_for(2s), std::future_status::ready) << "round " << i;
    }
}

TEST_F(ConfigServerStop, StopAfterServingClosesThePortAndMayBeRepeated) {
    auto server = boundServer();
    auto listening = listenOnAThread(server);
    // A full answer proves that the loop is serving before the stop, which the two tests above
    // leave open.
    std::string answer = rawExchange(server->port(), "GET /data/upload/icon.png HTTP/1.1\r\nHost: x\r\n"
                                                     "Connection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    server->stop();
    server->stop();
    ASSERT_EQ(listening.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(rawExchange(server->port(), "GET / HTTP/1.1\r\n\r\n"), "<connect failed>");
}

TEST(ServerKeyCompare, EqualOnlyForTheSameText) {
    struct Case {
        std::string a, b;
        bool same;
    };
    // The last row has a NUL inside: a comparison that ended there, as strcmp does, would take it
    // for "a". It also covers empty text against empty and non-empty text.
    const Case cases[] = {
        {"abc", "abc", true}, {"", "", true},     {"abc", "abd", false},
        {"abc", "ab", false}, {"", "a", false},   {std::string("a\0b", 3), "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gyrolume_server::sameKey(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Compared the other way round as well, so that a shorter text is tried on both sides.
        EXPECT_EQ(gyrolume_server::sameKey(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
