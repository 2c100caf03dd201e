// HttpClient's browser transport: each job is one asynchronous emscripten_fetch (an
// XMLHttpRequest), up to kMaxActiveTransfers at a time, started and finished on the engine
// thread, the only one there is. The fetch's callbacks finish the job and hand it to the
// client's delivery, which queues the completion for the next running frame: no request
// callback runs inside the browser's event.
// Sections: checking an address, the transport's life, starting a fetch, a fetch's callbacks,
// ending a fetch.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpInternal.h"

namespace {

// What classifyUrl() says of an address.
enum UrlKind : int { kMalformedUrl = 0, kHttpUrl = 1, kOtherScheme = 2 };

// The page's clock is coarsened (to a tenth of a millisecond or so), so a failure that comes as
// the time-out runs out may read as a hair before it.
constexpr double kClockSlackMilliseconds = 1;

// An XMLHttpRequest's readyState once it is over.
constexpr unsigned short kRequestDone = 4;

}  // namespace

// --- checking an address ---

// kHttpUrl for an http or https address (a relative one resolved against the page),
// kOtherScheme for another scheme, kMalformedUrl for text that is no address:
// XMLHttpRequest.open() throws for that, and the throw would unwind through the engine's frame.
EM_JS(int, classifyUrl, (const char* url), {
    try {
        var scheme = new URL(UTF8ToString(url), document.baseURI).protocol;
        return scheme == 'http:' || scheme == 'https:' ? 1 : 2;
    } catch (e) {
        return 0;
    }
});

// emscripten_fetch_close() frees a fetch but, in this emscripten, leaves its XMLHttpRequest
// running, whose later events would write into the freed fetch and call its callbacks; so a
// fetch still under way has its request aborted first (the abort raises no error event).
EM_JS(void, abortFetchRequest, (unsigned id), {
    var request = Fetch.xhrs[id - 1];
    if (request) request.abort();
});

namespace gx {

namespace {

// Why the address is not fetched, in libcurl's words for the same causes; empty: it is fetched.
std::string refusalOf(const std::string& url) {
    const int kind = classifyUrl(url.c_str());
    if (kind == kHttpUrl) return {};
    if (kind == kOtherScheme) return "Protocol \"" + url.substr(0, url.find(':')) + "\" not supported";
    return "URL using bad/illegal format or missing URL";
}

std::uint32_t timeoutMilliseconds(double seconds) { return static_cast<std::uint32_t>(seconds * 1000); }

}  // namespace

struct HttpClient::Transfers {
    // A job under way with its fetch (null until emscripten_fetch returns or a callback names it).
    struct Transfer {
        std::unique_ptr<Job> job;
        Transfers* owner = nullptr;
        emscripten_fetch_t* fetch = nullptr;
        double startMilliseconds = 0;
        std::uint64_t received = 0;  // body bytes seen so far
        bool closing = false;        // our own close: its callbacks are ignored
    };

    explicit Transfers(HttpClient& owner) : client(owner) {}

    void startQueued();
    void begin(std::unique_ptr<Job> job);
    static void onArrival(emscripten_fetch_t* fetch);
    static void onProgress(emscripten_fetch_t* fetch);
    static Transfer& transferOf(emscripten_fetch_t* fetch);
    // Ends the transfer with its job's outcome as it stands: runs the arrival work, delivers
    // the job and starts the next queued one.
    void complete(Transfer& transfer);
    // Takes the job out, closes the fetch and forgets the transfer.
    std::unique_ptr<Job> end(Transfer& transfer);
    void close(Transfer& transfer);
    Transfer* find(unsigned long id);
    // Tells isTransferring() how many are under way.
    void recount();

    HttpClient& client;
    std::vector<std::unique_ptr<Transfer>> active;  // engine thread only
};

// --- the transport's life ---

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::startTransfers(std::unique_lock<std::mutex>& lock) {
    if (!_transfers) _transfers = std::make_unique<Transfers>(*this);
    lock.unlock();  // a fetch's callbacks may deliver at once
    _transfers->startQueued();
    lock.lock();
}

void HttpClient::dropExpiredTransfers(std::unique_lock<std::mutex>& lock) {
    std::erase_if(_queue, [&](const std::unique_ptr<Job>& job) { return _expired.erase(job->id) > 0; });
    std::vector<unsigned long> expired;
    for (const auto& transfer : _transfers->active)
        if (_expired.erase(transfer->job->id) > 0) expired.push_back(transfer->job->id);
    lock.unlock();
    for (unsigned long id : expired)
        if (Transfers::Transfer* transfer = _transfers->find(id)) _transfers->end(*transfer);
    _transfers->startQueued();
    lock.lock();
}

void HttpClient::stopTransfers(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    for (auto& transfer : _transfers->active) _transfers->close(*transfer);
    lock.lock();
    _transfers.reset();
}

// The browser's one thread cannot wait for an answer: what has not arrived by now fails.
void HttpClient::awaitHeld(std::unique_lock<std::mutex>&, const Key&, double) {}

// --- starting a fetch ---

void HttpClient::Transfers::startQueued() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::lock_guard lock(client._mutex);
            if (active.size() >= kMaxActiveTransfers || client._queue.empty()) return;
            job = std::move(client._queue.front());
            client._queue.pop_front();
        }
        begin(std::move(job));
    }
}

void HttpClient::Transfers::begin(std::unique_ptr<Job> job) {
    if (std::string refusal = refusalOf(job->request.getUrl()); !refusal.empty()) {
        job->fail(std::move(refusal));
        client.deliver(std::move(job));
        return;
    }
    const unsigned long id = job->id;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // REPLACE: to the network at once, not first to emscripten's IndexedDB cache.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = timeoutMilliseconds(job->totalTimeout);
    attr.onsuccess = onArrival;
    attr.onerror = onArrival;
    attr.onprogress = onProgress;
    const std::string url = job->request.getUrl();
    Transfer& transfer = *active.emplace_back(std::make_unique<Transfer>());
    transfer.job = std::move(job);
    transfer.owner = this;
    transfer.startMilliseconds = emscripten_get_now();
    attr.userData = &transfer;
    recount();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // A callback run inside emscripten_fetch may have ended the transfer already.
    Transfer* started = find(id);
    if (!started) return;
    started->fetch = fetch;
    if (fetch) return;
    started->job->fail("the browser could not start the request");
    complete(*started);
}

// --- a fetch's callbacks ---

HttpClient::Transfers::Transfer& HttpClient::Transfers::transferOf(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    transfer.fetch = fetch;
    return transfer;
}

// Success and failure alike: the status tells them apart. The browser gives status 0 for every
// transport failure and no reason; one that comes when the time-out has run out is the time-out.
void HttpClient::Transfers::onArrival(emscripten_fetch_t* fetch) {
    Transfer& transfer = transferOf(fetch);
    if (transfer.closing) return;
    Job& job = *transfer.job;
    if (fetch->status == 0) {
        const double elapsed = emscripten_get_now() - transfer.startMilliseconds;
        if (elapsed + kClockSlackMilliseconds >= timeoutMilliseconds(job.totalTimeout))
            job.fail("Operation timed out after " + std::to_string(static_cast<long>(elapsed)) + " milliseconds with " +
                     std::to_string(transfer.received) + " bytes received");
        else
            job.fail("network error (the connection failed, or CORS withheld the answer)");
    } else if (fetch->numBytes > job.maxBodySize) {
        job.fail(job.bodyTooLarge());
    } else {
        job.body.assign(fetch->data, fetch->data + fetch->numBytes);
        job.answer(fetch->status);
    }
    transfer.owner->complete(transfer);
}

// Ends a body over the cap as soon as it shows: its declared length, or the bytes so far.
void HttpClient::Transfers::onProgress(emscripten_fetch_t* fetch) {
    Transfer& transfer = transferOf(fetch);
    if (transfer.closing) return;
    transfer.received = fetch->dataOffset + fetch->numBytes;
    Job& job = *transfer.job;
    if (fetch->totalBytes <= job.maxBodySize && transfer.received <= job.maxBodySize) return;
    job.fail(job.bodyTooLarge());
    transfer.owner->complete(transfer);
}

// --- ending a fetch ---

void HttpClient::Transfers::complete(Transfer& transfer) {
    std::unique_ptr<Job> job = end(transfer);
    job->runArrivalWork();
    client.deliver(std::move(job));
    startQueued();
}

std::unique_ptr<HttpClient::Job> HttpClient::Transfers::end(Transfer& transfer) {
    std::unique_ptr<Job> job = std::move(transfer.job);
    close(transfer);
    std::erase_if(active, [&](const std::unique_ptr<Transfer>& each) { return each.get() == &transfer; });
    recount();
    return job;
}

void HttpClient::Transfers::close(Transfer& transfer) {
    transfer.closing = true;
    if (!transfer.fetch) return;
    if (transfer.fetch->readyState != kRequestDone) abortFetchRequest(transfer.fetch->id);
    emscripten_fetch_close(transfer.fetch);
}

HttpClient::Transfers::Transfer* HttpClient::Transfers::find(unsigned long id) {
    for (auto& transfer : active)
        if (transfer->job->id == id) return transfer.get();
    return nullptr;
}

void HttpClient::Transfers::recount() {
    std::lock_guard lock(client._mutex);
    client._transferring = active.size();
}

}  // namespace gx
