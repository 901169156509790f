// The sending routine in a headless engine against servers on 127.0.0.1: the real service over
// either store, and stand-ins for the ways a server can fail.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "online/profile_upload.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/net/http_client.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "service/service_fixture.h"

namespace {

using State = cls_ControlGeneral::enum_HayConexInternet;
using service_test::StoreKind;
using service_test::StorePlace;
using service_test::tls_pair;
using service_test::TlsPair;

// The controller's part in the test scene: starts the upload on its first frame, as the main
// screen does.
class UploadStarter : public platform::Behaviour {
  public:
    // Takes the summary by value and moves it into the member, so the behaviour keeps its own copy
    // for when on_start runs.
    explicit UploadStarter(InfoUserParaServidor summary) : summary_(std::move(summary)) {}
    void on_start() override {
        start_routine(online::send_profile_upload(engine().services(), summary_, raw_reply));
    }
    // Static, so the buffer handed to the routine is not tied to the life of one behaviour.
    // UploadEngine clears it before it loads the scene, which keeps one test's bytes out of the
    // next.
    static inline std::vector<std::uint8_t> raw_reply;

  private:
    InfoUserParaServidor summary_;
};

// Leaves prd_TipoControl and prd_experiencia unset: the first is sent as an empty "Tc=", the
// second as "Xp=0". The negative money checks that the sign survives the trip, and the empty car
// and event codes check that blank values are still sent.
InfoUserParaServidor summary_of_a_new_player() {
    InfoUserParaServidor s;
    s.prd_id = "5c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f";
    s.prd_bolivares = -300;
    s.prd_CodCarroSeleccionado = "";
    s.prd_UltEventoJugado = "";
    s.prd_SetResolution = "_1280x720";
    s.prd_Idioma = "E";
    s.prd_Velocimetro = "M";
    s.prd_CarrerasJugadas = "0";  // no control value: arrow keys
    return s;
}

// A headless engine with an upload scene and an empty one.
class UploadEngine {
  public:
    UploadEngine(const std::string& host, const TlsPair& trusted,
                 InfoUserParaServidor summary = summary_of_a_new_player())
        : engine_(std::make_unique<platform::HeadlessBackend>()) {
        // The settings must be in place before the scene loads, because its controller starts the
        // upload that uses them.
        auto& settings = engine_.services().settings();
        settings.service_host = host;
        settings.service_ca_file = trusted.cert;
        // Both limits lie far below the ten-second guard of run_until_answered, so a request that
        // times out shows as NO_HAY and is not mistaken for the guard giving up.
        settings.service_connect_timeout_ms = 1000;
        settings.service_timeout_ms = 1500;
        // Captures the summary by copy: the engine keeps this function after the constructor's
        // parameter is gone.
        engine_.scenes().register_scene("upload", [summary](platform::Scene& scene) {
            scene.create_object("controller").add<UploadStarter>(summary);
        });
        engine_.scenes().register_scene("elsewhere",
                                        [](platform::Scene& scene) { scene.create_object("empty"); });
        // The connection state is global. Without this reset an answer left by an earlier test
        // would end run_until_answered before its first frame.
        cls_ControlGeneral::reset_to_start_values();
        UploadStarter::raw_reply.clear();
        engine_.load_scene_now("upload");
    }
    ~UploadEngine() { cls_ControlGeneral::reset_to_start_values(); }

    // Runs frames until the state leaves SE_DESCONECE or ten seconds of real time pass; the
    // frames themselves do not wait, so a short sleep keeps the loop from spinning.
    State run_until_answered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cls_ControlGeneral::g_HayConexInternet == State::SE_DESCONECE &&
               std::chrono::steady_clock::now() < deadline) {
            engine_.run_frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // If the guard expires this is still SE_DESCONECE, so a test that expects SI_HAY or NO_HAY
        // fails instead of hanging.
        return cls_ControlGeneral::g_HayConexInternet;
    }
    platform::Engine& engine() { return engine_; }

  private:
    platform::Engine engine_{std::make_unique<platform::HeadlessBackend>()};
};

// A TLS stand-in that answers every request with one status and body, and keeps the targets.
class CannedServer {
  public:
    CannedServer(int status, std::string body, int delay_ms = 0)
        : server_(tls_pair().cert.c_str(), tls_pair().key.c_str()) {
        // The handler runs on the server's threads after the constructor has returned, so it holds
        // status, body and delay by value and reaches the shared list through this.
        server_.Get(".*",
                    [this, status, body, delay_ms](const httplib::Request& req, httplib::Response& res) {
                        // Sleeps before taking the lock, so targets() is not held up by a slow
                        // answer.
                        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                        {
                            std::lock_guard lock(mutex_);
                            // Recorded before the response is filled in: once the client has its
                            // answer, targets() already includes that request and a test can count
                            // without waiting.
                            targets_.push_back(req.target);
                        }
                        res.status = status;
                        res.set_content(body, "application/json");
                    });
        // Binding first gives port_ its value before the thread exists. listen_after_bind then
        // blocks until stop(), hence the thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the accept loop, so a test can connect as soon as it has the object, and the
        // destructor's stop() finds a running server.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CannedServer() {
        // The order matters: listen_after_bind returns only after stop(), so joining first would
        // wait forever.
        server_.stop();
        thread_.join();
    }
    std::string host() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, because a handler may append while the caller reads.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

  private:
    httplib::SSLServer server_;
    int port_ = 0;
    // Starts out empty and gets its thread in the constructor body, when the mutex and the list
    // declared below it already exist.
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

// Accepts connections (the kernel does, through the backlog) and never says a word.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so sin_port is 0 and the kernel picks a free port; getsockname below finds out
        // which one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Nothing here calls accept or reads. A client's TCP connection succeeds, but its TLS
    // handshake gets no reply, so only the client's own limit can end the wait.
    ~SilentServer() { ::close(fd_); }
    std::string host() const { return "https://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

std::string refused_host() {
    SilentServer closed_at_once;  // takes a free port and gives it back
    // The string is built before the destructor closes the socket, so the caller gets an address
    // where this listener no longer exists.
    return closed_at_once.host();
}

class UploadAgainstTheServiceTest : public testing::TestWithParam<StoreKind> {
  protected:
    // Placed in SetUp because a skip there also keeps the test body from running.
    void SetUp() override { SKIP_WITHOUT_POSTGRES(GetParam()); }
};

TEST_P(UploadAgainstTheServiceTest, AnAcceptedUploadIsSiHayAndTheServiceKeptTheSummary) {
    StorePlace place(GetParam());
    auto store = place.open();
    service_test::RunningService running(*store);
    UploadEngine game(running.host(), tls_pair());
    EXPECT_EQ(cls_ControlGeneral::g_HayConexInternet, State::SE_DESCONECE);  // sent, not answered yet
    EXPECT_EQ(game.run_until_answered(), State::SI_HAY);
    // The accepted answer is the bare quoted OK, not JSON with a prd_Estado field, so the state
    // becomes SI_HAY while this field stays empty.
    EXPECT_FALSE(cls_ControlGeneral::g_obj_DatosServConexInicial.prd_Estado.has_value());

    const auto record = store->player("5c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->latest.money, -300);
    // Empty because the summary sets no control value.
    EXPECT_EQ(record->latest.control, "");
    EXPECT_EQ(record->latest.language, "E");
    EXPECT_EQ(record->latest.last_event, "");
}

TEST_P(UploadAgainstTheServiceTest, AValueTheServiceRefusesIsNoHay) {
    StorePlace place(GetParam());
    auto store = place.open();
    service_test::RunningService running(*store);
    auto summary = summary_of_a_new_player();
    // Sent unencoded, the "&Bs=1" would split off as a second Bs value. Encoded, it stays part of
    // the id, which the service refuses without counting an upload.
    summary.prd_id = "id with spaces&Bs=1";
    UploadEngine game(running.host(), tls_pair(), summary);
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
    EXPECT_EQ(store->statistics().uploads, 0);
}

TEST_P(UploadAgainstTheServiceTest, AServiceWhoseCertificateTheGameDoesNotTrustIsNoHay) {
    StorePlace place(GetParam());
    auto store = place.open();
    service_test::RunningService running(*store);
    // The game is given the certificate of another pair as its CA file, so the TLS handshake fails
    // before a request is sent and the upload count stays at 0.
    UploadEngine game(running.host(), tls_pair("stranger"));
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
    EXPECT_EQ(store->statistics().uploads, 0);
}

TEST_P(UploadAgainstTheServiceTest, AStoreThatFailsGivesAServerErrorAndNoHay) {
    StorePlace place(GetParam());
    auto store = place.open();
    service_test::RunningService running(*store);
    // Broken only after the service has started on a working store, so the failure comes while a
    // request is handled.
    place.break_store();
    UploadEngine game(running.host(), tls_pair());
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
    // NO_HAY alone does not tell a server error from a lost connection, so a plain client sends an
    // upload too and checks for the 503.
    auto client = service_test::client_for(running.port());
    const auto res = client->Get(service_test::upload_target(service_test::sample_upload()).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
}

INSTANTIATE_TEST_SUITE_P(Stores, UploadAgainstTheServiceTest,
                         testing::Values(StoreKind::sqlite, StoreKind::postgres), service_test::store_name);

TEST(UploadReply, OnlyTheExactQuotedOkIsAccepted) {
    struct Case {
        int status;
        std::string body;
        State state;
    };
    // The first case is the only accepted one. The others change the quotes, the letter case, the
    // trailing bytes, the form of the body or the status; the 500 with a correct body shows that
    // the status counts as well.
    const Case cases[] = {
        {200, "\"OK\"", State::SI_HAY},   {200, "OK", State::NO_HAY},
        {200, "\"OK\"\n", State::NO_HAY}, {200, "\"ok\"", State::NO_HAY},
        {200, "", State::NO_HAY},         {200, R"({"prd_Estado":"OK"})", State::NO_HAY},
        {500, "\"OK\"", State::NO_HAY},   {404, "", State::NO_HAY},
    };
    for (const auto& c : cases) {
        // A new server and engine for each case. The engine is declared last and so is destroyed
        // first, while its server still exists.
        CannedServer server(c.status, c.body);
        UploadEngine game(server.host(), tls_pair());
        EXPECT_EQ(game.run_until_answered(), c.state) << c.status << " " << c.body;
        // Exactly one request, so a refused answer is not retried.
        EXPECT_EQ(server.targets().size(), 1u);
    }
}

TEST(UploadReply, TheQueryReachesTheServerPercentEncoded) {
    CannedServer server(200, "\"OK\"");
    auto summary = summary_of_a_new_player();
    summary.prd_id = "a&b=c#d e";
    UploadEngine game(server.host(), tls_pair(), summary);
    // The result does not matter here, but the frames must run for the request to reach the
    // server.
    game.run_until_answered();
    ASSERT_EQ(server.targets().size(), 1u);
    // In the id, & becomes %26, = becomes %3D, # becomes %23 and the space %20. A raw # would
    // begin a fragment and cut off the rest of the query. Values that are empty or unset keep
    // their names, as in "Ue=&CS=" and "Tc=".
    EXPECT_EQ(
        server.targets()[0],
        "/api/zvk/InfoUsuarios/updusuario_alt?Cu=a%26b%3Dc%23d%20e&Bs=-300&Xp=0&Ue=&CS=&Rs=_1280x720&Tc="
        "&Idm=E&CJ=0&Vl=M");
}

TEST(UploadFailure, ARefusedConnectionIsNoHay) {
    UploadEngine game(refused_host(), tls_pair());
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
}

TEST(UploadFailure, AServerThatNeverAnswersEndsInNoHayAtTheTimeLimit) {
    SilentServer silent;
    UploadEngine game(silent.host(), tls_pair());
    // Without a limit the request would still be waiting when the test's guard gives up, and the
    // state would still be SE_DESCONECE.
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
}

TEST(UploadFailure, AnAnswerLaterThanTheTotalTimeLimitIsNoHay) {
    CannedServer slow(200, "\"OK\"", 3000);  // past the 1.5 s limit, long after the connection
    UploadEngine game(slow.host(), tls_pair());
    // The late answer is the accepted one: only the limit makes it a failure.
    EXPECT_EQ(game.run_until_answered(), State::NO_HAY);
}

TEST(UploadFailure, LeavingTheScreenEndsTheUploadAndTheStateStaysPending) {
    SilentServer silent;
    UploadEngine game(silent.host(), tls_pair());
    game.engine().run_frames(3);
    // Shows that a request was really under way; without this check the 0 after the scene change
    // would prove nothing.
    EXPECT_EQ(game.engine().services().http().pending(), 1u);
    // No frame runs between this call and the next check, so the scene change itself must drop the
    // request.
    game.engine().load_scene_now("elsewhere");
    EXPECT_EQ(game.engine().services().http().pending(), 0u);
    // Past the time limit: the cancelled request delivers nothing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    // Two seconds is more than the 1500 ms limit, so a request still alive would time out in this
    // loop and turn the state to NO_HAY. The frames keep running so that such a result could be
    // delivered.
    while (std::chrono::steady_clock::now() < until) {
        game.engine().run_frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(cls_ControlGeneral::g_HayConexInternet, State::SE_DESCONECE);
}

}  // namespace
