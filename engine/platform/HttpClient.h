// HttpClient: GET requests over HTTP(S) with libcurl. One worker thread runs the transfers; each
// completion is handed to the engine thread through the completion dispatch that the owner of
// the frame loop installs (the director: it runs them at the start of the next running frame);
// completions that finish before one is installed wait for it. Never calls a callback on the
// worker, and never calls the callback of a request cancelled by shutdown().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gx {

class HttpClient;
class HttpResponse;

// One GET request: the address, a tag handed back in the response, and the completion callback
// (run on the engine thread; may be empty).
class HttpRequest {
public:
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    HttpRequest(std::string url, std::string tag, Callback callback)
        : _url(std::move(url)), _tag(std::move(tag)), _callback(std::move(callback)) {}

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }

private:
    std::string _url;
    std::string _tag;
    Callback _callback;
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

private:
    friend class HttpClient;
    HttpRequest _request;
    long _status = -1;
    bool _succeeded = false;
    std::vector<char> _body;
    std::string _error;
};

class HttpClient {
public:
    // Defaults: 5 s to connect, 15 s in all (longer than the welcome scene's 10 s wait, so that a
    // silent server leaves that wait to end on its own cap), bodies up to 8 MiB.
    static constexpr double kDefaultConnectTimeout = 5.0;
    static constexpr double kDefaultTotalTimeout = 15.0;
    static constexpr std::size_t kDefaultMaxBodySize = 8u << 20;

    // The process's client, created on first use; shut down at process exit.
    static HttpClient& getInstance();

    // Hands a completion to the engine thread; called on the worker.
    using CompletionDispatch = std::function<void(std::function<void()> completion)>;
    // Installs the dispatch (and hands it the completions that were waiting for one). Any thread.
    void setCompletionDispatch(CompletionDispatch dispatch);

    // Queues the request; the worker starts on first use (again after shutdown()). The settings
    // in force now apply to this request. Any thread.
    void send(const HttpRequest& request);

    // Seconds; values <= 0 are ignored.
    void setConnectTimeout(double seconds);
    void setTotalTimeout(double seconds);
    // Bytes; a longer body fails with "response body larger than N bytes". 0 is ignored.
    void setMaxBodySize(std::size_t bytes);
    double getConnectTimeout() const;
    double getTotalTimeout() const;
    std::size_t getMaxBodySize() const;
    // Back to the defaults above.
    void resetSettings();

    // True while a request is queued or being transferred (its completion not yet handed to the
    // engine thread). Any thread.
    bool isTransferring() const;

    // Cancels queued and in-flight transfers and joins the worker; their callbacks never run.
    // Returns promptly (no waiting for a time-out). Completions already handed to the engine
    // thread still run.
    void shutdown();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job;
    struct Worker;

    HttpClient();
    void run(Worker& worker);
    void start(Worker& worker, Job& job);
    void finish(Worker& worker, Job& job, int curlResult);
    void deliver(std::unique_ptr<Job> job);
    static std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* job);
    static std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* job);

    // Guarded by _mutex: the request queue, the settings and the worker's life.
    mutable std::mutex _mutex;
    std::deque<std::unique_ptr<Job>> _queue;
    bool _stopping = false;
    double _connectTimeout = kDefaultConnectTimeout;
    double _totalTimeout = kDefaultTotalTimeout;
    std::size_t _maxBodySize = kDefaultMaxBodySize;
    std::size_t _transferring = 0;  // jobs the worker is transferring
    std::unique_ptr<Worker> _worker;
    std::thread _thread;
    CompletionDispatch _dispatch;
    std::vector<std::function<void()>> _undispatched;  // completions waiting for a dispatch
};

}  // namespace gx
