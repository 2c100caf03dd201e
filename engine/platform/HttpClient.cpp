// HttpClient: what both transports share (the transfers themselves are HttpCurlTransfers.cpp on
// the desktop and HttpFetchTransfers.cpp in the browser).
// Sections: settings, send/shutdown, the frame time-out, a job's outcome, the completion
// dispatch, the delivery gate.
#include "engine/platform/HttpClient.h"
#include "engine/base/Installed.h"

#include <exception>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpInternal.h"

namespace gx {

HttpClient& HttpClient::getInstance() {
    return Installed<HttpClient>::require("the HTTP client", [] { return new HttpClient(); });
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

// Requests already sent keep the limits copied into their jobs and any deadline they were given;
// only later ones see the defaults.
void HttpClient::resetSettings() {
    std::lock_guard lock(_mutex);
    _connectTimeout = kDefaultConnectTimeout;
    _totalTimeout = kDefaultTotalTimeout;
    _maxBodySize = kDefaultMaxBodySize;
    _frameTimeout = 0;
}

// --- send / shutdown ---

unsigned HttpClient::send(const HttpRequest& request) {
    auto job = std::make_unique<Job>();
    job->request = request;
    std::unique_lock lock(_mutex);
    // The job takes its own copy of the limits, so changing a setting later does not affect a
    // request already queued.
    job->connectTimeout = _connectTimeout;
    job->totalTimeout = _totalTimeout;
    job->maxBodySize = _maxBodySize;
    // The id is unique over all tags and keys _deadlines and _expired. The number counts within
    // one tag, starting at 1 because a new map entry is 0, and forms the gate's key together with
    // the tag.
    job->id = ++_nextId;
    job->number = ++_sentByTag[request.getTag()];
    _waiting.emplace(Key(request.getTag(), job->number), request);
    // Sent at frame 100 with a time-out of 30, the request is due at 130: the advanceFrame() call
    // that counts frame 130 fails it.
    if (_frameTimeout > 0) _deadlines.emplace(job->id, Deadline{_frame + _frameTimeout, job->number, request});
    // Read now, because the job is moved into the queue on the next line.
    const unsigned number = job->number;
    _queue.push_back(std::move(job));
    startTransfers(lock);
    return number;
}

void HttpClient::shutdown() {
    std::unique_lock lock(_mutex);
    if (!_transfers) return;
    stopTransfers(lock);
    // Cleared only after the transport has stopped: stopTransfers may let the lock go meanwhile,
    // and a job finishing then can still leave entries here. _sentByTag and _nextId are kept, so
    // numbering carries on after a shutdown.
    _queue.clear();
    _transferring = 0;
    _deadlines.clear();
    _expired.clear();
    _waiting.clear();
    _held.clear();
    _released.clear();
}

// --- the frame time-out ---

void HttpClient::setFrameTimeout(unsigned frames) {
    std::lock_guard lock(_mutex);
    _frameTimeout = frames;
}

void HttpClient::advanceFrame() {
    // Collected under the lock and posted after it, since post() takes the same non-recursive
    // mutex.
    std::vector<std::shared_ptr<Job>> timedOut;
    {
        std::unique_lock lock(_mutex);
        ++_frame;
        for (auto it = _deadlines.begin(); it != _deadlines.end();) {
            if (it->second.frame > _frame) {
                ++it;
                continue;
            }
            // A fresh job carries the failure, because the real one belongs to the queue or the
            // transport.
            auto job = std::make_shared<Job>();
            job->request = it->second.request;
            job->number = it->second.number;
            job->error = "timed out after " + std::to_string(_frameTimeout) + " frames";
            // Leaving _waiting makes a later release() of this request return false instead of
            // completing it a second time.
            _waiting.erase(Key(job->request.getTag(), job->number));
            timedOut.push_back(std::move(job));
            // The id stays here so that deliver() drops an answer that still arrives.
            _expired.insert(it->first);
            it = _deadlines.erase(it);
        }
        if (!timedOut.empty() && _transfers) dropExpiredTransfers(lock);
    }
    for (auto& job : timedOut) post(std::move(job));
}

bool HttpClient::isTransferring() const {
    std::lock_guard lock(_mutex);
    return !_queue.empty() || _transferring > 0;
}

// --- a job's outcome ---

void HttpClient::Job::fail(std::string why) {
    error = std::move(why);
    body.clear();
}

// Unlike fail(), this keeps the body: a 404 ends with its status, its body and the error "HTTP
// status 404".
void HttpClient::Job::answer(long httpStatus) {
    status = httpStatus;
    succeeded = status >= 200 && status <= 299;
    if (!succeeded) error = "HTTP status " + std::to_string(status);
}

std::string HttpClient::Job::bodyTooLarge() const {
    return "response body larger than " + std::to_string(maxBodySize) + " bytes";
}

// An exception must not escape on the transport's side, where it could end the worker thread. It
// is stored and rethrown by the completion that post() builds; the request itself still counts as
// succeeded.
void HttpClient::Job::runArrivalWork() {
    if (const auto& work = request.getArrivalWork(); work && succeeded) {
        try {
            arrivalResult = work(body);
        } catch (...) {
            arrivalThrow = std::current_exception();
        }
    }
}

// --- the completion dispatch ---

void HttpClient::deliver(std::unique_ptr<Job> job) {
    {
        std::lock_guard lock(_mutex);
        // Its frame time-out or a release has answered it already.
        if (_expired.erase(job->id) > 0) return;
        // With its deadline gone, advanceFrame() can no longer fail a request that has been
        // answered.
        _deadlines.erase(job->id);
        const Key key(job->request.getTag(), job->number);
        // release() has already completed this request as a failure, so the mark is used up and
        // the late answer dropped.
        if (_released.erase(key)) return;
        if (_holding) {
            // The key stays in _waiting while the job is held, which is how release() knows the
            // request can still be handed over. The notification wakes a release() waiting for it.
            _held[key] = std::move(job);
            _finished.notify_all();
            return;
        }
        _waiting.erase(key);
    }
    post(std::move(job));
}

void HttpClient::post(std::shared_ptr<Job> done) {
    // The job is shared because std::function needs a copyable callable. The completion moves the
    // body out, so it is meant to run once.
    std::function<void()> completion = [this, done] {
        // Logged here, not on the worker: the log is the engine thread's. The address may carry
        // a key, so the line names the tag only.
        if (!done->succeeded)
            log("http: request \"%s\" failed: %s", done->request.getTag().c_str(), done->error.c_str());
        if (done->arrivalThrow) runGuarded("http arrival work", [&] { std::rethrow_exception(done->arrivalThrow); });
        HttpResponse response;
        response._request = done->request;
        response._status = done->status;
        response._succeeded = done->succeeded;
        response._body = std::move(done->body);
        response._error = done->error;
        response._arrivalResult = done->arrivalResult;
        // The response lives on this stack frame: a callback that needs the body later must copy
        // it.
        if (const auto& callback = response._request.getResponseCallback()) callback(this, &response);
        if (_deliveredHook) _deliveredHook(done->request.getTag(), done->number);
    };
    // The dispatch is copied under the lock and called outside it, so that it may call back into
    // the client without a deadlock.
    CompletionDispatch dispatch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_dispatch) {
            _undispatched.push_back(std::move(completion));
            return;
        }
        dispatch = _dispatch;
    }
    dispatch(std::move(completion));
}

void HttpClient::setCompletionDispatch(const CompletionDispatch& dispatch) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _dispatch = dispatch;
        // An empty dispatch leaves the completions where they are, and the loop below then has
        // nothing to call it with.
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
        // Held jobs go out in key order, by tag and then number, not in the order they finished.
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
    // Checked before waiting, so that an unknown or already completed request returns at once
    // instead of using up `seconds`.
    if (!_waiting.count(key)) return false;
    awaitHeld(lock, key, seconds);
    std::unique_ptr<Job> job;
    // The wait may have let the lock go, so everything is looked up again: the job is held by now,
    // is still unfinished, or has left _waiting altogether.
    if (auto held = _held.find(key); held != _held.end()) {
        job = std::move(held->second);
        _held.erase(held);
    } else if (auto waiting = _waiting.find(key); waiting != _waiting.end()) {
        job = std::make_unique<Job>();
        job->request = waiting->second;
        job->number = number;
        job->error = why;
        // Tells deliver() to drop the real answer when it comes.
        _released.insert(key);
    } else {
        return false;  // holding was turned off meanwhile and it went out on its own
    }
    _waiting.erase(key);
    // post() locks the mutex itself, so it must be free by then.
    lock.unlock();
    post(std::move(job));
    return true;
}

}  // namespace gx
