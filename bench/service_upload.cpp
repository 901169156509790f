// Uploads per second that circuito-service sustains on 127.0.0.1 over HTTPS with kept-alive
// connections, their median and p99 latency, and the store's growth per player.
//
//   bench_service_upload [--store sqlite|postgres] [--clients 16] [--seconds 10] [--service-cores 4]
//                        [--uploads-per-player 5] [--keep yes]
//
// The service runs as its own process, pinned to the first N cores (taskset); the clients run on
// the other cores. PostgreSQL comes from CIRCUITO_TEST_POSTGRES (scripts/postgres.sh start).
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/upload_parameters.h"

// Measures the service from outside by starting it as a child process and loading it over TLS with
// one thread per client. The main function prepares a folder, a certificate and, for PostgreSQL, a
// schema, then spawns the service and polls it until it answers. The client threads run through a
// warm-up and a timed window, steered by two atomic flags, and each fills its own slot of results.
// Once they are joined, the totals and processor time are read while the service still exists, and
// the store is sized after it has exited.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string store = "sqlite";
    int clients = 16;
    double seconds = 10;
    int service_cores = 4;
    int uploads_per_player = 5;
    bool keep = false;  // keep the service's folder (store and request log) and print where it is
};

// Arguments are read in pairs of name and value, so even --keep takes a value, and only "yes"
// turns it on. An unknown name ends the process with status 2.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--store") {
            o.store = value;
        } else if (name == "--clients") {
            o.clients = std::stoi(value);
        } else if (name == "--seconds") {
            o.seconds = std::stod(value);
        } else if (name == "--service-cores") {
            o.service_cores = std::stoi(value);
        } else if (name == "--keep") {
            o.keep = value == "yes";
        } else if (name == "--uploads-per-player") {
            o.uploads_per_player = std::stoi(value);
        } else {
            std::cerr << "unknown option " << name << "\n";
            std::exit(2);
        }
    }
    return o;
}

// Binding with port 0, left by the zeroed address, makes the kernel pick an unused port, and
// getsockname reads back which one. The socket is closed before returning so that the service can
// bind the port itself.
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

bool run_command(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Opens a connection of its own for each call and returns the first column of the first row as
// text. A command without rows gives an empty string, and so does an error, which is also printed
// to stderr.
std::string pg_value(const std::string& conninfo, const std::string& sql) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::cerr << "PostgreSQL: " << PQresultErrorMessage(r);
    }
    PQclear(r);
    PQfinish(conn);
    return out;
}

// The values follow from the arguments alone, so runs send the same sequence. Client and player
// fill 16 digits each, which keeps threads from sharing a player: client 3 with player 5 gives
// 000000000000be03 followed by 0000000000000005. Money and races played grow with seq, so a
// player's successive uploads differ.
protocol::Upload upload_of(int client, int player, int seq) {
    protocol::Upload u;
    // 32 hexadecimal digits, as the game's device identifiers are.
    char id[33];
    std::snprintf(id, sizeof id, "%016x%016x", static_cast<unsigned>(client) + 0xbe00u,
                  static_cast<unsigned>(player));
    u.player_id = id;
    u.money = 80000 + seq;
    u.experience = seq % 60;
    u.last_event = "008";
    u.selected_car = "003";
    u.resolution = "_1280x720";
    u.control = std::to_string(1 + seq % 3);
    u.language = seq % 2 ? "I" : "E";
    u.races_played = seq;
    u.speed_unit = "M";
    return u;
}

// Needs ascending input. The rank is truncated, not interpolated: for 200 samples and p = 0.99,
// 0.99 * 199 = 197.01 picks index 197. The empty case returns early because size() - 1 would wrap
// around.
double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a connection the service has closed then fails with an error the client can
    // count, instead of ending the bench.
    signal(SIGPIPE, SIG_IGN);
    const Options o = parse(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("circuito-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "tls");
    const fs::path cert = dir / "tls/cert.pem";
    const fs::path key = dir / "tls/key.pem";
    // The certificate signs itself, so the clients can load the same file as their authority. The
    // IP entry in subjectAltName is what lets their host check pass, and -nodes leaves the key
    // without a passphrase.
    if (!run_command("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                     "-subj /CN=127.0.0.1 -addext "
                     "subjectAltName=IP:127.0.0.1 -keyout " +
                     key.string() + " -out " + cert.string() + " 2>/dev/null")) {
        std::cerr << "the openssl tool could not make a TLS pair\n";
        return 1;
    }

    std::string conninfo;
    std::string schema;
    if (o.store == "postgres") {
        const char* server = std::getenv("CIRCUITO_TEST_POSTGRES");
        if (!server || !*server) {
            std::cerr << "set CIRCUITO_TEST_POSTGRES (export CIRCUITO_TEST_POSTGRES=\"$(scripts/postgres.sh "
                         "start)\")\n";
            return 2;
        }
        // The process id keeps the schemas of simultaneous runs apart, and the drop below clears
        // one left by an earlier process with the same id.
        schema = "bench_" + std::to_string(::getpid());
        pg_value(server, "DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
        // Setting search_path in the connection string makes unqualified table names resolve to
        // this run's schema, for the service and for the size query below. The option is appended
        // as a keyword, so the server string must be in keyword=value form.
        conninfo = std::string(server) + " options='-csearch_path=" + schema + "'";
    }

    const int port = free_port();
    const unsigned cores = std::thread::hardware_concurrency();
    const std::string service_cpus = "0-" + std::to_string(o.service_cores - 1);
    const std::string client_cpus = std::to_string(o.service_cores) + "-" + std::to_string(cores - 1);
    // taskset sets the affinity and then executes the service in the same process, so the spawned
    // pid is the service's own for the signals, the wait and /proc below. The thread count leaves
    // eight over the load connections: 16 clients give 24.
    std::vector<std::string> args = {"taskset",
                                     "-c",
                                     service_cpus,
                                     std::string(CIRCUITO_BIN_DIR) + "/circuito-service",
                                     "--port",
                                     std::to_string(port),
                                     "--data-dir",
                                     dir.string(),
                                     "--cert",
                                     cert.string(),
                                     "--key",
                                     key.string(),
                                     "--threads",
                                     std::to_string(o.clients + 8),
                                     "--database-connections",
                                     std::to_string(o.clients),
                                     "--log-file",
                                     (dir / "requests.log").string()};
    if (!conninfo.empty()) {
        args.push_back("--database");
        args.push_back(conninfo);
    }
    // These pointers borrow the strings' buffers, so args must be complete before this point and
    // stay unchanged until the spawn. The list has to end with a null pointer.
    std::vector<char*> argv_service;
    for (auto& a : args) {
        argv_service.push_back(a.data());
    }
    argv_service.push_back(nullptr);
    pid_t service_pid = -1;
    if (posix_spawnp(&service_pid, "taskset", nullptr, nullptr, argv_service.data(), environ) != 0) {
        std::cerr << "cannot start the service\n";
        return 1;
    }
    // The load runs on the other cores.
    cpu_set_t client_set;
    CPU_ZERO(&client_set);
    for (unsigned c = static_cast<unsigned>(o.service_cores); c < cores; ++c) {
        CPU_SET(c, &client_set);
    }
    // Pid 0 means the calling thread. Threads created later inherit its mask, so this has to come
    // before the clients are started.
    sched_setaffinity(0, sizeof client_set, &client_set);

    // Each call gives a separate client with its own connection. URL encoding is off so that the
    // query built by upload_query goes out as it is, and TCP_NODELAY keeps small requests from
    // being held back.
    const auto make_client = [&] {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        c->set_ca_cert_path(cert.c_str());
        c->enable_server_certificate_verification(true);
        c->set_keep_alive(true);
        c->set_url_encode(false);
        c->set_tcp_nodelay(true);
        return c;
    };
    bool up = false;
    // A successful spawn does not mean the port is open yet, so the health page is polled, with
    // pauses adding up to 10 seconds at most.
    for (int i = 0; i < 200 && !up; ++i) {
        const auto r = make_client()->Get("/health");
        up = r && r->status == 200;
        if (!up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!up) {
        std::cerr << "the service did not come up\n";
        kill(service_pid, SIGKILL);
        return 1;
    }

    // Each client rotates over its own players; a player gets uploads_per_player uploads on
    // average over the run (the count of players follows from a first estimate of the rate).
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    // One slot per thread, sized before the threads start, so they write without a lock; the main
    // thread reads the slots only after joining.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(o.clients));
    std::vector<long> failures(static_cast<std::size_t>(o.clients), 0);
    // With the defaults this is 6000 * 10 / 16 / 5 = 750 players per client. The minimum of 1
    // keeps the modulo in the loop from dividing by zero.
    const int players_per_client =
        std::max(1, static_cast<int>(6000.0 * o.seconds / o.clients / o.uploads_per_player));
    std::vector<std::thread> threads;
    for (int t = 0; t < o.clients; ++t) {
        // The index is captured by value because the loop changes it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            auto client = make_client();
            auto& mine = latencies[static_cast<std::size_t>(t)];
            mine.reserve(200000);
            // A client sends its next upload only after the last one is answered, so the rate
            // depends on latency: 16 clients at 2 ms each could reach 8000 a second.
            for (int seq = 0; !stop; ++seq) {
                const auto u = upload_of(t, seq % players_per_client, seq);
                const std::string target =
                    std::string(protocol::kUploadPath) + protocol::upload_query(protocol::wire_values(u));
                // The clock starts once the target is built, leaving the bench's own formatting
                // out of the latency.
                const auto start = Clock::now();
                const auto res = client->Get(target.c_str());
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // Failures count during the warm-up too, and they add no latency sample.
                if (!res || res->status != 200 || res->body != protocol::kAcceptedReply) {
                    ++failures[static_cast<std::size_t>(t)];
                    continue;
                }
                // The flag is read on completion, so an upload begun in the warm-up but answered
                // inside the window is counted.
                if (measuring) {
                    mine.push_back(ms);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up: connections, caches
    measuring = true;
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    measuring = false;
    // The rate is divided by the time that really passed, since a sleep can last longer than
    // asked.
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    stop = true;
    for (auto& t : threads) {
        t.join();
    }

    std::vector<double> all;
    long failed = 0;
    for (std::size_t t = 0; t < latencies.size(); ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        failed += failures[t];
    }
    // percentile and the maximum, taken from the last element, both rely on this order.
    std::sort(all.begin(), all.end());

    // Asked before the service is stopped. If it fails, both totals stay 0, the cost per upload
    // prints as 0 and the store line is left out.
    const auto stats = make_client()->Get("/api/stats");
    long long players = 0;
    long long uploads = 0;
    if (stats && stats->status == 200) {
        // Finds the quoted key and its colon, then parses the number after them; the 3 skips two
        // quotes and the colon. A missing key gives 0.
        const auto find_number = [&](const std::string& key) {
            const auto at = stats->body.find("\"" + key + "\":");
            return at == std::string::npos ? 0LL : std::stoll(stats->body.substr(at + key.size() + 3));
        };
        players = find_number("players");
        uploads = find_number("uploads");
    }
    // The service's processor time (user and system) over its whole run, the warm-up included.
    double service_cpu_seconds = 0;
    // This has to be read before waitpid, which removes the process's entry.
    if (std::FILE* stat = std::fopen(("/proc/" + std::to_string(service_pid) + "/stat").c_str(), "r")) {
        char text[4096] = {};
        const std::size_t n = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        std::string fields(text, n);
        // The command name may itself contain spaces or parentheses, so the last closing one marks
        // its end.
        fields = fields.substr(fields.rfind(')') + 2);  // past the command name
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        // Eleven fields, starting with the state letter, are skipped to reach the user and system
        // times, both in clock ticks.
        std::sscanf(fields.c_str(), "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime);
        service_cpu_seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    kill(service_pid, SIGTERM);
    int status = 0;
    // Waiting for the exit means the store is measured after the service has stopped writing.
    waitpid(service_pid, &status, 0);

    double store_bytes = 0;
    if (o.store == "sqlite") {
        // The write-ahead log can hold pages not yet copied into the database file, so both count;
        // a file that is absent adds 0.
        for (const char* name : {"circuito.db", "circuito.db-wal"}) {
            std::error_code ignored;
            const auto size = fs::file_size(dir / name, ignored);
            store_bytes += ignored ? 0 : static_cast<double>(size);
        }
    } else {
        pg_value(conninfo, "VACUUM ANALYZE players; VACUUM ANALYZE uploads");
        // pg_partition_tree lists each table with its partitions, and the total size includes
        // their indexes and TOAST data.
        store_bytes = std::stod(pg_value(conninfo,
                                         "SELECT COALESCE(SUM(pg_total_relation_size(relid)), 0) FROM "
                                         "(SELECT relid FROM pg_partition_tree('players') UNION ALL "
                                         "SELECT relid FROM pg_partition_tree('uploads')) parts"));
        // The schema goes once it has been measured, even with --keep, which preserves only the
        // folder.
        pg_value(std::getenv("CIRCUITO_TEST_POSTGRES"), "DROP SCHEMA " + schema + " CASCADE");
    }
    if (o.keep) {
        std::printf("kept %s\n", dir.string().c_str());
    } else {
        fs::remove_all(dir);
    }

    std::printf("store=%s clients=%d service_cores=%d seconds=%.1f\n", o.store.c_str(), o.clients,
                o.service_cores, elapsed);
    std::printf("uploads_per_second=%.0f median_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.3f failed=%ld\n",
                static_cast<double>(all.size()) / elapsed, percentile(all, 0.5), percentile(all, 0.99),
                percentile(all, 0.999), all.empty() ? 0.0 : all.back(), failed);
    // Both figures cover the whole run, so the total is divided by the service's own upload count
    // and not by the samples of the timed window.
    std::printf("service_cpu_seconds=%.2f service_cpu_us_per_upload=%.0f\n", service_cpu_seconds,
                uploads > 0 ? service_cpu_seconds * 1e6 / static_cast<double>(uploads) : 0.0);
    if (players > 0) {
        std::printf(
            "players=%lld uploads=%lld store_bytes=%.0f bytes_per_player=%.0f bytes_per_upload=%.0f\n",
            players, uploads, store_bytes, store_bytes / static_cast<double>(players),
            store_bytes / static_cast<double>(std::max(1LL, uploads)));
    }
    // A single failed upload, even in the warm-up, makes the exit status 1.
    return failed == 0 ? 0 : 1;
}
