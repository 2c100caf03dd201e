// The HTTP client against small loopback servers written here: each answers every connection
// with one canned reply (or never answers), so the client's handling of statuses, body caps,
// time-outs, refusals and shutdown is seen over real sockets.
#include "engine/platform/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

// Listens on a free loopback port; replies to each request with `reply`, or holds the
// connection open without a byte when `reply` is empty.
class CannedServer {
public:
    // The address leaves the port at 0, so the kernel picks a free one and getsockname reads it
    // back for url(). Listening starts before the thread does, so a client may connect as soon as
    // the constructor returns: the connection waits in the queue until serve() accepts it.
    explicit CannedServer(std::string reply) : _reply(std::move(reply)) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(_listener, 8) != 0)
            std::abort();
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    // The listener is closed only after the join, so that serve() never polls a closed descriptor
    // or one already reused for something else.
    ~CannedServer() {
        _stop = true;
        _thread.join();
        close(_listener);
    }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    void serve() {
        // Connections that get no answer are kept here, still open. Closing one early would show
        // the client an end of stream, which is a different failure from silence.
        std::vector<int> held;
        while (!_stop) {
            pollfd ready{_listener, POLLIN, 0};
            // The 20 ms limit lets an idle server come round to look at _stop; a plain blocking
            // accept could keep the destructor waiting in its join.
            if (poll(&ready, 1, 20) <= 0) continue;
            int connection = accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            if (_reply.empty()) {
                held.push_back(connection);
                continue;
            }
            std::string request;
            char buffer[4096];
            // A GET has no body, so the blank line ends the request. The search covers all the
            // text gathered so far, because the four bytes may be split between two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // The client may already have hung up, for example at a body over its cap.
            // MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that would end the
            // test program.
            send(connection, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            // For a reply without Content-Length, this close is what tells the client that the
            // body is complete.
            close(connection);
        }
        for (int connection : held) close(connection);
    }

    std::string _reply;
    int _listener = -1;
    int _port = 0;
    // Written by the destructor's thread and read by the serving thread, hence atomic.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A port with nothing listening on it (bound then closed).
int closedPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// Holds copies taken inside the callback, so that a test can check them later without touching the
// response object again. The thread id records where the callback ran.
struct Outcome {
    long status = 0;
    bool succeeded = false;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The client is one shared instance, so a body cap or time-out set by one test would otherwise
    // carry over to the next. Shutting down first also ends transfers a test left under way.
    void TearDown() override {
        gx::HttpClient::getInstance().shutdown();
        gx::HttpClient::getInstance().resetSettings();
    }

    // Sends a GET and runs frames until its callback ran (nullopt after 5 s).
    std::optional<Outcome> fetch(const std::string& url, const std::string& tag = "test") {
        std::optional<Outcome> outcome;
        // Sending does not wait for the answer. The callback fills outcome during one of the
        // frames run below, so the loop has to keep running frames; the short sleep between them
        // leaves time for the transfer.
        gx::HttpClient::getInstance().send(gx::HttpRequest(url, tag, [&](gx::HttpClient*, gx::HttpResponse* r) {
            outcome = Outcome{r->getResponseCode(), r->isSucceed(),       r->getResponseDataString(),
                              r->getErrorBuffer(),  r->getTag(), std::this_thread::get_id()};
        }));
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            gxtest::runFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        return outcome;
    }

    gx::LogCapture _log;
};

TEST_F(HttpClientTest, SuccessCompletesOnTheEngineThreadWithBodyAndTag) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    auto outcome = fetch(server.url("/doc"), "tuk_moregame_data");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, 200);
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->body, "hello");
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ(outcome->tag, "tuk_moregame_data");
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, CompletionWaitsForARunningFrame) {
    CannedServer server("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    bool ran = false;
    gx::HttpClient::getInstance().send(gx::HttpRequest(server.url(), "t", [&](gx::HttpClient*, gx::HttpResponse*) {
        ran = true;
    }));
    // Separates a finished transfer from a delivered one: without a frame the callback stays
    // pending, and a single frame is then enough to run it.
    std::this_thread::sleep_for(300ms);  // the transfer is long done; no frame has run
    EXPECT_FALSE(ran);
    gxtest::runFrames(1);
    EXPECT_TRUE(ran);
}

// The arrival work runs on the worker, once, before the callback and only for a success; a
// throw costs a line and leaves the result 0.
TEST_F(HttpClientTest, ArrivalWorkRunsOnTheWorkerBeforeTheCallbackAndOnlyOnSuccess) {
    struct Case {
        const char* name;
        std::string reply;
        bool throws;
        int result;
        int workRuns;
    };
    const std::string hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
    // The work returns the body's size, so "hello" gives 5. The 404 has a body of 2 bytes, yet its
    // result stays 0 because the work is skipped. The throwing case counts one run and still ends
    // with 0.
    const Case cases[] = {
        {"success", hello, false, 5, 1},
        {"http error", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno", false, 0, 0},
        {"work throws", hello, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CannedServer server(c.reply);
        std::atomic<int> workRuns{0};
        std::thread::id workThread;
        std::optional<int> result;
        gx::HttpRequest request(server.url(), "t", [&](gx::HttpClient*, gx::HttpResponse* r) {
            // Checked inside the callback, which is what shows that the work came first; the same
            // check after the loop could not tell the order.
            EXPECT_EQ(workRuns.load(), c.workRuns);
            result = r->getArrivalResult();
        });
        request.setArrivalWork([&, throws = c.throws](const std::vector<char>& body) {
            workThread = std::this_thread::get_id();
            // Counted before the throw, so that the failing case also shows one run.
            ++workRuns;
            if (throws) throw std::runtime_error("bad picture");
            return static_cast<int>(body.size());
        });
        gx::HttpClient::getInstance().send(request);
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!result && std::chrono::steady_clock::now() < deadline) {
            gxtest::runFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.result);
        EXPECT_EQ(workRuns.load(), c.workRuns);
        if (c.workRuns > 0) {
            EXPECT_NE(workThread, std::this_thread::get_id());
        }
    }
    EXPECT_TRUE(_log.contains("http arrival work: uncaught exception: bad picture"));
}

// The worker runs its exit hook as it ends (the engine frees the picture decoder's per-thread
// state there), on its own thread, once.
TEST_F(HttpClientTest, TheWorkerRunsItsExitHookOnItsOwnThreadAsItEnds) {
    gx::HttpClient& client = gx::HttpClient::getInstance();
    // Shared, not on this stack: a failed assertion leaves the hook installed.
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto hookThread = std::make_shared<std::thread::id>();
    client.setWorkerExitHook([runs, hookThread] {
        *hookThread = std::this_thread::get_id();
        ++*runs;
    });
    CannedServer server("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(fetch(server.url()));
    // A finished request does not end the worker, so the hook has not run yet. The count is read
    // straight after shutdown() below, which therefore may not return before the hook has run.
    EXPECT_EQ(runs->load(), 0);
    client.shutdown();
    EXPECT_EQ(runs->load(), 1);
    EXPECT_NE(*hookThread, std::this_thread::get_id());
    // The hook belongs to the shared client, so the engine's own is put back for whatever runs
    // next.
    client.setWorkerExitHook(&gx::Image::releaseThreadState);
}

// A status of -1 stands for a request that ended without a usable HTTP answer. An answer with an
// error status keeps its number and its body, but still counts as failed.
struct FailureCase {
    const char* name;
    std::string reply;  // empty: a server that never answers
    long status;
    std::string body;
    std::string errorFragment;
};

TEST_F(HttpClientTest, FailuresReportStatusAndErrorText) {
    // A cap of 16 makes the declared 17 bytes one too many, while the 9 bytes of "not found" fit.
    // The 0.4 time-out ends the server that never answers well inside the 3 s allowed for each
    // case.
    gx::HttpClient::getInstance().setMaxBodySize(16);
    gx::HttpClient::getInstance().setTotalTimeout(0.4);
    const FailureCase cases[] = {
        {"http error keeps status and body", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found",
         404, "not found", "HTTP status 404"},
        {"server error", "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 503, "", "503"},
        {"declared length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\nConnection: close\r\n\r\n" + std::string(17, 'x'),
         -1, "", "response body larger than 16 bytes"},
        {"undeclared length over the cap", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(40, 'x'), -1, "",
         "response body larger than 16 bytes"},
        {"never answers", "", -1, "", "imed out"},
        {"not http", "SSH-2.0-hello\r\n", -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CannedServer server(c.reply);
        auto start = std::chrono::steady_clock::now();
        auto outcome = fetch(server.url());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->status, c.status);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->body, c.body);
        EXPECT_NE(outcome->error, "");
        // The search is case-sensitive, so "imed out" leaves off its first letter to match either
        // spelling. An empty fragment is found in any text, which leaves the "not http" case with
        // just the check that some error is given.
        EXPECT_NE(outcome->error.find(c.errorFragment), std::string::npos) << outcome->error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    // "test" is the tag that fetch() gives a request when the caller names none.
    EXPECT_TRUE(_log.contains("http: request \"test\" failed"));
}

TEST_F(HttpClientTest, AFrameTimeOutFailsAnUnansweredRequestAtItsFrameAndOnlyOnce) {
    gx::HttpClient& client = gx::HttpClient::getInstance();
    // The limit counts calls of advanceFrame(), not time and not runFrames(). The fetch below may
    // therefore run many frames without using up any of the 3.
    client.setFrameTimeout(3);
    CannedServer silent("");
    CannedServer prompt("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    std::vector<Outcome> silentOutcomes;
    client.send(gx::HttpRequest(silent.url(), "silent", [&](gx::HttpClient*, gx::HttpResponse* r) {
        silentOutcomes.push_back(Outcome{r->getResponseCode(), r->isSucceed(), r->getResponseDataString(),
                                         r->getErrorBuffer(), r->getTag(), std::this_thread::get_id()});
    }));
    // An answer that comes in time is delivered as usual, and its deadline does not fire later.
    auto answered = fetch(prompt.url(), "prompt");
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->succeeded);

    // Two of the three frames pass here, each followed by a run that would deliver a time-out if
    // there were one. The third advance, after the sleep, is the one that fails the request.
    for (int frame = 0; frame < 2; ++frame) {
        client.advanceFrame();
        gxtest::runFrames(1);
    }
    std::this_thread::sleep_for(100ms);  // however long in wall time, no frame: no time-out
    gxtest::runFrames(1);
    EXPECT_TRUE(silentOutcomes.empty());
    client.advanceFrame();
    gxtest::runFrames(1);
    ASSERT_EQ(silentOutcomes.size(), 1u);
    EXPECT_EQ(silentOutcomes[0].status, -1);
    EXPECT_FALSE(silentOutcomes[0].succeeded);
    EXPECT_EQ(silentOutcomes[0].error, "timed out after 3 frames");
    EXPECT_EQ(silentOutcomes[0].tag, "silent");
    // The transfer is dropped: nothing is under way and no second callback comes.
    for (int i = 0; i < 50 && client.isTransferring(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(client.isTransferring());
    // Five more frames go past the limit of 3, so a deadline left behind would show up as a second
    // outcome.
    for (int frame = 0; frame < 5; ++frame) {
        client.advanceFrame();
        gxtest::runFrames(1);
    }
    EXPECT_EQ(silentOutcomes.size(), 1u);
}

// The reply declares no length, so the cap is applied to the bytes as they arrive. With the
// 17-byte case among the failures, this fixes the limit as inclusive: 16 passes and 17 fails.
TEST_F(HttpClientTest, BodyExactlyAtTheCapSucceeds) {
    gx::HttpClient::getInstance().setMaxBodySize(16);
    CannedServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(16, 'y'));
    auto outcome = fetch(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->body, std::string(16, 'y'));
}

TEST_F(HttpClientTest, RefusedConnectionReportsMinusOne) {
    auto outcome = fetch("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, -1);
    EXPECT_FALSE(outcome->succeeded);
    // The wording comes from below the client and may vary, so the test asks just for some text.
    EXPECT_NE(outcome->error, "");
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreFetched) {
    // An address that names a local file: the empty body shows that nothing was read from it.
    auto outcome = fetch("file:///etc/hostname");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, -1);
    EXPECT_EQ(outcome->body, "");
}

TEST_F(HttpClientTest, DefaultTotalTimeoutOutlastsTheWelcomeWait) {
    // Reads the default, which holds whatever ran before because TearDown resets the settings
    // after each test.
    EXPECT_GT(gx::HttpClient::getInstance().getTotalTimeout(), 10.0);
}

TEST_F(HttpClientTest, ShutdownCancelsInFlightRequestPromptlyWithoutCallback) {
    CannedServer silent("");
    bool ran = false;
    auto& client = gx::HttpClient::getInstance();
    client.send(gx::HttpRequest(silent.url(), "slow", [&](gx::HttpClient*, gx::HttpResponse*) { ran = true; }));
    std::this_thread::sleep_for(150ms);  // connected and waiting for an answer
    auto start = std::chrono::steady_clock::now();
    // The default total time-out is over 10 s, so returning within 500 ms means that the transfer
    // was cancelled and not merely waited out.
    client.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // Frames are run after the shutdown so that a completion still queued would get its chance to
    // set ran.
    gxtest::runFrames(3);
    EXPECT_FALSE(ran);

    // The client works again after a shutdown.
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    auto outcome = fetch(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->body, "ok");
}

TEST_F(HttpClientTest, SeveralRequestsAllComplete) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\nz");
    std::vector<std::string> tags;
    // Nine requests are sent before any frame runs, while the server answers one connection at a
    // time, so they have to wait for each other without being lost.
    for (int i = 0; i < 9; ++i) {
        gx::HttpClient::getInstance().send(gx::HttpRequest(server.url(), "r" + std::to_string(i),
                                                           [&](gx::HttpClient*, gx::HttpResponse* r) {
                                                               // Failed requests are left out, so a single failure
                                                               // makes the loop run to its deadline and the
                                                               // comparison below show which tag is missing.
                                                               if (r->isSucceed()) tags.push_back(r->getTag());
                                                           }));
    }
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (tags.size() < 9 && std::chrono::steady_clock::now() < deadline) {
        gxtest::runFrames(1);
        std::this_thread::sleep_for(2ms);
    }
    // Completion order is not part of what is tested, so the tags are sorted before they are
    // compared.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}));
}

}  // namespace

// The delivery gate of a session replay: finished requests wait in the client until released,
// in the order released whatever order they finished in; one unfinished at its release is
// completed as a failure there; the hook hears each completion run.
TEST_F(HttpClientTest, HeldCompletionsRunWhenReleasedAndOneNotThereFailsAtItsRelease) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    CannedServer silent("");
    auto& client = gx::HttpClient::getInstance();
    std::vector<std::string> ran, heard;
    // Makes a callback that notes its name and result. The name is captured by value because the
    // parameter is gone once note() returns; ran is captured by reference and outlives the
    // callbacks' use here.
    auto note = [&](const std::string& what) {
        return [&ran, what](gx::HttpClient*, gx::HttpResponse* r) {
            ran.push_back(what + (r->isSucceed() ? " ok" : " failed: " + r->getErrorBuffer()));
        };
    };
    client.setDeliveredHook([&](const std::string& tag, unsigned number) { heard.push_back(tag + " " + std::to_string(number)); });
    client.setHolding(true);
    // The number that send() returns, together with the tag, is what release() later uses to pick
    // the request. Both pictures share a tag, so the number alone tells them apart.
    const unsigned first = client.send(gx::HttpRequest(server.url(), "gate_pic", note("first")));
    const unsigned second = client.send(gx::HttpRequest(server.url(), "gate_pic", note("second")));
    const unsigned slow = client.send(gx::HttpRequest(silent.url(), "gate_slow", note("slow")));
    EXPECT_EQ(second, first + 1);
    // Long enough for the two answered transfers to finish. The frames that follow would normally
    // deliver them, so an empty list shows that holding stops them.
    std::this_thread::sleep_for(300ms);
    gxtest::runFrames(3);
    EXPECT_TRUE(ran.empty()) << "held completions ran before their release";

    // The second request is released before the first, so the order seen below comes from the
    // releases and not from the sends.
    EXPECT_TRUE(client.release("gate_pic", second, 5, "late"));
    EXPECT_TRUE(client.release("gate_pic", first, 5, "late"));
    // This request has no answer to deliver, so after the short wait it completes as a failure
    // carrying the text passed here.
    EXPECT_TRUE(client.release("gate_slow", slow, 0.2, "no answer in time"));
    // A request can be released once, and a tag that was never sent cannot be released at all.
    // Both calls return false and add nothing to the lists checked below.
    EXPECT_FALSE(client.release("gate_pic", first, 0.2, "again"));
    EXPECT_FALSE(client.release("gate_never", 1, 0.2, "never sent"));
    gxtest::runFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"second ok", "first ok", "slow failed: no answer in time"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"gate_pic " + std::to_string(second), "gate_pic " + std::to_string(first),
                                               "gate_slow " + std::to_string(slow)}));
    // Holding would keep back the completions of later users of the shared client, and the hook
    // refers to the local list heard, so both are undone before the test returns.
    client.setHolding(false);
    client.setDeliveredHook({});
}
