// HttpClient's desktop transport: the worker runs a curl multi handle with up to
// kMaxActiveTransfers transfers at a time. send() and shutdown() wake it with curl_multi_wakeup,
// so a cancel never waits for a time-out.
// Sections: the worker's life, the worker loop, starting a transfer, finishing a transfer.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpInternal.h"

namespace gx {

struct HttpClient::Transfers {
    // A job under way with its curl handle and what curl's callbacks saw of it.
    struct Transfer {
        std::unique_ptr<Job> job;
        CURL* easy = nullptr;
        bool overflow = false;
        // A status line has come and the blank line that ends its header block has not: libcurl
        // takes a connection closed there for a complete, empty answer.
        bool insideHeaders = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    explicit Transfers(HttpClient& owner) : client(owner), multi(curl_multi_init()) {}

    void run();
    void start(Transfer& transfer);
    void finish(Transfer& transfer, CURLcode code);
    void dropExpired(std::vector<std::unique_ptr<Transfer>>& active);
    static std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* transfer);

    HttpClient& client;
    CURLM* multi = nullptr;
    std::condition_variable wake;
    bool stopping = false;  // guarded by the client's _mutex
    std::thread thread;
};

// --- the worker's life ---

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    shutdown();
    curl_global_cleanup();
}

void HttpClient::startTransfers(std::unique_lock<std::mutex>&) {
    if (!_transfers) {
        _transfers = std::make_unique<Transfers>(*this);
        ++s_workersStarted;
        _transfers->thread = std::thread([worker = _transfers.get(), exitHook = _workerExitHook] {
            worker->run();
            if (exitHook) exitHook();
        });
    } else {
        _transfers->wake.notify_one();
        curl_multi_wakeup(_transfers->multi);
    }
}

void HttpClient::dropExpiredTransfers(std::unique_lock<std::mutex>&) { curl_multi_wakeup(_transfers->multi); }

void HttpClient::stopTransfers(std::unique_lock<std::mutex>& lock) {
    _transfers->stopping = true;
    _transfers->wake.notify_one();
    curl_multi_wakeup(_transfers->multi);
    lock.unlock();
    _transfers->thread.join();
    lock.lock();
    curl_multi_cleanup(_transfers->multi);
    _transfers.reset();
}

void HttpClient::awaitHeld(std::unique_lock<std::mutex>& lock, const Key& key, double seconds) {
    _finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _held.count(key) != 0; });
}

// With the lock held: ends the transfers, active or queued, whose frame time-out has failed them.
void HttpClient::Transfers::dropExpired(std::vector<std::unique_ptr<Transfer>>& active) {
    if (client._expired.empty()) return;
    const auto expired = [&](const std::unique_ptr<Job>& job) { return client._expired.erase(job->id) > 0; };
    for (auto& transfer : active)
        if (transfer->easy && client._expired.count(transfer->job->id)) {
            curl_multi_remove_handle(multi, transfer->easy);
            curl_easy_cleanup(transfer->easy);
            transfer->easy = nullptr;
        }
    std::erase_if(active, [&](const std::unique_ptr<Transfer>& transfer) { return expired(transfer->job); });
    std::erase_if(client._queue, expired);
}

// --- the worker loop ---

void HttpClient::Transfers::run() {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        {
            std::unique_lock lock(client._mutex);
            if (active.empty()) wake.wait(lock, [&] { return stopping || !client._queue.empty(); });
            if (stopping) break;
            dropExpired(active);
            while (active.size() < kMaxActiveTransfers && !client._queue.empty()) {
                active.push_back(std::make_unique<Transfer>());
                active.back()->job = std::move(client._queue.front());
                client._queue.pop_front();
                start(*active.back());
            }
            client._transferring = active.size();
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& transfer) { return transfer->easy == message->easy_handle; });
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(*it);
            active.erase(it);
            finish(*transfer, message->data.result);
            client.deliver(std::move(transfer->job));
            std::lock_guard lock(client._mutex);
            client._transferring = active.size();
        }
        if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: the transfers end here and their callbacks are dropped with them.
    for (auto& transfer : active) {
        curl_multi_remove_handle(multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
}

// --- starting a transfer ---

std::size_t HttpClient::Transfers::writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    Job& job = *transfer->job;
    std::size_t bytes = size * count;
    if (job.body.size() + bytes > job.maxBodySize) {
        transfer->overflow = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    job.body.insert(job.body.end(), data, data + bytes);
    return bytes;
}

std::size_t HttpClient::Transfers::readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.substr(0, 5) == "HTTP/")
        transfer->insideHeaders = true;
    else if (line == "\r\n" || line == "\n")
        transfer->insideHeaders = false;
    return bytes;
}

void HttpClient::Transfers::start(Transfer& transfer) {
    const Job& job = *transfer.job;
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.request.getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "gyrolume");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job.totalTimeout * 1000));
    // A declared length over the cap fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodySize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_multi_add_handle(multi, easy);
}

// --- finishing a transfer ---

void HttpClient::Transfers::finish(Transfer& transfer, CURLcode code) {
    Job& job = *transfer.job;
    if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        job.fail(job.bodyTooLarge());
    } else if (code != CURLE_OK) {
        job.fail(transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code));
    } else if (transfer.insideHeaders) {
        job.fail("the connection closed inside the response headers");
    } else {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        job.answer(status);
    }
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    job.runArrivalWork();
}

}  // namespace gx
