#pragma once
// Helpers for tests that talk to a real circuito-service on 127.0.0.1: self-signed TLS pairs,
// a store of either kind, the service running in the test's process, and an HTTPS client.
// PostgreSQL tests find a server through CIRCUITO_TEST_POSTGRES (a "key=value" connection
// string, as scripts/postgres.sh start prints) and skip without one.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "store.h"
#include "upload_server.h"

namespace service_test {

namespace fs = std::filesystem;

// The test clients write to services that a test kills: a broken connection must be an error
// return, not a signal that ends the test process.
inline const bool kBrokenPipesIgnored = (std::signal(SIGPIPE, SIG_IGN), true);

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempDir {
  public:
    explicit TempDir(const std::string& tag) {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("circuito-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

struct TlsPair {
    fs::path cert;
    fs::path key;
};

// A self-signed pair for 127.0.0.1, made once per name and test process with the openssl tool.
inline const TlsPair& tls_pair(const std::string& name = "service") {
    static std::mutex mutex;
    static std::map<std::string, TlsPair> pairs;
    static TempDir dir("tls");
    std::lock_guard lock(mutex);
    if (const auto found = pairs.find(name); found != pairs.end()) {
        return found->second;
    }
    TlsPair pair{dir.path() / (name + "-cert.pem"), dir.path() / (name + "-key.pem")};
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        pair.key.string() + "' -out '" + pair.cert.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(pair.cert)) {
        throw std::runtime_error("the openssl tool could not make a TLS pair");
    }
    return pairs.emplace(name, pair).first->second;
}

enum class StoreKind { sqlite, postgres };

inline std::string store_name(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::sqlite ? "SQLite" : "PostgreSQL";
}

inline std::string postgres_server() {
    const char* url = std::getenv("CIRCUITO_TEST_POSTGRES");
    return url ? url : "";
}

// A schema of its own on the test server, so that test processes running side by side never see
// each other's rows; dropped with the object.
class PostgresSchema {
  public:
    PostgresSchema() {
        static std::atomic<int> counter{0};
        name_ = "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
    }
    ~PostgresSchema() {
        try {
            exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
        } catch (const std::exception&) {
        }
    }
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;
    std::string url() const { return postgres_server() + " options='-csearch_path=" + name_ + "'"; }

    void exec(const std::string& sql) {
        PGconn* conn = PQconnectdb(postgres_server().c_str());
        PGresult* result = PQexec(conn, ("SET client_min_messages = warning; " + sql).c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string error = PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
        if (!ok) {
            throw std::runtime_error("PostgreSQL test schema: " + error);
        }
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// A store of the given kind in its own place; reopen() gives a second store over the same data,
// as a restarted service would open it.
class StorePlace {
  public:
    explicit StorePlace(StoreKind kind) : kind_(kind), dir_("store") {
        if (kind == StoreKind::postgres) {
            schema_ = std::make_unique<PostgresSchema>();
        }
    }
    std::unique_ptr<service::Store> open() const {
        return kind_ == StoreKind::sqlite ? service::open_sqlite_store(db_file())
                                          : service::open_postgres_store(schema_->url(), 8);
    }
    fs::path db_file() const { return dir_.path() / "circuito.db"; }
    // Takes the history table away behind the store's back, so that every upload fails in it.
    void break_store() const {
        if (schema_) {
            schema_->exec("DROP TABLE " + schema_->name() + ".uploads");
            return;
        }
        sqlite3* db = nullptr;
        sqlite3_open(db_file().c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        const int code = sqlite3_exec(db, "DROP TABLE uploads", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (code != SQLITE_OK) {
            throw std::runtime_error("cannot drop the SQLite history table");
        }
    }
    std::string database_url() const { return schema_ ? schema_->url() : std::string(); }
    const fs::path& dir() const { return dir_.path(); }

  private:
    StoreKind kind_;
    TempDir dir_;
    std::unique_ptr<PostgresSchema> schema_;
};

#define SKIP_WITHOUT_POSTGRES(kind)                                                               \
    if ((kind) == service_test::StoreKind::postgres && service_test::postgres_server().empty()) { \
        GTEST_SKIP() << "no PostgreSQL test server: start one with "                              \
                        "'export CIRCUITO_TEST_POSTGRES=\"$(scripts/postgres.sh start)\"'";       \
    }

// The service in this process, on a free port of 127.0.0.1.
class RunningService {
  public:
    explicit RunningService(service::Store& store, const TlsPair& pair = tls_pair(), int threads = 24)
        : log_file_(std::tmpfile()), log_(log_file_) {
        service::ServerOptions options;
        options.port = 0;
        options.cert_file = pair.cert;
        options.key_file = pair.key;
        options.threads = threads;
        server_ = std::make_unique<service::UploadServer>(store, log_, options);
        server_->start();
    }
    ~RunningService() {
        server_->stop();
        std::fclose(log_file_);
    }
    int port() const { return server_->port(); }
    std::string host() const { return "https://127.0.0.1:" + std::to_string(port()); }
    // The log lines so far.
    std::string log_text() const {
        std::fflush(log_file_);
        std::string text;
        std::rewind(log_file_);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, log_file_)) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

  private:
    std::FILE* log_file_;
    service::RequestLog log_;
    std::unique_ptr<service::UploadServer> server_;
};

// An HTTPS client that trusts the test pair and sends targets exactly as written.
inline std::unique_ptr<httplib::SSLClient> client_for(int port, const TlsPair& pair = tls_pair()) {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    client->set_ca_cert_path(pair.cert.c_str());
    client->enable_server_certificate_verification(true);
    client->set_url_encode(false);
    client->set_keep_alive(true);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    return client;
}

inline protocol::Upload sample_upload(std::string id = "3f2a9c0d11e24b7f8a6d5c4b3a291807") {
    protocol::Upload u;
    u.player_id = std::move(id);
    u.money = 80000;
    u.experience = 12;
    u.last_event = "008";
    u.selected_car = "003";
    u.resolution = "_1280x720";
    u.control = "1";
    u.language = "I";
    u.races_played = 9;
    u.speed_unit = "M";
    return u;
}

inline std::string upload_target(const protocol::Upload& u) {
    return std::string(protocol::kUploadPath) + protocol::upload_query(protocol::wire_values(u));
}

}  // namespace service_test
