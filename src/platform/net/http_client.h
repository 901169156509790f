#pragma once
// Asynchronous HTTP(S) GET. Transfers run on one worker thread; their completion reaches the
// game only through poll(), which the engine calls on the main thread at the start of a frame.
// Dropping a request handle, or the client, cancels what is still in flight: no completion
// is delivered after its owner is gone.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpClientOptions {
    // Trusted certificates for HTTPS; empty means the system's store.
    std::filesystem::path ca_file;
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
    // A longer reply is cut off and reported as a network error.
    std::size_t max_response_bytes = 1 << 20;
    // The libcurl opened on the client's first use. Without it every request fails as a network
    // error that names the library.
    std::string library = "libcurl.so.4";
};

enum class HttpOutcome {
    success,        // an answer with a status below 400
    network_error,  // no answer: refused, unreachable, TLS failure, time-out, reply too long
    http_error,     // an answer with a status of 400 or more
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::network_error;
    long status = 0;    // the HTTP status; 0 without an answer
    std::string text;   // the body as received (also for an HTTP error)
    std::string error;  // what went wrong, for a network or HTTP error
    bool ok() const { return outcome == HttpOutcome::success; }
};

namespace detail {
struct HttpRequestState;
struct HttpWorker;
}  // namespace detail

// The caller's hold on one request. Main thread only.
class HttpRequest {
  public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // True once poll() has delivered the completion.
    bool done() const;
    // Only once done.
    const HttpResponse& response() const;
    // Stops the transfer; neither done() nor the callback will follow.
    void cancel();
    explicit operator bool() const { return state_ != nullptr; }

  private:
    friend class HttpClient;
    HttpRequest(std::shared_ptr<detail::HttpRequestState> state, std::weak_ptr<detail::HttpWorker> worker)
        : state_(std::move(state)), worker_(std::move(worker)) {}

    std::shared_ptr<detail::HttpRequestState> state_;
    std::weak_ptr<detail::HttpWorker> worker_;
};

class HttpClient {
  public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of an http:// or https:// URL. on_done, if given, runs inside poll(). Keep
    // the handle: dropping it cancels the request.
    [[nodiscard]] HttpRequest get(std::string url, std::function<void(const HttpResponse&)> on_done = {});

    // Delivers the completions that arrived since the last call, in order of arrival.
    void poll();

    // Requests started and neither delivered nor cancelled.
    std::size_t pending() const;

    const HttpClientOptions& options() const { return options_; }

  private:
    HttpClientOptions options_;
    std::shared_ptr<detail::HttpWorker> worker_;
};

}  // namespace platform
