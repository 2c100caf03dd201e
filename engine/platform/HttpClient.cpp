// HttpClient: the worker runs a curl multi handle with up to kMaxActive transfers at a time.
// send() and shutdown() wake it with curl_multi_wakeup, so a cancel never waits for a time-out.
// Sections: settings, send/shutdown, the worker loop, finishing a transfer, the delivery gate.
#include "engine/platform/HttpClient.h"
#include "engine/base/Installed.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <string_view>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"

namespace gx {

namespace {
// A few parallel transfers: enough for a batch of pictures, few enough for a small server.
constexpr std::size_t kMaxActive = 4;
}  // namespace

// One request on its way through the client. send() creates it in _queue, run() moves it to its
// active list, and deliver() puts it in _held or passes it to post(). libcurl keeps raw pointers
// to it during the transfer, so it is held by unique_ptr and stays at one address while the
// containers shift. advanceFrame() and release() also build bare ones, with just request, number
// and error, whose defaults already read as a transport failure.
struct HttpClient::Job {
    unsigned long id = 0;
    unsigned number = 0;  // among the requests sent with its tag
    HttpRequest request;
    // The limits are copied from the settings by send(), so that a later change does not touch
    // requests already queued.
    double connectTimeout = 0;
    double totalTimeout = 0;
    std::size_t maxBodySize = 0;
    // Set by start(), and null again once the handle is cleaned up by finish() or dropExpired().
    CURL* easy = nullptr;
    std::vector<char> body;
    bool overflow = false;
    // A status line has come and the blank line that ends its header block has not: libcurl
    // takes a connection closed there for a complete, empty answer.
    bool insideHeaders = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    long status = -1;
    bool succeeded = false;
    std::string error;
    int arrivalResult = 0;
    std::exception_ptr arrivalThrow;  // logged on the engine thread, which owns the log
};

// The worker sleeps in one of two places: on wake when it has no transfer, in curl_multi_poll when
// it has. Whoever gives it something to do must therefore signal both, unless it is certain which
// one applies.
struct HttpClient::Worker {
    CURLM* multi = nullptr;
    std::condition_variable wake;
};

HttpClient& HttpClient::getInstance() {
    if (HttpClient* installed = Installed<HttpClient>::get()) return *installed;
    static HttpClient fallback;
    return fallback;
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    // The worker has to be joined before the global cleanup, since it uses libcurl until it ends.
    shutdown();
    curl_global_cleanup();
}

// --- settings ---

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard lock(_mutex);
    if (seconds > 0) _connectTimeout = seconds;
}

void HttpClient::setTotalTimeout(double seconds) {
    std::lock_guard lock(_mutex);
    if (seconds > 0) _totalTimeout = seconds;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    std::lock_guard lock(_mutex);
    if (bytes > 0) _maxBodySize = bytes;
}

double HttpClient::getConnectTimeout() const {
    std::lock_guard lock(_mutex);
    return _connectTimeout;
}

double HttpClient::getTotalTimeout() const {
    std::lock_guard lock(_mutex);
    return _totalTimeout;
}

std::size_t HttpClient::getMaxBodySize() const {
    std::lock_guard lock(_mutex);
    return _maxBodySize;
}

void HttpClient::resetSettings() {
    std::lock_guard lock(_mutex);
    _connectTimeout = kDefaultConnectTimeout;
    _totalTimeout = kDefaultTotalTimeout;
    _maxBodySize = kDefaultMaxBodySize;
    _frameTimeout = 0;
}

// --- send / shutdown ---

std::size_t HttpClient::writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t bytes = size * count;
    // Catches a body that passes the cap without having declared its length. With a cap of 100 and
    // 90 bytes stored, a chunk of 10 is kept and one of 11 sets overflow, which finish() turns
    // into the message about the size.
    if (job->body.size() + bytes > job->maxBodySize) {
        job->overflow = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    job->body.insert(job->body.end(), data, data + bytes);
    return bytes;
}

std::size_t HttpClient::readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // libcurl passes one header line per call. A redirect or an interim answer brings several
    // header blocks, each opening with a status line and closing with a blank one, so the flag
    // ends up describing the last block.
    if (line.substr(0, 5) == "HTTP/") job->insideHeaders = true;
    else if (line == "\r\n" || line == "\n") job->insideHeaders = false;
    return bytes;
}

unsigned HttpClient::send(const HttpRequest& request) {
    auto job = std::make_unique<Job>();
    job->request = request;
    std::lock_guard lock(_mutex);
    job->connectTimeout = _connectTimeout;
    job->totalTimeout = _totalTimeout;
    job->maxBodySize = _maxBodySize;
    job->id = ++_nextId;
    // A new tag starts at 0 in the map, so its first request gets 1. shutdown() leaves these
    // counts alone, and numbering goes on after a restart.
    job->number = ++_sentByTag[request.getTag()];
    _waiting.emplace(Key(request.getTag(), job->number), request);
    // Sent at frame 10 with a time-out of 3, the request gets 13 and fails in the advanceFrame()
    // call that raises _frame to 13.
    if (_frameTimeout > 0) _deadlines.emplace(job->id, Deadline{_frame + _frameTimeout, job->number, request});
    const unsigned number = job->number;
    _queue.push_back(std::move(job));
    if (!_worker) {
        _worker = std::make_unique<Worker>();
        _worker->multi = curl_multi_init();
        // The hook is copied as the thread starts, so one set later reaches only the next worker.
        // The Worker pointer stays valid because shutdown() joins the thread before it frees the
        // object.
        _thread = std::thread([this, worker = _worker.get(), exitHook = _workerExitHook] {
            run(*worker);
            if (exitHook) exitHook();
        });
    } else {
        _worker->wake.notify_one();
        curl_multi_wakeup(_worker->multi);
    }
    return number;
}

void HttpClient::shutdown() {
    std::unique_lock lock(_mutex);
    if (!_worker) return;
    _stopping = true;
    _worker->wake.notify_one();
    curl_multi_wakeup(_worker->multi);
    // The worker needs this mutex to see _stopping, so joining with it held would deadlock.
    lock.unlock();
    _thread.join();
    lock.lock();
    // By now run() has removed its easy handles, which must happen before the multi handle goes.
    curl_multi_cleanup(_worker->multi);
    _worker.reset();
    _queue.clear();
    _transferring = 0;
    _deadlines.clear();
    _expired.clear();
    _waiting.clear();
    _held.clear();
    _released.clear();
    _stopping = false;
}

void HttpClient::setFrameTimeout(unsigned frames) {
    std::lock_guard lock(_mutex);
    _frameTimeout = frames;
}

void HttpClient::advanceFrame() {
    // Filled under the lock and posted after it, because post() takes the same mutex.
    std::vector<std::shared_ptr<Job>> timedOut;
    {
        std::lock_guard lock(_mutex);
        ++_frame;
        for (auto it = _deadlines.begin(); it != _deadlines.end();) {
            if (it->second.frame > _frame) {
                ++it;
                continue;
            }
            auto job = std::make_shared<Job>();
            job->request = it->second.request;
            job->number = it->second.number;
            job->error = "timed out after " + std::to_string(_frameTimeout) + " frames";
            _waiting.erase(Key(job->request.getTag(), job->number));
            timedOut.push_back(std::move(job));
            // The real job may be in the worker's own list, out of reach here. Its id tells
            // dropExpired() to end the transfer, or deliver() to drop an answer that has just come
            // in.
            _expired.insert(it->first);
            it = _deadlines.erase(it);
        }
        // Waking the poll is enough: a worker asleep on its condition variable has no job to drop.
        if (!timedOut.empty() && _worker) curl_multi_wakeup(_worker->multi);
    }
    for (auto& job : timedOut) post(std::move(job));
}

bool HttpClient::isTransferring() const {
    std::lock_guard lock(_mutex);
    return !_queue.empty() || _transferring > 0;
}

// With the lock held: ends the transfers, active or queued, whose frame time-out has failed them.
void HttpClient::dropExpired(Worker& worker, std::vector<std::unique_ptr<Job>>& active) {
    if (_expired.empty()) return;
    // This test also uses up the id, so each id leaves _expired as its job is erased. The loop
    // below must only look with count(), or the erase_if calls would no longer find the jobs.
    const auto expired = [&](const std::unique_ptr<Job>& job) { return _expired.erase(job->id) > 0; };
    for (auto& job : active)
        if (job->easy && _expired.count(job->id)) {
            curl_multi_remove_handle(worker.multi, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
        }
    // The jobs are freed only now, after their handles, which point into them, are gone.
    std::erase_if(active, expired);
    std::erase_if(_queue, expired);
}

// --- the worker loop ---

void HttpClient::run(Worker& worker) {
    // Belongs to this thread alone, so it is used without the lock; other threads see just its
    // size, through _transferring.
    std::vector<std::unique_ptr<Job>> active;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            // With transfers active there is no wait here, as they need to be driven; the sleep
            // then happens in the poll at the end of the loop.
            if (active.empty()) worker.wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_stopping) break;
            dropExpired(worker, active);
            // With six requests queued, four start and two stay in _queue until places are free.
            while (active.size() < kMaxActive && !_queue.empty()) {
                active.push_back(std::move(_queue.front()));
                _queue.pop_front();
                start(worker, *active.back());
            }
            _transferring = active.size();
        }
        int running = 0;
        // Runs without the lock, so senders are not held up by the network. writeBody and
        // readHeader are called from inside it, on this thread.
        curl_multi_perform(worker.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(worker.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& job) { return job->easy == message->easy_handle; });
            if (it == active.end()) continue;
            // Taken out of active before finish() clears its handle, so the list holds only jobs
            // with a live one. The result code is passed by value, since the message is no longer
            // valid once the handle is removed.
            std::unique_ptr<Job> job = std::move(*it);
            active.erase(it);
            finish(worker, *job, message->data.result);
            deliver(std::move(job));
            // The count drops after deliver(), so isTransferring() does not turn false before the
            // completion has been passed on.
            std::lock_guard lock(_mutex);
            _transferring = active.size();
        }
        // Sleeps until there is socket activity, a libcurl timer is due, a wakeup arrives or a
        // second passes. A wakeup sent between two polls is not lost: it makes the next one return
        // at once.
        if (!active.empty()) curl_multi_poll(worker.multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: the transfers end here and their callbacks are dropped with them.
    for (auto& job : active) {
        curl_multi_remove_handle(worker.multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
}

// Called with the lock held. It only prepares the handle; the transfer itself advances in
// curl_multi_perform.
void HttpClient::start(Worker& worker, Job& job) {
    CURL* easy = curl_easy_init();
    job.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.request.getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for time-outs, which does not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the limit on schemes has to be set for them as well as for the
    // first address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "gyrolume");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectTimeout * 1000));
    // Covers the whole transfer, redirects included; the default of 15.0 seconds becomes 15000.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job.totalTimeout * 1000));
    // A declared length over the cap fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodySize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_multi_add_handle(worker.multi, easy);
}

// --- finishing a transfer ---

void HttpClient::finish(Worker& worker, Job& job, int result) {
    auto code = static_cast<CURLcode>(result);
    // Tested first because an overflow also arrives as a write error, whose general message would
    // hide the cap.
    if (job.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        job.error = "response body larger than " + std::to_string(job.maxBodySize) + " bytes";
    } else if (code != CURLE_OK) {
        // libcurl does not fill the buffer for every error, hence the general text for the code.
        job.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    } else if (job.insideHeaders) {
        job.error = "the connection closed inside the response headers";
    } else {
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        job.status = status;
        job.succeeded = status >= 200 && status <= 299;
        if (!job.succeeded) job.error = "HTTP status " + std::to_string(status);
    }
    // Only transport failures lose their body. A 404 has status 404 by now and keeps the page the
    // server sent.
    if (!job.error.empty() && job.status == -1) job.body.clear();
    curl_multi_remove_handle(worker.multi, job.easy);
    curl_easy_cleanup(job.easy);
    job.easy = nullptr;
    // The status has been read and the handle released by this point, so the work needs nothing
    // but the body.
    if (const auto& work = job.request.getArrivalWork(); work && job.succeeded) {
        try {
            job.arrivalResult = work(job.body);
        } catch (...) {
            // An exception leaving the thread would end the process. It is kept for the completion
            // to rethrow under runGuarded; the request still counts as succeeded, with an arrival
            // result of 0.
            job.arrivalThrow = std::current_exception();
        }
    }
}

void HttpClient::deliver(std::unique_ptr<Job> job) {
    {
        std::lock_guard lock(_mutex);
        // Its frame time-out or a release has answered it already.
        if (_expired.erase(job->id) > 0) return;
        // Once the answer is in, even if it is then held, the frame count can no longer fail it.
        _deadlines.erase(job->id);
        const Key key(job->request.getTag(), job->number);
        if (_released.erase(key)) return;
        if (_holding) {
            // The key stays in _waiting while the job is held, because release() looks there
            // first.
            _held[key] = std::move(job);
            _finished.notify_all();
            return;
        }
        _waiting.erase(key);
    }
    post(std::move(job));
}

// Takes a shared_ptr because std::function needs a copyable callable, which a captured unique_ptr
// would prevent. The completion also holds a plain pointer to this client, which must still exist
// when it runs.
void HttpClient::post(std::shared_ptr<Job> done) {
    std::function<void()> completion = [this, done] {
        // Logged here, not on the worker: the log is the engine thread's. The address may carry
        // a key, so the line names the tag only.
        if (!done->succeeded) log("http: request \"%s\" failed: %s", done->request.getTag().c_str(), done->error.c_str());
        if (done->arrivalThrow) runGuarded("http arrival work", [&] { std::rethrow_exception(done->arrivalThrow); });
        HttpResponse response;
        response._request = done->request;
        response._status = done->status;
        response._succeeded = done->succeeded;
        // Moved rather than copied, so a completion can deliver its body only once.
        response._body = std::move(done->body);
        response._error = done->error;
        response._arrivalResult = done->arrivalResult;
        if (const auto& callback = response._request.getResponseCallback()) callback(this, &response);
        if (_deliveredHook) _deliveredHook(done->request.getTag(), done->number);
    };
    CompletionDispatch dispatch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_dispatch) {
            _undispatched.push_back(std::move(completion));
            return;
        }
        // Copied so that it can be called after the lock is released; a dispatch that calls back
        // into the client would otherwise deadlock.
        dispatch = _dispatch;
    }
    dispatch(std::move(completion));
}

void HttpClient::setCompletionDispatch(CompletionDispatch dispatch) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Stored under the same lock as the swap: a completion arriving meanwhile is either in the
        // list taken here or sees the new dispatch. An empty dispatch takes nothing, so the
        // completions keep waiting.
        _dispatch = dispatch;
        if (_dispatch) waiting.swap(_undispatched);
    }
    for (auto& completion : waiting) dispatch(std::move(completion));
}

// --- the delivery gate ---

void HttpClient::setDeliveredHook(DeliveredHook hook) { _deliveredHook = std::move(hook); }

void HttpClient::setWorkerExitHook(std::function<void()> hook) { _workerExitHook = std::move(hook); }

void HttpClient::setHolding(bool on) {
    std::vector<std::unique_ptr<Job>> released;
    {
        std::lock_guard lock(_mutex);
        _holding = on;
        if (on) return;
        // The map is sorted by tag and then number, so that is the order they go out in, not the
        // order they finished: "a" 2 goes before "b" 1.
        for (auto& [key, job] : _held) {
            _waiting.erase(key);
            released.push_back(std::move(job));
        }
        _held.clear();
    }
    for (auto& job : released) post(std::move(job));
}

bool HttpClient::release(const std::string& tag, unsigned number, double seconds, const std::string& why) {
    std::unique_lock lock(_mutex);
    const Key key(tag, number);
    if (!_waiting.count(key)) return false;
    // The wait gives up the mutex, which lets deliver() store the job. It returns at once if the
    // job is held already, and after the time limit the branches below look again at what is
    // there.
    _finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _held.count(key) != 0; });
    std::unique_ptr<Job> job;
    if (auto held = _held.find(key); held != _held.end()) {
        job = std::move(held->second);
        _held.erase(held);
    } else if (auto waiting = _waiting.find(key); waiting != _waiting.end()) {
        job = std::make_unique<Job>();
        job->request = waiting->second;
        job->number = number;
        job->error = why;
        // The transfer goes on in the worker; this mark makes deliver() drop its answer.
        _released.insert(key);
    } else {
        return false;  // holding was turned off meanwhile and it went out on its own
    }
    _waiting.erase(key);
    lock.unlock();
    post(std::move(job));
    return true;
}

}  // namespace gx
