// The configuration server as a program: each test suite starts build/gyrolume-server on a free
// loopback port with a small data folder made here, and talks to it with the engine's HTTP
// client (what the game does) and with raw sockets (what a hostile peer does).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ConfigServer.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kAppId = "5a1f0c9e3b7d";
const std::string kDocument =
    R"({"customjson":{"numberShowInters":3},"otherapp":[{"moreicon":"{{base}}data/upload/icon.png",)"
    R"("interstitial":"{{base}}data/upload/sub/inter.png"}]})";
const std::string kIcon = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x07');
const std::string kSecret = "top secret";

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sends raw bytes on a new connection and returns what comes back: until the server closes, or
// 100 ms of silence after an answer began, or 2 s in all. (No half-close: the server would take
// it for a peer gone and not answer.)
std::string rawExchange(int port, const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "<connect failed>";
    }
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            if (!answer.empty()) break;
            continue;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new gxtest::TempDir;
        fs::path root = dir->path();
        fs::path data = root / "data";
        writeFile(data / "apps" / (kAppId + ".json"), kDocument);
        writeFile(data / "upload" / "icon.png", kIcon);
        writeFile(data / "upload" / "sub" / "inter.png", "inter");
        writeFile(data / "secret.txt", kSecret);
        writeFile(root / "outside.txt", kSecret);
        fs::create_symlink(root / "outside.txt", data / "upload" / "link.png");
        writeFile(root / "key", kKey + "\n");
        logPath = new std::string((root / "server.log").string());

        int out[2];
        if (pipe(out) != 0) std::abort();
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int log = open(logPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, STDERR_FILENO);
            std::string dataArg = data.string(), keyArg = (root / "key").string();
            execl(GYROLUME_SERVER_BINARY, GYROLUME_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data",
                  dataArg.c_str(), "--api-key-file", keyArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // First line: "listening on http://127.0.0.1:PORT/".
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        std::size_t colon = line.rfind(':');
        port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    static void TearDownTestSuite() {
        gx::HttpClient::getInstance().shutdown();
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &exitStatus, 0);
        }
        delete dir;
        delete logPath;
    }

    void SetUp() override { ASSERT_GT(port, 0) << "the server did not start"; }

    static std::string base() { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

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
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            gxtest::runFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        return answer;
    }

    static std::string configUrl(const std::string& key, const std::string& id) {
        return base() + "getdata/api_key=" + key + "&id=" + id;
    }

    static inline gxtest::TempDir* dir = nullptr;
    static inline std::string* logPath = nullptr;
    static inline pid_t pid = -1;
    static inline int port = 0;
    static inline int exitStatus = -1;
};

TEST_F(ServerTest, AnswersTheConfigurationRequestWithTheBaseAddressFilledIn) {
    auto answer = fetch(configUrl(kKey, kAppId));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->succeeded);
    std::string expected = kDocument;
    for (std::size_t at; (at = expected.find("{{base}}")) != std::string::npos;) expected.replace(at, 8, base());
    EXPECT_EQ(answer->body, expected);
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
        EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 40);
        EXPECT_EQ(answer.find(kSecret), std::string::npos);
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
}

TEST_F(ServerTest, MalformedRequestsGetA4xxAndTheServerKeepsServing) {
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
    auto answer = fetch(base() + "data/upload/icon.png");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(ServerTest, ForeignHostHeaderIsNotEchoedIntoTheDocument) {
    std::string answer = rawExchange(port, "GET /getdata/api_key=" + kKey + "&id=" + kAppId +
                                               " HTTP/1.1\r\nHost: evil\"><script>\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(answer.find("<script>"), std::string::npos);
    EXPECT_NE(answer.find("http://127.0.0.1:" + std::to_string(port) + "/data/upload/icon.png"), std::string::npos);
}

// Stops the server and reads what it logged: keep it the last test of the suite.
TEST_F(ServerTest, LogsEachRequestWithoutTheKeyAndStopsCleanly) {
    fetch(configUrl(kKey, kAppId));
    fetch(base() + "data/upload/icon.png");
    // Closing the client's kept-alive connections first lets the server stop at once.
    gx::HttpClient::getInstance().shutdown();
    auto start = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    waitpid(pid, &exitStatus, 0);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    std::ifstream in(*logPath);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str().find(kKey), std::string::npos);
    EXPECT_NE(log.str().find("GET /getdata/api_key=***&id=" + kAppId + " 200 "), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("GET /data/upload/icon.png 200 " + std::to_string(kIcon.size())), std::string::npos);
    port = 0;
}

TEST(ServerKeyCompare, EqualOnlyForTheSameText) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"abc", "abc", true}, {"", "", true},     {"abc", "abd", false},
        {"abc", "ab", false}, {"", "a", false},   {std::string("a\0b", 3), "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gyrolume_server::sameKey(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(gyrolume_server::sameKey(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
