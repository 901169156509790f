/*
 * Drives the upload service over HTTPS and checks both its replies and what ends up in the store
 * behind it. The fixture opens a store, starts a server on it and connects a client, so a test can
 * send a request and then read the outcome straight from the same store object. The load test
 * closes server and store itself and opens the data again, which works because the place holding
 * the data outlives both. A plain test outside the fixture checks that a bad certificate makes the
 * server's constructor throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "service_fixture.h"

namespace {

using nlohmann::json;
using service_test::client_for;
using service_test::RunningService;
using service_test::sample_upload;
using service_test::StoreKind;
using service_test::StorePlace;
using service_test::upload_target;

// A std::string, because the tests need c_str() from it and append a query to it.
const std::string kPath(protocol::kUploadPath);

// The members depend on each other in declaration order: the client talks to the server, the
// server works on *store, and the store's data lives in place.
class ServiceHttpTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_POSTGRES(GetParam());
        place = std::make_unique<StorePlace>(GetParam());
        store = place->open();
        running = std::make_unique<RunningService>(*store);
        client = client_for(running->port());
    }
    // Runs even when SetUp skipped the test; resetting the null pointers then does nothing. The
    // order matters: the server holds a reference to *store, so it has to be gone before the store
    // is.
    void TearDown() override {
        client.reset();
        running.reset();
        store.reset();
    }
    std::unique_ptr<StorePlace> place;
    std::unique_ptr<service::Store> store;
    std::unique_ptr<RunningService> running;
    std::unique_ptr<httplib::SSLClient> client;
};

TEST_P(ServiceHttpTest, AnAcceptedUploadIsAnsweredWithTheQuotedOkAndStored) {
    auto upload = sample_upload();
    upload.money = -4200;  // negative money is legitimate
    upload.control = "";   // arrow keys
    upload.last_event = "";
    upload.selected_car = "";
    const auto res = client->Get(upload_target(upload).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "\"OK\"");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const auto record = store->player(upload.player_id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->latest, upload);
    EXPECT_GT(record->last_seen_ms, 1700000000000);  // a wall-clock time stamp
}

TEST_P(ServiceHttpTest, BadAndHostileParametersAreRefusedWithAJsonErrorAndNothingIsStored) {
    const std::string good = upload_target(sample_upload());
    // Changes the first occurrence of one parameter in a copy of the good target. If the sample no
    // longer contains the text, find() gives npos and replace() throws, so a stale case fails
    // loudly instead of sending a valid upload.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string target = good;
        target.replace(target.find(from), from.size(), to);
        return target;
    };
    struct Case {
        std::string target;
        std::string parameter;
    };
    // Each case spoils one thing in a target that is otherwise accepted. Among them are
    // 99999999999, which exceeds a signed 32-bit integer, the byte FF, which cannot occur in
    // UTF-8, and C3 28, a two-byte lead without its continuation byte. %G1 is not a percent escape
    // at all.
    const Case cases[] = {
        {replace("Bs=80000", "Bs=0%27%3B%20DROP%20TABLE%20players%3B--"), "Bs"},
        {replace("Cu=3f2a", "Cu=x%27%20OR%20%271%27%3D%271"), "Cu"},
        {replace("Cu=3f2a", "Cu=" + std::string(80, 'a')), "Cu"},
        {replace("Xp=12", "Xp=twelve"), "Xp"},
        {replace("Bs=80000", "Bs=99999999999"), "Bs"},
        {replace("Rs=_1280x720", "Rs=_640x480"), "Rs"},
        {replace("Tc=1", "Tc=9"), "Tc"},
        {replace("Idm=I", "Idm=%FF"), "Idm"},
        {replace("Cu=3f2a", "Cu=%C3%28"), "Cu"},
        {good + "&Bs=1", "Bs"},
        {good + "&extra=1", "extra"},
        {replace("&Vl=M", ""), "Vl"},
        {replace("Cu=3f2a", "Cu=%G1"), ""},
    };
    for (const auto& c : cases) {
        const auto res = client->Get(c.target.c_str());
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, 400) << c.target;
        EXPECT_NE(res->body, "\"OK\"");
        const json body = json::parse(res->body);
        EXPECT_TRUE(body.at("error").is_string()) << res->body;
        // An empty name marks the case where the query itself cannot be decoded; there only the
        // error text is checked.
        if (!c.parameter.empty()) {
            EXPECT_EQ(body.at("parameter"), c.parameter) << c.target;
        }
    }
    // Read from the store directly after the whole list, so one refused upload that slipped in
    // would show here.
    const auto s = store->statistics();
    EXPECT_EQ(s.players, 0);
    EXPECT_EQ(s.uploads, 0);
}

TEST_P(ServiceHttpTest, OtherPathsAndMethodsHealthAndStatistics) {
    auto res = client->Get("/api/zvk/InfoUsuarios/nothing");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_TRUE(json::parse(res->body).contains("error"));

    res = client->Post(kPath.c_str(), "Cu=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);

    res = client->Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body).at("store"), GetParam() == StoreKind::sqlite ? "sqlite" : "postgres");

    // Two players but three uploads: s2 is sent twice, to tell totals per player from totals per
    // upload.
    auto spanish = sample_upload("s1");
    spanish.language = "E";
    spanish.money = -5;
    ASSERT_EQ(client->Get(upload_target(spanish).c_str())->body, "\"OK\"");
    ASSERT_EQ(client->Get(upload_target(sample_upload("s2")).c_str())->body, "\"OK\"");
    ASSERT_EQ(client->Get(upload_target(sample_upload("s2")).c_str())->body, "\"OK\"");
    res = client->Get("/api/stats");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json stats = json::parse(res->body);
    EXPECT_EQ(stats.at("players"), 2);
    EXPECT_EQ(stats.at("uploads"), 3);
    // Built from one latest summary per player, so the repeated s2 upload does not add its races
    // again.
    EXPECT_EQ(stats.at("races_played"), 18);
    EXPECT_EQ(stats.at("money").at("min"), -5);
    EXPECT_EQ(stats.at("money").at("buckets").at("<0"), 1);
    EXPECT_EQ(stats.at("languages").at("spanish"), 1);
    EXPECT_EQ(stats.at("controls").at("tilt"), 2);
    // Both players carry the sample's experience of 12, which falls in this bucket.
    EXPECT_EQ(stats.at("experience").at("buckets").at("0-19"), 2);
}

TEST_P(ServiceHttpTest, OneJsonLogLinePerRequestWithoutThePlayersData) {
    ASSERT_TRUE(client->Get(upload_target(sample_upload("logged-player")).c_str()));
    ASSERT_TRUE(client->Get((kPath + "?Cu=1").c_str()));
    ASSERT_TRUE(client->Get("/health"));
    // The server writes a request's line once the reply is out, so the last one may come a
    // moment after the client has its answer.
    std::string text;
    // Polls for at most 500 * 10 ms = 5 s and stops early at the third newline.
    for (int i = 0; i < 500 && std::count(text.begin(), text.end(), '\n') < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = running->log_text();
    }
    std::vector<json> lines;
    std::size_t start = 0;
    // Takes just the text that ends in a newline, so a line still being written would not reach
    // the parser half done.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(json::parse(text.substr(start, end - start)));
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0].at("status"), 200);
    // The request carried a query, yet the logged path is the bare one; the player's values travel
    // in the query.
    EXPECT_EQ(lines[0].at("path"), kPath);
    EXPECT_EQ(lines[1].at("status"), 400);
    EXPECT_TRUE(lines[1].at("error").get<std::string>().starts_with("Bs")) << lines[1];
    EXPECT_EQ(lines[2].at("path"), "/health");
    for (const auto& line : lines) {
        EXPECT_TRUE(line.contains("time") && line.contains("ms") && line.contains("remote"));
    }
    EXPECT_EQ(text.find("logged-player"), std::string::npos);
}

// Sixteen clients on kept-alive connections: every acknowledged upload is stored exactly, and a
// store opened afterwards over the same data (a restarted service) still has all of them.
TEST_P(ServiceHttpTest, TwentyThousandUploadsFromSixteenThreadsAreAllStoredAndSurviveARestart) {
    // 16 * 1250 = 20000 uploads. Each thread cycles through its own 50 players, so each player
    // gets 1250 / 50 = 25.
    constexpr int kThreads = 16;
    constexpr int kPerThread = 1250;
    constexpr int kPlayersPerThread = 50;
    std::vector<std::thread> threads;
    // One slot per thread: a thread increments its own element alone, and the main thread reads
    // them after the joins, so no lock is needed.
    std::vector<int> acknowledged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto c = client_for(running->port());
            for (int i = 0; i < kPerThread; ++i) {
                auto u =
                    sample_upload("t" + std::to_string(t) + "-p" + std::to_string(i % kPlayersPerThread));
                u.money = t * 100000 + i;  // the last upload of each player is told by its money
                u.races_played = i;
                const auto res = c->Get(upload_target(u).c_str());
                if (res && res->status == 200 && res->body == "\"OK\"") {
                    ++acknowledged[t];
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(acknowledged[t], kPerThread) << "thread " << t;
    }
    // Server first, then the store it refers to; both are closed before the data is opened again.
    // place stays, since it holds that data.
    running.reset();
    store.reset();

    auto reopened = place->open();
    const auto s = reopened->statistics();
    EXPECT_EQ(s.players, kThreads * kPlayersPerThread);
    EXPECT_EQ(s.uploads, kThreads * kPerThread);
    for (int t = 0; t < kThreads; ++t) {
        // Steps of 7 check players 0, 7, ... 49, eight for each thread, which keeps the history
        // reads few.
        for (int p = 0; p < kPlayersPerThread; p += 7) {
            const std::string id = "t" + std::to_string(t) + "-p" + std::to_string(p);
            const auto record = reopened->player(id);
            ASSERT_TRUE(record) << id;
            // The last i that maps to player p. For p = 7 it is 1250 - 50 + 7 = 1207, and 1207 %
            // 50 = 7; thread 2 then left money 201207.
            const int last = kPerThread - kPlayersPerThread + p;
            EXPECT_EQ(record->latest.money, t * 100000 + last) << id;
            EXPECT_EQ(record->uploads, kPerThread / kPlayersPerThread) << id;
            const auto history = reopened->history(id);
            ASSERT_EQ(history.size(), static_cast<std::size_t>(kPerThread / kPlayersPerThread));
            for (std::size_t k = 0; k < history.size(); ++k) {
                // A thread waits for each reply before it sends the next upload, so a player's
                // history must rise in steps of 50: for p = 7, entry 3 holds 157.
                EXPECT_EQ(history[k].upload.races_played, p + static_cast<int>(k) * kPlayersPerThread) << id;
            }
        }
    }
}

TEST(ServiceTls, AMissingOrUnreadableCertificateStopsTheStart) {
    service_test::TempDir dir("badcert");
    auto store = service::open_sqlite_store(dir.path() / "circuito.db");
    service::RequestLog log(stderr);
    service::ServerOptions options;
    options.port = 0;
    // The key is a proper one, so the certificate is the sole reason for the failure.
    options.cert_file = dir.path() / "missing.pem";
    options.key_file = service_test::tls_pair().key;
    EXPECT_THROW(service::UploadServer(*store, log, options), std::runtime_error);
    { std::ofstream(dir.path() / "garbage.pem") << "not a certificate"; }
    // The temporary stream above is closed at the end of its statement, so the text is in the file
    // before the server reads it.
    options.cert_file = dir.path() / "garbage.pem";
    EXPECT_THROW(service::UploadServer(*store, log, options), std::runtime_error);
}

// Runs each TEST_P of the fixture once per store kind; ServiceTls is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceHttpTest, testing::Values(StoreKind::sqlite, StoreKind::postgres),
                         service_test::store_name);

}  // namespace
