/*
 * Handles the main thread's side of a request: get() passes a shared state to the worker, poll()
 * delivers finished replies and cancel() withdraws a request. A handle refers to the worker only
 * weakly, so destroying the client ends the worker even while handles remain. A request leaves the
 * pending count once, either in poll() or in cancel().
 */
#include "platform/net/http_client.h"

#include <cassert>

#include "platform/net/http_worker.h"

namespace platform {

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

HttpRequest::~HttpRequest() {
    cancel();
}

bool HttpRequest::done() const {
    return state_ && state_->done;
}

const HttpResponse& HttpRequest::response() const {
    assert(done() && "HttpRequest::response() asked before the request was delivered by poll()");
    return state_->response;
}

void HttpRequest::cancel() {
    if (!state_ || state_->done || state_->cancelled) {
        return;
    }
    state_->cancelled = true;
    state_->on_done = nullptr;
    if (const auto worker = worker_.lock()) {
        --worker->pending;
        worker->wake();
    }
}

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), worker_(std::make_shared<detail::HttpWorker>(options_)) {}

HttpClient::~HttpClient() = default;

HttpRequest HttpClient::get(std::string url, std::function<void(const HttpResponse&)> on_done) {
    auto state = std::make_shared<detail::HttpRequestState>();
    state->url = std::move(url);
    state->on_done = std::move(on_done);
    worker_->submit(state);
    return HttpRequest(std::move(state), worker_);
}

void HttpClient::poll() {
    for (auto& [state, response] : worker_->take_completed()) {
        // A callback earlier in this loop may have cancelled a later entry. cancel() has already
        // lowered pending for it.
        if (state->cancelled) {
            continue;
        }
        // Set before the callback, so that a cancel() from inside it returns at once and does not
        // lower pending a second time.
        state->done = true;
        state->response = std::move(response);
        --worker_->pending;
        // Moved out first: the callback may drop the last handle to this request.
        if (auto on_done = std::move(state->on_done)) {
            on_done(state->response);
        }
    }
}

std::size_t HttpClient::pending() const {
    return worker_->pending_count();
}

}  // namespace platform
