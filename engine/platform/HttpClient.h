// HttpClient: GET requests over HTTP(S). One interface, two transports: on the desktop, libcurl
// on one worker thread; in the browser, which has no threads, emscripten_fetch on the engine
// thread. Either way each completion is handed to the engine thread through the completion
// dispatch that the owner of the frame loop installs (the director: it runs them at the start of
// the next running frame); completions that finish before one is installed wait for it. Never
// calls a callback on the worker or inside the browser's own fetch callbacks, and never calls the
// callback of a request cancelled by shutdown().
// For recording and replaying a session, a completion is known by its request's tag and number
// (the requests sent with one tag count from 1, the same in every run that sends them in the same
// order): a hook hears each completion run, and with holding on, finished requests wait in the
// client until release() hands each over at the frame its owner chooses.
// In the browser: the connect time-out does not apply (the browser has none; the total time-out
// does), a network failure cannot tell a refused connection from an answer that CORS withheld,
// and the addresses may be relative to the page.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/InstanceCount.h"

namespace gx {

class HttpClient;
class HttpResponse;

// One GET request: the address, a tag handed back in the response, the completion callback
// (run on the engine thread; may be empty) and its arrival work (may be empty).
class HttpRequest {
public:
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;
    // Work on a successful answer's body that the worker does before it hands the completion to
    // the engine thread (a decode, a file write), so that no frame waits for it. It must not
    // touch engine state. What it returns reaches the callback as getArrivalResult(). In the
    // browser it runs on the engine thread as the answer arrives, before the completion is queued.
    using ArrivalWork = std::function<int(const std::vector<char>& body)>;

    HttpRequest() = default;
    HttpRequest(std::string url, std::string tag, Callback callback)
        : _url(std::move(url)), _tag(std::move(tag)), _callback(std::move(callback)) {}

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }
    void setArrivalWork(ArrivalWork work) { _arrivalWork = std::move(work); }
    const ArrivalWork& getArrivalWork() const { return _arrivalWork; }

private:
    std::string _url;
    std::string _tag;
    Callback _callback;
    ArrivalWork _arrivalWork;
};

// The outcome of one request. A transport failure (refused, unreachable, time-out, body over the
// cap, cancelled) has status -1; an HTTP status outside 200..299 keeps that status. Either way
// isSucceed() is false and getErrorBuffer() says why.
class HttpResponse {
public:
    const HttpRequest& getHttpRequest() const { return _request; }
    const std::string& getTag() const { return _request.getTag(); }
    long getResponseCode() const { return _status; }
    bool isSucceed() const { return _succeeded; }
    // The body bytes as received (also for an HTTP error status); empty after a transport failure.
    const std::vector<char>& getResponseData() const { return _body; }
    std::string getResponseDataString() const { return std::string(_body.begin(), _body.end()); }
    // Empty on success.
    const std::string& getErrorBuffer() const { return _error; }
    // What the request's arrival work returned; 0 when none ran (no work, or no success).
    int getArrivalResult() const { return _arrivalResult; }

private:
    friend class HttpClient;
    HttpRequest _request;
    long _status = -1;
    bool _succeeded = false;
    std::vector<char> _body;
    std::string _error;
    int _arrivalResult = 0;
};

class HttpClient : public InstanceCount<HttpClient> {
public:
    // Defaults: 5 s to connect, 15 s in all (longer than the welcome scene's 10 s wait, so that a
    // silent server leaves that wait to end on its own cap), bodies up to 8 MiB.
    static constexpr double kDefaultConnectTimeout = 5.0;
    static constexpr double kDefaultTotalTimeout = 15.0;
    static constexpr std::size_t kDefaultMaxBodySize = 8u << 20;

    // The client of the program's EngineServices (see engine/base/Installed.h).
    static HttpClient& getInstance();
    // Worker threads started in this process so far, by any client: one per first send() and
    // per send() after a shutdown(). The browser starts none.
    static unsigned workersStarted() { return s_workersStarted.load(); }

    // Hands a completion to the engine thread; called on the worker.
    using CompletionDispatch = std::function<void(std::function<void()> completion)>;
    // Installs the dispatch (and hands it the completions that were waiting for one). Any thread.
    void setCompletionDispatch(const CompletionDispatch& dispatch);

    // Queues the request; the worker starts on first use (again after shutdown()). In the browser
    // its fetch starts at once, unless a few are under way already (then it waits its turn). The
    // settings in force now apply to this request. Returns its number among the requests sent
    // with its tag (from 1). Any thread.
    unsigned send(const HttpRequest& request);

    // Seconds; values <= 0 are ignored.
    void setConnectTimeout(double seconds);
    void setTotalTimeout(double seconds);
    // Bytes; a longer body fails with "response body larger than N bytes". 0 is ignored.
    void setMaxBodySize(std::size_t bytes);
    double getConnectTimeout() const;
    double getTotalTimeout() const;
    std::size_t getMaxBodySize() const;
    // Back to the defaults above (the frame time-out off).
    void resetSettings();

    // For tests of servers that never answer: a request still unanswered `frames` frames after
    // it was sent fails then, as a transport failure "timed out after N frames", counted by
    // advanceFrame() rather than by the clock, so that a run need not wait in wall time for it.
    // 0 (the default) turns it off. Applies to requests sent from now on.
    void setFrameTimeout(unsigned frames);
    // Counts one frame and fails the requests whose frame time-out has come (their callbacks
    // are queued for the engine thread now; a late answer to them is dropped). Engine thread.
    void advanceFrame();

    // True while a request is queued or being transferred (its completion not yet handed to the
    // engine thread). Any thread.
    bool isTransferring() const;

    // Cancels queued, in-flight and held transfers and joins the worker (in the browser: closes
    // the fetches under way); their callbacks never run. Returns promptly (no waiting for a
    // time-out). Completions already handed to the engine thread still run.
    void shutdown();

    // Run on the worker as it ends, for the per-thread state that arrival works leave in the
    // libraries they call; empty: none. Set it before the first send(). The browser has no
    // worker: there the hook is never called.
    void setWorkerExitHook(std::function<void()> hook);

    // --- the delivery gate (session record and replay) ---
    using DeliveredHook = std::function<void(const std::string& tag, unsigned number)>;
    // Called on the engine thread right after each completion's callback has run; empty: none.
    // Set it on the engine thread.
    void setDeliveredHook(DeliveredHook hook);
    // On: each finished request is held here, not handed to the engine thread, until release()
    // asks for it. Off (the default): completions go out as they finish; turning it off hands
    // over the held ones. Any thread.
    void setHolding(bool on);
    // Hands the completion of that request to the engine thread (it runs at the start of the next
    // running frame), first waiting up to `seconds` for its transfer to end. One still unfinished
    // then is completed as a failure (status -1, error `why`) and its answer is dropped when it
    // comes. The browser cannot wait: there a request unfinished when release() is called fails
    // that way at once. False, with nothing handed over, when no request of that tag and number
    // is waiting (never sent, or handed over already). Engine thread.
    bool release(const std::string& tag, unsigned number, double seconds, const std::string& why);

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class EngineServices;
    struct Job;
    // The transport's state and work: the curl worker, or the browser's fetches under way.
    struct Transfers;
    using Key = std::pair<std::string, unsigned>;

    HttpClient();

    // Implemented by the transport. Each is called with _mutex held through `lock` and returns
    // with it held; it may release it meanwhile.
    // Starts or wakes the transfers after send() queued a job.
    void startTransfers(std::unique_lock<std::mutex>& lock);
    // Ends the transfers, active or queued, whose ids advanceFrame() put in _expired.
    void dropExpiredTransfers(std::unique_lock<std::mutex>& lock);
    // Ends every transfer without completing it and frees _transfers.
    void stopTransfers(std::unique_lock<std::mutex>& lock);
    // Waits up to `seconds` for the request `key` to be in _held.
    void awaitHeld(std::unique_lock<std::mutex>& lock, const Key& key, double seconds);

    // From the transport, for a finished job: holds it, drops it (answered at its frame or
    // released already) or posts it.
    void deliver(std::unique_ptr<Job> job);
    // Hands the job to the engine thread's queue.
    void post(std::shared_ptr<Job> done);

    // Guarded by _mutex: the request queue, the settings and the transport's life.
    mutable std::mutex _mutex;
    std::deque<std::unique_ptr<Job>> _queue;
    std::unique_ptr<Transfers> _transfers;  // made by the first send(), ended by shutdown()
    double _connectTimeout = kDefaultConnectTimeout;
    double _totalTimeout = kDefaultTotalTimeout;
    std::size_t _maxBodySize = kDefaultMaxBodySize;
    std::size_t _transferring = 0;  // jobs the transport is transferring
    // The frame time-out: frames counted so far, and each pending request's last frame by id;
    // ids that have timed out wait in _expired until the transport drops their transfer.
    unsigned _frameTimeout = 0;
    unsigned long _frame = 0;
    unsigned long _nextId = 0;
    struct Deadline {
        unsigned long frame;
        unsigned number;
        HttpRequest request;
    };
    std::map<unsigned long, Deadline> _deadlines;
    std::set<unsigned long> _expired;
    // The gate: requests sent so far by tag; the requests not yet handed to the engine thread
    // (queued, transferring or held) by tag and number; the finished ones held; those completed
    // as failures by release() whose answers are still to come (and be dropped).
    std::map<std::string, unsigned> _sentByTag;
    std::map<Key, HttpRequest> _waiting;
    std::map<Key, std::unique_ptr<Job>> _held;
    std::set<Key> _released;
    bool _holding = false;
    std::condition_variable _finished;  // a job went into _held
    // Engine thread only.
    DeliveredHook _deliveredHook;
    std::function<void()> _workerExitHook;
    CompletionDispatch _dispatch;
    std::vector<std::function<void()>> _undispatched;  // completions waiting for a dispatch

    static inline std::atomic<unsigned> s_workersStarted{0};
};

}  // namespace gx
