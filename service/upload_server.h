#pragma once
// The service's HTTPS front: the upload path, a health check and the statistics, over
// cpp-httplib with TLS. One JSON log line per request.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "store.h"

namespace httplib {
class SSLServer;
}

namespace service {

inline constexpr const char* kHealthPath = "/health";
inline constexpr const char* kStatisticsPath = "/api/stats";

// Where the log lines go; one writer at a time, each line whole.
class RequestLog {
  public:
    explicit RequestLog(std::FILE* out) : out_(out) {}
    void write(const std::string& line);

  private:
    std::mutex mutex_;
    std::FILE* out_;
};

struct ServerOptions {
    std::string listen_host = "127.0.0.1";
    int port = 8443;  // 0: any free port (see UploadServer::port())
    std::filesystem::path cert_file;
    std::filesystem::path key_file;
    int threads = 32;
    // Requests served on one kept-alive connection before the server closes it.
    int keep_alive_requests = 10000;
    int keep_alive_seconds = 5;
    // The clock of the time stamps (milliseconds since 1970); tests pin it.
    std::function<std::int64_t()> clock;
};

class UploadServer {
  public:
    // Loads the certificate and key and binds the port; throws std::runtime_error naming what
    // failed (unreadable certificate or key, port taken).
    UploadServer(Store& store, RequestLog& log, ServerOptions options);
    ~UploadServer();
    UploadServer(const UploadServer&) = delete;
    UploadServer& operator=(const UploadServer&) = delete;

    int port() const { return port_; }
    // Serves until stop(); blocks.
    void run();
    // Serves on a thread of its own.
    void start();
    void stop();

  private:
    Store& store_;
    RequestLog& log_;
    ServerOptions options_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace service
