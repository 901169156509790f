// The circuito-service executable itself: its --help, a start over a store, and kill -9 in the
// middle of a stream of uploads, which must lose none that it acknowledged.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "service_fixture.h"

// Handed to posix_spawn so that the service inherits the test's environment.
extern char** environ;

namespace {

using service_test::client_for;
using service_test::sample_upload;
using service_test::StoreKind;
using service_test::StorePlace;
using service_test::upload_target;
namespace fs = std::filesystem;

const fs::path kBinary = fs::path(CIRCUITO_BIN_DIR) / "circuito-service";

// Binds to port 0, which makes the kernel pick an unused port, reads the choice back with
// getsockname and closes the socket so that the service can bind the port itself. The number must
// be known up front because it goes on the service's command line and into the clients.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Owns one running service. pid_ is positive while there is a child to reap and -1 once wait() has
// collected it, which is how the destructor knows whether anything is left to kill.
class ServiceProcess {
  public:
    ServiceProcess(const StorePlace& place, int port) : port_(port) {
        std::vector<std::string> args = {kBinary.string(),
                                         "--port",
                                         std::to_string(port),
                                         "--data-dir",
                                         place.dir().string(),
                                         "--cert",
                                         service_test::tls_pair().cert.string(),
                                         "--key",
                                         service_test::tls_pair().key.string(),
                                         "--threads",
                                         "24",
                                         "--log-file",
                                         (place.dir() / "requests.log").string()};
        // An empty URL leaves the option out, and the service is given just its data folder.
        if (!place.database_url().empty()) {
            args.push_back("--database");
            args.push_back(place.database_url());
        }
        // argv points into the strings of args, so it is filled after the last push_back; a later
        // one could reallocate args and leave these pointers dangling.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // posix_spawn returns an error number, not -1, hence the comparison with 0. It takes the
        // path as given and does not search PATH.
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + kBinary.string());
        }
    }
    // Ends a child that a failed assertion left running, and reaps it so that no zombie stays
    // behind.
    ~ServiceProcess() {
        if (pid_ > 0) {
            signal(SIGKILL);
            wait();
        }
    }
    // True once /health answers, within ten seconds.
    bool wait_until_up() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // A fresh client per attempt, with 0.2 s to connect, so one stuck attempt does not use
            // up the ten seconds.
            auto client = client_for(port_);
            client->set_connection_timeout(0, 200000);
            if (const auto res = client->Get("/health"); res && res->status == 200) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Call it before wait(). Afterwards pid_ is -1, which kill() takes to mean every process the
    // user may signal.
    void signal(int number) const { ::kill(pid_, number); }
    // The wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    int port_;
    pid_t pid_ = -1;
};

TEST(ServiceExecutable, HelpListsEverySetting) {
    const std::string command = kBinary.string() + " --help";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[1024];
    // fread returns 0 at the end of the output, so the help is read whole before pclose waits for
    // the exit status.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    EXPECT_EQ(::pclose(pipe), 0);
    for (const char* option :
         {"--settings", "--listen", "--port", "--data-dir", "--cert", "--key", "--database", "--threads",
          "--database-connections", "--log-file", "/health", "/api/stats"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

TEST(ServiceExecutable, AnUnknownOptionIsABadCommandLine) {
    const std::string command = kBinary.string() + " --colour red 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

class ServiceKillTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { SKIP_WITHOUT_POSTGRES(GetParam()); }
};

TEST_P(ServiceKillTest, KillNineUnderLoadLosesNoAcknowledgedUploadAndARestartServesThemAll) {
    StorePlace place(GetParam());
    // One port for both runs: the restarted service must come up where the killed one listened.
    const int port = free_port();
    ServiceProcess process(place, port);
    ASSERT_TRUE(process.wait_until_up());

    constexpr int kThreads = 8;
    std::atomic<int> acknowledged_total{0};
    std::atomic<bool> killed{false};
    // Thread t appends to acknowledged[t] alone; the lists are read after the joins.
    std::vector<std::vector<int>> acknowledged(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto client = client_for(port);
            // Bounds the wait for a reply that the killed service will not send, so the threads
            // can be joined.
            client->set_read_timeout(3, 0);
            for (int seq = 0; !killed && seq < 1000000; ++seq) {
                auto u = sample_upload("kill-" + std::to_string(t));
                // The sequence number travels in races_played, so a stored upload can be matched
                // with its acknowledgement later.
                u.races_played = seq;
                const auto res = client->Get(upload_target(u).c_str());
                if (res && res->status == 200 && res->body == "\"OK\"") {
                    acknowledged[t].push_back(seq);
                    ++acknowledged_total;
                }
            }
        });
    }
    // Waits for enough acknowledged uploads, but gives up after 30 s; the check for 1500 below
    // then fails the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (acknowledged_total < 1500 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the service gets no chance to flush anything. killed is set
    // after the child is reaped, which keeps the threads sending while the signal lands.
    process.signal(SIGKILL);
    const int status = process.wait();
    killed = true;
    for (auto& thread : threads) {
        thread.join();
    }
    // The fatal checks stand after the joins: returning from the test with a joinable std::thread
    // would end the whole program.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(acknowledged_total.load(), 1500);

    // Restarted over the same store, the service comes up and stops cleanly on SIGTERM.
    {
        ServiceProcess again(place, port);
        ASSERT_TRUE(again.wait_until_up());
        auto client = client_for(port);
        const auto res = client->Get("/api/stats");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        client.reset();  // an idle kept-alive connection would hold the stop for its time-out
        again.signal(SIGTERM);
        const int stopped = again.wait();
        EXPECT_TRUE(WIFEXITED(stopped) && WEXITSTATUS(stopped) == 0);
    }

    // Opened directly once the second service has exited, so the check does not rely on what the
    // service reports.
    auto store = place.open();
    for (int t = 0; t < kThreads; ++t) {
        const auto history = store->history("kill-" + std::to_string(t));
        std::set<int> stored;
        for (const auto& h : history) {
            stored.insert(h.upload.races_played);
        }
        // Checks one direction, that acknowledged means stored; the size check below bounds the
        // other. With 190 acknowledged uploads the history may hold 191 at most.
        for (int seq : acknowledged[t]) {
            ASSERT_TRUE(stored.count(seq)) << "thread " << t << " lost acknowledged upload " << seq;
        }
        // At most the one upload in flight when the service died went in unacknowledged.
        EXPECT_LE(history.size(), acknowledged[t].size() + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceKillTest, testing::Values(StoreKind::sqlite, StoreKind::postgres),
                         service_test::store_name);

}  // namespace
