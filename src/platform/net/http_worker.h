#pragma once
// Internal: the worker thread of HttpClient and the state it shares with request handles.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/http_client.h"

namespace platform::detail {

struct HttpRequestState {
    std::string url;
    // Set by the main thread; the worker drops the transfer, poll() drops the completion.
    std::atomic<bool> cancelled{false};
    // Main thread only.
    bool done = false;
    HttpResponse response;
    std::function<void(const HttpResponse&)> on_done;
};

struct CurlLibrary;

struct HttpWorker {
    // Opens libcurl (HttpClientOptions::library); without it no thread starts and every request
    // completes at once as a network error that says why.
    explicit HttpWorker(HttpClientOptions options);
    ~HttpWorker();  // stops and joins the thread, dropping transfers in flight

    void submit(std::shared_ptr<HttpRequestState> request);
    void wake();
    std::vector<std::pair<std::shared_ptr<HttpRequestState>, HttpResponse>> take_completed();

    std::size_t pending_count() const { return pending.load(); }
    std::atomic<std::size_t> pending{0};

  private:
    void run();

    HttpClientOptions options;
    const CurlLibrary* curl = nullptr;
    std::string unavailable;  // why there is no libcurl
    void* multi = nullptr;    // CURLM*, kept out of this header
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpRequestState>> submitted;
    std::vector<std::pair<std::shared_ptr<HttpRequestState>, HttpResponse>> completed;
    bool stopping = false;
    std::thread thread;
};

}  // namespace platform::detail
