/*
 * Runs HTTP transfers on one background thread with curl's multi interface. submit() queues a
 * request and wakes the thread; run() turns queued requests into curl handles, drives them and
 * puts results in the completed list, which take_completed() hands over whole. The mutex guards
 * submitted, completed and stopping, while cancellation travels through the atomic flag in the
 * request. curl and multi are set before the thread starts and stay unchanged while it runs, so
 * both threads read them without the lock.
 */
#include "platform/net/http_worker.h"

#include <pthread.h>
#include <signal.h>

#include <cassert>
#include <map>
#include <mutex>

#include "platform/net/curl_library.h"

namespace platform::detail {

namespace {

CURLM* as_multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// What one curl handle needs while it runs. curl keeps raw pointers to this object and to its
// error buffer, so it must stay at one address until the handle is cleaned up.
struct Transfer {
    std::shared_ptr<HttpRequestState> request;
    std::string body;
    bool too_long = false;
    std::size_t limit = 0;
    char error[CURL_ERROR_SIZE] = {};
};

// Returning fewer bytes than were offered makes curl fail the transfer. With a limit of 1000, a
// body of 900 accepts a chunk of 100 but refuses one of 101.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.too_long = true;
        return 0;  // aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

bool is_http_url(const std::string& url) {
    const auto lower_prefix = [&](const char* scheme) {
        const std::string prefix(scheme);
        if (url.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return lower_prefix("http://") || lower_prefix("https://");
}

HttpResponse finish(const CurlLibrary& curl, CURL* easy, CURLcode code, const Transfer& transfer) {
    HttpResponse response;
    if (code == CURLE_OK) {
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.text = transfer.body;
        // Following redirects is not switched on, so a 302 counts as a success and arrives with
        // its own body.
        if (response.status >= 400) {
            response.outcome = HttpOutcome::http_error;
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.outcome = HttpOutcome::success;
        }
        return response;
    }
    response.outcome = HttpOutcome::network_error;
    // Tested first: when on_body() refuses data, curl itself reports only a write error, which
    // would hide the real reason.
    if (transfer.too_long) {
        response.error = "reply longer than " + std::to_string(transfer.limit) + " bytes";
    } else if (transfer.error[0] != '\0') {
        response.error = transfer.error;
    } else {
        response.error = curl.easy_strerror(code);
    }
    return response;
}
}  // namespace

HttpWorker::HttpWorker(HttpClientOptions opts) : options(std::move(opts)) {
    const CurlLoad& load = open_curl(options.library);
    if (!load.library) {
        unavailable = load.error;
        return;
    }
    curl = &*load.library;
    multi = curl->multi_init();
    assert(multi && "curl_multi_init failed");
    thread = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    // Without libcurl no thread was started, so there is nothing to join.
    if (curl == nullptr) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    // The lock is released by now, because the thread needs it to see stopping. The wake-up ends
    // its wait, and the join must come before the multi handle it uses is freed.
    wake();
    thread.join();
    curl->multi_cleanup(as_multi(multi));
}

void HttpWorker::submit(std::shared_ptr<HttpRequestState> request) {
    ++pending;
    std::lock_guard lock(mutex);
    if (curl == nullptr) {
        // Even this failure waits for the next poll(), so the callback does not run inside get().
        completed.emplace_back(std::move(request),
                               HttpResponse{HttpOutcome::network_error, 0, "", unavailable});
        return;
    }
    submitted.push_back(std::move(request));
    curl->multi_wakeup(as_multi(multi));
}

void HttpWorker::wake() {
    if (curl != nullptr) {
        curl->multi_wakeup(as_multi(multi));
    }
}

std::vector<std::pair<std::shared_ptr<HttpRequestState>, HttpResponse>> HttpWorker::take_completed() {
    std::lock_guard lock(mutex);
    // Taking the whole list at once keeps the lock short, and callbacks run after it is released,
    // so they can submit new requests.
    return std::exchange(completed, {});
}

void HttpWorker::run() {
    // A peer that hangs up while TLS writes raises SIGPIPE on this thread, which would end the
    // game; blocked here, the write fails with EPIPE and curl reports a network error.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

    CURLM* const m = as_multi(multi);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    // The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
    // Transfer it points to is freed last.
    auto drop = [&](CURL* easy) {
        curl->multi_remove_handle(m, easy);
        curl->easy_cleanup(easy);
        active.erase(easy);
    };
    auto complete = [&](std::shared_ptr<HttpRequestState> request, HttpResponse response) {
        std::lock_guard lock(mutex);
        completed.emplace_back(std::move(request), std::move(response));
    };

    for (;;) {
        std::vector<std::shared_ptr<HttpRequestState>> fresh;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                break;
            }
            fresh.swap(submitted);
        }
        for (auto& request : fresh) {
            if (request->cancelled) {
                continue;
            }
            if (!is_http_url(request->url)) {
                complete(request,
                         {HttpOutcome::network_error, 0, "", "not an http or https URL: " + request->url});
                continue;
            }
            CURL* easy = curl->easy_init();
            auto transfer = std::make_unique<Transfer>();
            transfer->request = request;
            transfer->limit = options.max_response_bytes;
            curl->easy_setopt(easy, CURLOPT_URL, request->url.c_str());
            curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // Keeps curl from using signals for its time-outs, which does not suit a program with
            // several threads.
            curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
            curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
            curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
            curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
            curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
            if (!options.ca_file.empty()) {
                curl->easy_setopt(easy, CURLOPT_CAINFO, options.ca_file.c_str());
            }
            curl->multi_add_handle(m, easy);
            active.emplace(easy, std::move(transfer));
        }

        // Collected first, since drop() erases from active and would invalidate the iterator of
        // the loop above it.
        std::vector<CURL*> cancelled;
        for (const auto& [easy, transfer] : active) {
            if (transfer->request->cancelled) {
                cancelled.push_back(easy);
            }
        }
        for (CURL* easy : cancelled) {
            drop(easy);
        }

        int running = 0;
        curl->multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* message = curl->multi_info_read(m, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = message->easy_handle;
            // Copied out before drop(), because removing the handle invalidates the message.
            const CURLcode code = message->data.result;
            const auto found = active.find(easy);
            if (found != active.end()) {
                complete(found->second->request, finish(*curl, easy, code, *found->second));
            }
            drop(easy);
        }
        // Waits for network activity or a wake-up, at most 1000 ms. A wake-up sent before the wait
        // begins still ends it at once, so a request queued in the meantime is not held up.
        curl->multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // Transfers still in flight at shutdown are dropped without a completion.
    while (!active.empty()) {
        drop(active.begin()->first);
    }
}

}  // namespace platform::detail
