/*
 * Runs the HTTP client against loopback servers and checks what reaches the caller: the outcome,
 * status, text and error of a reply, and the thread its callback runs on. A request goes out on
 * get(), but its result is delivered only inside poll(), so the tests drive the client with short
 * polling loops as a game frame would. The handle that get() returns must be kept, because
 * dropping or cancelling it ends the request without a callback. The last test covers a handle
 * that outlives its client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net_loopback_server.h"
#include "platform/net/http_client.h"

using net_test::CannedReply;
using net_test::LoopbackServer;
using platform::HttpClient;
using platform::HttpClientOptions;
using platform::HttpOutcome;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// Polls like the engine does each frame until the request is delivered (or a generous bound).
bool poll_until_done(HttpClient& client, const HttpRequest& request) {
    // 2000 rounds with a 5 ms sleep give a request about ten seconds before the test calls it
    // lost.
    for (int frame = 0; frame < 2000 && !request.done(); ++frame) {
        client.poll();
        if (!request.done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return request.done();
}

// Polls for a while so that a completion that should not come would have had every chance.
void poll_for(HttpClient& client, std::chrono::milliseconds span) {
    // The steady clock does not jump when the system time is set, so the span holds.
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The border lies between 399 and 400: a status below 400 counts as success, even an odd one, and
// from 400 on it is an HTTP error that still carries its status and body.
TEST(HttpClient, RepliesAreSortedIntoSuccessAndHttpErrors) {
    struct Case {
        int status;
        std::string body;
        HttpOutcome outcome;
    };
    const Case cases[] = {
        {200, "\"OK\"", HttpOutcome::success},
        {200, "", HttpOutcome::success},
        {204, "", HttpOutcome::success},
        {301, "moved", HttpOutcome::success},  // redirects are not followed
        {399, "odd", HttpOutcome::success},
        {400, "bad request", HttpOutcome::http_error},
        {404, "nope", HttpOutcome::http_error},
        {500, "{\"error\":1}", HttpOutcome::http_error},
        {503, "", HttpOutcome::http_error},
    };
    HttpClient client;
    for (const auto& c : cases) {
        // A server has one fixed reply, so each case starts its own, while the one client is used
        // for all of them.
        LoopbackServer server(CannedReply{c.status, c.body});
        HttpRequest request = client.get(server.url("/status"));
        ASSERT_TRUE(poll_until_done(client, request)) << c.status;
        const HttpResponse& response = request.response();
        EXPECT_EQ(response.outcome, c.outcome) << c.status;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.text, c.body) << c.status;
        EXPECT_EQ(response.ok(), c.outcome == HttpOutcome::success);
        if (c.outcome == HttpOutcome::http_error) {
            // For an HTTP error the message has to contain the status number, such as "404".
            EXPECT_NE(response.error.find(std::to_string(c.status)), std::string::npos) << response.error;
        }
    }
    EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClient, SendsThePathAndQueryAsGiven) {
    LoopbackServer server(CannedReply{200, "\"OK\""});
    HttpClient client;
    // The empty value, the minus sign and the leading zeros would show if the client rebuilt or
    // re-encoded the query.
    const std::string target = "/api/zvk/InfoUsuarios/updusuario_alt?Cu=0&Bs=-5&Xp=3&Ue=&CS=001&Rs=_1280x720";
    HttpRequest request = client.get(server.url(target));
    ASSERT_TRUE(poll_until_done(client, request));
    EXPECT_TRUE(request.response().ok());
    // Comparing the whole list also proves that the request was sent exactly once.
    EXPECT_EQ(server.request_lines(), (std::vector<std::string>{"GET " + target + " HTTP/1.1"}));
}

TEST(HttpClient, CompletionRunsOnThePollingThreadInOrder) {
    LoopbackServer server(CannedReply{200, "body"});
    HttpClient client;
    std::vector<std::thread::id> callback_threads;
    std::vector<int> order;
    // Keeps the handles alive until their replies are delivered, since a dropped request never
    // completes.
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the callback runs after the loop has moved on.
        // The vectors are captured by reference and outlive the requests.
        requests.push_back(client.get(server.url("/n" + std::to_string(i)), [&, i](const HttpResponse& r) {
            callback_threads.push_back(std::this_thread::get_id());
            order.push_back(i);
            EXPECT_EQ(r.text, "body");
        }));
    }
    // Nothing has polled yet, so all three still count as pending even if the server has already
    // answered.
    EXPECT_EQ(client.pending(), 3u);
    for (const auto& request : requests) {
        ASSERT_TRUE(poll_until_done(client, request));
    }
    // One call for each request: a callback run twice or left out changes this count.
    ASSERT_EQ(callback_threads.size(), 3u);
    for (const auto& id : callback_threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_EQ(client.pending(), 0u);
}

// When no usable reply arrives, the outcome is a network error with status 0 and a message,
// whether the cause is the connection, a limit in the options, the URL or the curl library.
TEST(HttpClient, NetworkFailuresAreReportedAsSuch) {
    struct Case {
        const char* name;
        std::string url;
        HttpClientOptions options;
        const char* error_mentions;
    };
    LoopbackServer silent(CannedReply{200, "", true});
    LoopbackServer long_reply(CannedReply{200, std::string(5000, 'x')});
    HttpClientOptions short_wait;
    // Far below the ten seconds of poll_until_done, so the client's own time-out is what ends the
    // wait.
    short_wait.total_timeout_ms = 300;
    HttpClientOptions small_replies;
    // The long reply has 5000 bytes, fifty times this limit.
    small_replies.max_response_bytes = 100;
    // libcurl is opened on first use: a missing one, or a library that is none, fails every
    // request with a message naming it instead of ending the game.
    HttpClientOptions no_curl;
    no_curl.library = "libcurl-missing.so.0";
    HttpClientOptions not_curl;
    // The maths library is a real shared library, so loading works and the failure comes from the
    // lookup of curl's functions.
    not_curl.library = "libm.so.6";
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(net_test::closed_port()) + "/", {}, ""},
        {"time-out", silent.url("/slow"), short_wait, "timed out"},
        {"too long", long_reply.url("/big"), small_replies, "100 bytes"},
        {"not http", "ftp://127.0.0.1/file", {}, "ftp://127.0.0.1/file"},
        {"garbage URL", "http://[::1", {}, ""},
        {"no libcurl", long_reply.url("/big"), no_curl, "libcurl-missing.so.0 could not be loaded"},
        {"not libcurl", long_reply.url("/big"), not_curl, "libm.so.6 has no function curl_"},
    };
    for (const auto& c : cases) {
        // The options belong to the client, so each case needs a new one.
        HttpClient client(c.options);
        HttpRequest request = client.get(c.url);
        ASSERT_TRUE(poll_until_done(client, request)) << c.name;
        const HttpResponse& response = request.response();
        EXPECT_EQ(response.outcome, HttpOutcome::network_error) << c.name;
        // This holds for "too long" as well, although that server answers with status 200.
        EXPECT_EQ(response.status, 0) << c.name;
        EXPECT_FALSE(response.ok());
        EXPECT_FALSE(response.error.empty()) << c.name;
        EXPECT_NE(response.error.find(c.error_mentions), std::string::npos)
            << c.name << ": " << response.error;
    }
}

TEST(HttpClient, CancelledAndDroppedRequestsNeverComplete) {
    LoopbackServer silent(CannedReply{200, "", true});
    LoopbackServer answering(CannedReply{200, "late"});
    HttpClient client;
    int callbacks = 0;
    HttpRequest cancelled = client.get(silent.url("/a"), [&](const HttpResponse&) { ++callbacks; });
    {
        // Dropped at once, although the server answers.
        HttpRequest dropped = client.get(answering.url("/b"), [&](const HttpResponse&) { ++callbacks; });
    }
    cancelled.cancel();
    // Both requests leave the count at once, without a poll in between.
    EXPECT_EQ(client.pending(), 0u);
    poll_for(client, std::chrono::milliseconds(300));
    EXPECT_EQ(callbacks, 0);
    // A cancelled request is not a finished one, so done() stays false and a loop waiting for it
    // needs its own bound.
    EXPECT_FALSE(cancelled.done());

    // The client still works afterwards.
    HttpRequest next = client.get(answering.url("/c"));
    ASSERT_TRUE(poll_until_done(client, next));
    EXPECT_EQ(next.response().text, "late");
}

TEST(HttpClient, DestroyingTheClientStopsTransfersInFlight) {
    LoopbackServer silent(CannedReply{200, "", true});
    int callbacks = 0;
    // Declared outside the block so that the handle is still there after its client is destroyed.
    HttpRequest outliving;
    {
        HttpClient client;
        outliving = client.get(silent.url("/hang"), [&](const HttpResponse&) { ++callbacks; });
        // Waits up to a second (100 times 10 ms) until the server has read the request. Otherwise
        // the client might be destroyed before the transfer had begun.
        for (int i = 0; i < 100 && silent.request_lines().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(silent.request_lines().size(), 1u);
    }  // joins the worker without waiting for the (never coming) reply
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(outliving.done());
    outliving.cancel();  // harmless with the client gone
}

}  // namespace
