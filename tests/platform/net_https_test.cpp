/*
 * Checks over a real TLS connection that the client accepts a server only when the configured
 * certificate vouches for it. The fixture uses the openssl command line tool twice: first to make
 * two self-signed certificates, then as a child process that serves one of them on a loopback
 * port. Each fetch() builds a new client with a given certificate file and polls until the reply
 * is delivered. The child must be listening before the first fetch, and it is stopped before its
 * folder is removed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net_loopback_server.h"
#include "platform/net/http_client.h"

// POSIX leaves it to the program to declare this variable. It hands the test's own environment to
// the spawned tools.
extern char** environ;

namespace fs = std::filesystem;
using platform::HttpClient;
using platform::HttpClientOptions;
using platform::HttpOutcome;
using platform::HttpRequest;

namespace {

// Runs a program found through PATH and waits for it. Returns its exit status, or -1 when it could
// not be started or did not exit normally.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        // The pointers go into the strings of args, which must not change or go away before the
        // spawn.
        argv.push_back(a.data());
    }
    // The argument list has to end with a null pointer.
    argv.push_back(nullptr);
    // The tool's progress dots go nowhere.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptor 2 is the standard error stream.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tries one plain TCP connection, without a TLS handshake, to learn whether the server is
// listening yet.
bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A TLS server on 127.0.0.1 (the openssl tool's test server, which answers GET / with a status
// page) whose certificate is self-signed, so only a client given that certificate trusts it.
class LoopbackTls : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("circuito-tls-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Both certificates carry the same name and address and differ in their keys. The server
        // uses the first, so a refusal with the second is down to trust and not to a wrong name.
        for (const char* name : {"server", "stranger"}) {
            const std::string base = (dir_ / name).string();
            ASSERT_EQ(
                run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", base + "-key.pem", "-out", base + "-cert.pem", "-days", "2",
                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}),
                0)
                << "the openssl tool is needed to make a test certificate";
        }
        // The port was free a moment ago, and the openssl server is told to take it.
        port_ = net_test::closed_port();
        std::vector<std::string> args = {"openssl",
                                         "s_server",
                                         "-quiet",
                                         "-accept",
                                         "127.0.0.1:" + std::to_string(port_),
                                         "-cert",
                                         (dir_ / "server-cert.pem").string(),
                                         "-key",
                                         (dir_ / "server-key.pem").string(),
                                         "-www"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&server_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // The spawn returns before the server listens, so this tries for about five seconds (500
        // times 10 ms).
        for (int i = 0; i < 500 && !accepts_connections(port_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(accepts_connections(port_));
    }

    void TearDown() override {
        // Setup may have failed before the server was started. The check matters because kill()
        // with -1 would signal every process the user may signal.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    platform::HttpResponse fetch(const fs::path& ca_file) {
        HttpClientOptions options;
        options.ca_file = ca_file;
        HttpClient client(options);
        HttpRequest request = client.get("https://127.0.0.1:" + std::to_string(port_) + "/");
        for (int frame = 0; frame < 2000 && !request.done(); ++frame) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(request.done());
        // The response is read only from a finished request. Otherwise an empty one is returned,
        // after the failure has been recorded above.
        return request.done() ? request.response() : platform::HttpResponse{};
    }

    fs::path dir_;
    int port_ = 0;
    pid_t server_ = -1;
};

TEST_F(LoopbackTls, TrustsOnlyTheConfiguredCertificate) {
    const platform::HttpResponse trusted = fetch(dir_ / "server-cert.pem");
    EXPECT_EQ(trusted.outcome, HttpOutcome::success) << trusted.error;
    EXPECT_EQ(trusted.status, 200);
    EXPECT_NE(trusted.text.find("<HTML>"), std::string::npos);

    const platform::HttpResponse stranger = fetch(dir_ / "stranger-cert.pem");
    EXPECT_EQ(stranger.outcome, HttpOutcome::network_error);
    EXPECT_EQ(stranger.status, 0);

    // With no file configured, the self-signed certificate has nothing to vouch for it.
    const platform::HttpResponse system_store = fetch({});
    EXPECT_EQ(system_store.outcome, HttpOutcome::network_error);

    const platform::HttpResponse missing = fetch(dir_ / "missing.pem");
    EXPECT_EQ(missing.outcome, HttpOutcome::network_error);
    // A certificate file that does not exist fails the request with a message naming it, and the
    // client does not go on without it.
    EXPECT_NE(missing.error.find("missing.pem"), std::string::npos) << missing.error;
}

}  // namespace
