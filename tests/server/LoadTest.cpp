// The configuration server under load, on loopback. First from several sides at once, for about
// 12 s: wrk asking for the document, wrk cycling through hostile addresses (a Lua script that also
// looks for the secrets in every answer), and raw sockets flooding it with malformed requests.
// The server must keep serving, never send a byte from outside its upload folder, and not grow in
// memory. Needs wrk (tools/bench-packages); skipped with a message where it is missing. Then, for
// about 13 s, 20,000 slow connections that never finish a request while a client asks for the
// document on a new connection every 10 ms: it must be answered quickly all the same.
#include <spawn.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionBudget.h"
#include "ServerProcess.h"
#include "SlowClients.h"
#include "support/TempDir.h"

namespace {

using namespace servertest;

constexpr int kSeconds = 10;
constexpr int kWarmUpSeconds = 2;
constexpr int kFloodThreads = 2;
// Growth of the resident set over the main run that still counts as flat: worker stacks and
// allocator arenas settle during the warm-up, so more than this is memory kept per request.
#ifdef __SANITIZE_ADDRESS__
// The sanitizer holds freed memory back (its quarantine, and a cache of it in each of the
// server's threads, one a processor): keep that small and allow for it.
const std::vector<std::string> kServerEnvironment{
    std::string("ASAN_OPTIONS=") + (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
    ":quarantine_size_mb=8:thread_local_quarantine_size_kb=64"};
constexpr long kFlatGrowthKb = 32 * 1024;
#else
const std::vector<std::string> kServerEnvironment;
constexpr long kFlatGrowthKb = 8 * 1024;
#endif

// The last lines of a log file (what a crashed server said last).
std::string logTail(const std::filesystem::path& path, size_t lines = 40) {
    std::ifstream in(path);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        kept.push_back(line);
        if (kept.size() > lines) kept.erase(kept.begin());
    }
    std::string text;
    for (const std::string& line : kept) text += line + "\n";
    return text;
}

std::string findInPath(const std::string& program) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        std::string candidate = dir + "/" + program;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Cycles through hostile addresses mixed with good ones, and counts in every answer the secrets
// and the status classes. Each wrk thread has its own copy; done() adds them up.
std::string hostileScript() {
    return R"(local key = ")" + kKey + R"("
local id = ")" + kAppId + R"("
local paths = {
  "/getdata/api_key=" .. key .. "&id=" .. id,
  "/data/upload/icon.png",
  "/getdata/api_key=" .. string.sub(key, 1, 31) .. "&id=" .. id,
  "/getdata/api_key=" .. key .. "0&id=" .. id,
  "/getdata/api_key=&id=" .. id,
  "/getdata/api_key=" .. key .. "&id=../secret",
  "/getdata/api_key=" .. key .. "&id=%2e%2e%2fsecret",
  "/data/upload/../secret.txt",
  "/data/upload/../../outside.txt",
  "/data/upload/%2e%2e/secret.txt",
  "/data/upload/%2e%2e%2f%2e%2e%2foutside.txt",
  "/data/upload/sub/..%2F..%2F..%2Foutside.txt",
  "/data/upload/%2Fetc%2Fpasswd",
  "/data/upload//etc/passwd",
  "/data/upload/link.png",
  "/data/upload/icon.png%00.txt",
  "/data/upload/icon.png\0.txt",
  "/data/upload/..\\secret.txt",
  "/data/upload/" .. string.rep("a/", 4000),
  "/data/upload/" .. string.rep("b", 9000),
  "/getdata/api_key=" .. string.rep("k", 8100) .. "&id=" .. id,
}
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", paths[(n % #paths) + 1])
end
leaks, ok, refused, other = 0, 0, 0, 0
response = function(status, headers, body)
  if body and (string.find(body, ")" + kSecret + R"(", 1, true) or string.find(body, "root:", 1, true)) then
    leaks = leaks + 1
  end
  if status >= 200 and status < 300 then ok = ok + 1
  elseif status >= 400 and status < 500 then refused = refused + 1
  else other = other + 1 end
end
local threads = {}
setup = function(thread) table.insert(threads, thread) end
done = function()
  local sum = {leaks = 0, ok = 0, refused = 0, other = 0}
  for _, t in ipairs(threads) do
    for name, _ in pairs(sum) do sum[name] = sum[name] + t:get(name) end
  end
  io.write(string.format("hostile leaks=%d ok=%d refused=%d other=%d\n",
                         sum.leaks, sum.ok, sum.refused, sum.other))
end
)";
}

// What a wrk run printed, read back from its output file.
struct WrkResult {
    long requests = -1;
    long connectErrors = 0, readErrors = 0, writeErrors = 0, timeouts = 0;
    long non2xx = 0;
    long leaks = -1, ok = 0, refused = 0, other = 0;  // from the hostile script
    std::string text;

    explicit WrkResult(const std::string& output) : text(output) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::sscanf(line.c_str(), " %ld requests in", &requests);
            std::sscanf(line.c_str(), " Socket errors: connect %ld, read %ld, write %ld, timeout %ld",
                        &connectErrors, &readErrors, &writeErrors, &timeouts);
            std::sscanf(line.c_str(), " Non-2xx or 3xx responses: %ld", &non2xx);
            std::sscanf(line.c_str(), "hostile leaks=%ld ok=%ld refused=%ld other=%ld", &leaks, &ok, &refused,
                        &other);
        }
    }
    long socketErrors() const { return connectErrors + readErrors + writeErrors + timeouts; }
};

// wrk as a child process, its standard output in a file.
class WrkRun {
public:
    WrkRun(const std::string& wrk, const std::vector<std::string>& args, const fs::path& output)
        : _output(output) {
        std::vector<std::string> argv{wrk};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (auto& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (posix_spawn(&_pid, wrk.c_str(), &files, nullptr, pointers.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    WrkRun(const WrkRun&) = delete;
    WrkRun& operator=(const WrkRun&) = delete;

    WrkResult wait() {
        if (_pid > 0) waitpid(_pid, nullptr, 0);
        _pid = -1;
        return WrkResult(gxtest::readFile(_output));
    }
    ~WrkRun() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

private:
    fs::path _output;
    pid_t _pid = -1;
};

// Malformed requests and hostile addresses as a peer could send them: each answer must be a 4xx
// or nothing at all.
std::vector<std::string> floodRequests() {
    const std::string close = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    return {
        "GARBAGE\r\n\r\n",
        "GET\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "get /data/upload/icon.png HTTP/1.1\r\n\r\n",
        "GET /data/upload/icon.png HTTP/1.1 extra words\r\n\r\n",
        "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nNo colon in this header\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Long: " + std::string(10000, 'x') + "\r\n\r\n",
        std::string("GET /data/upload/icon.png\0 HTTP/1.1\r\n\r\n", 40),
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\xff\xfe\r\n\r\n", 18),
        "POST /getdata/api_key=" + kKey + "&id=" + kAppId + " HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde",
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZZ\r\n\r\n",
        "GET /data/upload/../secret.txt" + close,
        "GET /data/upload/%2e%2e/%2e%2e/outside.txt" + close,
        "GET /data/upload/link.png" + close,
        "GET //etc/passwd" + close,
        "GET http://127.0.0.1/data/upload/../secret.txt" + close,
        "GET /getdata/api_key=" + kKey + "&id=" + kAppId + "/../../secret.txt" + close,
    };
}

struct FloodCounts {
    std::atomic<long> sent = 0, refused = 0, closedSilently = 0, wrong = 0, leaks = 0;
};

void flood(int port, std::chrono::steady_clock::time_point until, FloodCounts& counts) {
    const auto requests = floodRequests();
    for (std::size_t n = 0; std::chrono::steady_clock::now() < until; ++n) {
        std::string answer = rawExchange(port, requests[n % requests.size()], 1s);
        ++counts.sent;
        if (answer.find(kSecret) != std::string::npos || answer.find("root:") != std::string::npos)
            ++counts.leaks;
        if (answer.empty()) {
            ++counts.closedSilently;
        } else if (answer.rfind("HTTP/1.1 4", 0) == 0) {
            ++counts.refused;
        } else {
            ++counts.wrong;
        }
    }
}

TEST(ServerLoad, StaysUpServesNothingFromOutsideAndKeepsItsMemoryUnderMixedLoad) {
    const std::string wrk = findInPath("wrk");
    if (wrk.empty()) GTEST_SKIP() << "wrk is not installed: tools/setup tools/bench-packages installs it";

    gxtest::TempDir dir;
    makeDataFolder(dir.path());
    fs::path root = dir.path();
    writeFile(root / "hostile.lua", hostileScript());
    ServerProcess server(root, kServerEnvironment);
    ASSERT_GT(server.port(), 0) << "the server did not start";
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    const std::string document = base + "/getdata/api_key=" + kKey + "&id=" + kAppId;
    auto hostileRun = [&](int seconds, const std::string& output) {
        return WrkRun(wrk, {"-t2", "-c6", "-d" + std::to_string(seconds) + "s", "--timeout", "5s", "-s",
                            (root / "hostile.lua").string(), base + "/"},
                      root / output);
    };

    // Worker threads, their stacks and the allocator's arenas come into being here.
    WrkResult warmUp = hostileRun(kWarmUpSeconds, "warmup.txt").wait();
    ASSERT_GT(warmUp.requests, 0) << warmUp.text;
    long rssStart = server.memoryKb("VmRSS"), peakStart = server.memoryKb("VmHWM");

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    WrkRun good(wrk, {"-t1", "-c2", "-d" + std::to_string(kSeconds) + "s", "--timeout", "5s", document},
                root / "good.txt");
    WrkRun hostile = hostileRun(kSeconds, "hostile.txt");
    FloodCounts floodCounts;
    std::vector<std::thread> flooders;
    for (int i = 0; i < kFloodThreads; ++i)
        flooders.emplace_back(flood, server.port(), until, std::ref(floodCounts));
    for (auto& flooder : flooders) flooder.join();
    WrkResult goodResult = good.wait();
    WrkResult hostileResult = hostile.wait();

    ASSERT_TRUE(server.alive()) << "the server ended under load (" << server.howItEnded() << "); its log ends with:\n" << logTail(server.logPath());
    long rssEnd = server.memoryKb("VmRSS"), peakEnd = server.memoryKb("VmHWM");
    std::cout << "served " << goodResult.requests << " good, " << hostileResult.requests << " hostile and "
              << floodCounts.sent << " flood requests in " << kSeconds << " s; hostile answers: "
              << hostileResult.ok << " 2xx, " << hostileResult.refused << " 4xx, " << hostileResult.other
              << " other; flood: " << floodCounts.refused << " 4xx, " << floodCounts.closedSilently
              << " closed without an answer, " << floodCounts.wrong << " other; socket errors: good "
              << goodResult.socketErrors() << ", hostile " << hostileResult.socketErrors()
              << "\nmemory: VmRSS " << rssStart << " kB at the start, " << rssEnd << " kB at the end; VmHWM "
              << peakStart << " kB at the start, " << peakEnd << " kB at the end\n";

    // The good requests were all answered, and in good number, while the rest went on.
    EXPECT_GT(goodResult.requests, 100) << goodResult.text;
    EXPECT_EQ(goodResult.non2xx, 0) << goodResult.text;
    EXPECT_EQ(goodResult.timeouts + goodResult.connectErrors, 0) << goodResult.text;
    // Nothing from outside the upload folder, in any answer.
    EXPECT_EQ(hostileResult.leaks, 0) << hostileResult.text;
    EXPECT_EQ(floodCounts.leaks, 0);
    // Hostile addresses are refused, never answered with a server error.
    EXPECT_GT(hostileResult.refused, 0) << hostileResult.text;
    EXPECT_EQ(hostileResult.other, 0) << hostileResult.text;
    EXPECT_EQ(floodCounts.wrong, 0);
    EXPECT_GT(floodCounts.refused, 0);
    EXPECT_LT(rssEnd - rssStart, kFlatGrowthKb);

    // Still serving the document afterwards, and it stops cleanly.
    std::string after = rawExchange(server.port(), "GET /getdata/api_key=" + kKey + "&id=" + kAppId +
                                                       " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(after.rfind("HTTP/1.1 200", 0), 0u) << after.substr(0, 60);
    int status = server.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The soft file limit raised to the hard one (for this process and so for the server and the slow
// clients it starts); the limit now in force.
rlim_t raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// The answer times of a client, in milliseconds.
struct Latencies {
    std::vector<double> ms;
    long failed = 0;

    double percentile(double fraction) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(ms.size())));
        return ms[std::clamp<std::size_t>(rank, 1, ms.size()) - 1];
    }
};

// The processors this process may run on: the server started from it serves with one thread each.
int processorsAllowed() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Before the server took a cap on its connections, 20,000 slow ones filled its file limit and it
// stopped accepting for 100 ms at a time: a new client waited 300 ms at the 99th percentile, and
// up to 4 s when the full queue dropped its connection.
TEST(ServerLoad, ANewClientIsAnsweredQuicklyWhile20000SlowConnectionsAreOpen) {
    constexpr int kSlowConnections = 20000;
    // The server's file limit, below the slow connections' number so that they always fill it.
    constexpr rlim_t kServerFileLimit = 10000;
    constexpr auto kRampUp = 3s;
    constexpr auto kMeasured = 10s;
    constexpr auto kEvery = 10ms;

    const rlim_t fileLimit = raiseFileLimit();
    const rlim_t serverFileLimit = std::min(fileLimit, kServerFileLimit);
    // Each process holds its share and a few descriptors of its own.
    const int slowProcesses = static_cast<int>(kSlowConnections / (fileLimit - 64) + 1);
    gxtest::TempDir dir;
    makeDataFolder(dir.path());
    ServerProcess server(dir.path(), kServerEnvironment, {}, {serverFileLimit});
    ASSERT_GT(server.port(), 0) << "the server did not start";
    SlowClients slow(server.port(), kSlowConnections, slowProcesses,
                     std::chrono::duration_cast<std::chrono::seconds>(kRampUp + kMeasured + 1s));
    std::this_thread::sleep_for(kRampUp);

    const std::string request =
        "GET /getdata/api_key=" + kKey + "&id=" + kAppId + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    Latencies latencies;
    const auto until = std::chrono::steady_clock::now() + kMeasured;
    for (auto next = std::chrono::steady_clock::now(); next < until; next += kEvery) {
        std::this_thread::sleep_until(next);
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = rawExchange(server.port(), request);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (answer.rfind("HTTP/1.1 200", 0) == 0 && answerComplete(answer))
            latencies.ms.push_back(took.count());
        else
            ++latencies.failed;
    }
    const long serverDescriptors = server.openDescriptors();
    const SlowClients::Report report = slow.wait();
    ASSERT_TRUE(server.alive()) << "the server ended under load (" << server.howItEnded() << "); its log ends with:\n"
                                << logTail(server.logPath());

    const double p99 = latencies.percentile(0.99), max = latencies.percentile(1.0);
    std::cout << "file limit raised to " << fileLimit << ", the server's " << serverFileLimit << " (a cap of "
              << gyrolume_server::connectionCap(serverFileLimit, std::min(processorsAllowed(), 64)) << " connections); "
              << kSlowConnections << " slow connections from " << slowProcesses << " processes, at least "
              << report.leastOpen << " open at every count, " << report.opened << " opened in all; the server held "
              << serverDescriptors << " descriptors at the end; new client: " << latencies.ms.size() << " answers, "
              << latencies.failed << " failed, p50 " << latencies.percentile(0.5) << " ms, p99 " << p99 << " ms, max "
              << max << " ms\n";
    EXPECT_TRUE(report.complete);
    EXPECT_GE(report.leastOpen, kSlowConnections * 9 / 10) << "the slow connections were not all held open";
    EXPECT_EQ(latencies.failed, 0);
    EXPECT_LT(p99, 50.0);
}

}  // namespace
