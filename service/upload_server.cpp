/*
 * Answers HTTPS requests for uploads, health and statistics out of a Store, with JSON replies and
 * JSON log lines. The constructor does all the setup: it checks the certificate, registers the
 * handlers and binds the port, so run() or start() only has to begin serving. A request passes the
 * pre-routing handler, which resets the thread's log state, then its route handler, then the error
 * handler when the status is an error, and last the logger. Handlers run at the same time on pool
 * threads, so the request's start and refusal travel to the logger in thread-local variables.
 */
#include "upload_server.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace service {

namespace {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

// What the log line of the request being served on this thread adds: its start and why it was
// refused. A server thread serves one request at a time.
thread_local SteadyClock::time_point t_started;
// Set by refuse() and read by the logger. It outlives the request on its pool thread, so it must
// be cleared before the next one, or a good upload would be logged with the previous refusal.
thread_local std::string t_refusal;

std::int64_t system_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Seconds and milliseconds come from one clock reading, so they cannot straddle a second. 1500 ms
// after the epoch gives 1970-01-01T00:00:01.500Z: the seconds go through gmtime_r, and 1500 % 1000
// leaves 500.
std::string utc_now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    // The reentrant form is needed because several pool threads may log at once, and gmtime()
    // shares one static buffer.
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

void reply_json(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The client gets the parameter as a field of its own, the log gets it as a prefix: error
// "missing" with parameter "name" is logged as "name: missing". Without a parameter, the field is
// left out.
void refuse(httplib::Response& res, int status, const std::string& error, const std::string& parameter = {}) {
    Json body = {{"error", error}};
    if (!parameter.empty()) {
        body["parameter"] = parameter;
    }
    t_refusal = parameter.empty() ? error : parameter + ": " + error;
    reply_json(res, status, body);
}

Json counts_json(const std::vector<Count>& counts) {
    // Starts as an object so that no counts give {} and not null. A label that occurs twice keeps
    // its last count.
    Json out = Json::object();
    for (const auto& c : counts) {
        out[c.label] = c.count;
    }
    return out;
}

Json distribution_json(const Distribution& d) {
    return {{"min", d.min}, {"max", d.max}, {"mean", d.mean}, {"buckets", counts_json(d.buckets)}};
}

}  // namespace

void RequestLog::write(const std::string& line) {
    // The lock covers text, newline and flush together; otherwise lines of two threads could mix.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

// The store and the log are kept by reference and must outlive the server.
UploadServer::UploadServer(Store& store, RequestLog& log, ServerOptions options)
    : store_(store), log_(log), options_(std::move(options)) {
    // An empty std::function throws when called, so the default must be in place before a request
    // is served.
    if (!options_.clock) {
        options_.clock = system_ms;
    }
    for (const auto& file : {options_.cert_file, options_.key_file}) {
        if (file.empty() || !std::filesystem::is_regular_file(file)) {
            throw std::runtime_error("TLS certificate or key file not found: " +
                                     (file.empty() ? std::string("(not set)") : file.string()) +
                                     " (scripts/service.sh cert makes a local pair)");
        }
    }
    server_ = std::make_unique<httplib::SSLServer>(options_.cert_file.c_str(), options_.key_file.c_str());
    // Catches files that exist but do not load as a certificate and key.
    if (!server_->is_valid()) {
        throw std::runtime_error("cannot load the TLS certificate " + options_.cert_file.string() +
                                 " and key " + options_.key_file.string());
    }
    // A kept-alive connection holds its worker while it idles, so a single thread could be blocked
    // by one quiet client. A setting of 0 or 1 becomes 2.
    const int threads = std::max(2, options_.threads);
    // Runs later, when listening begins, hence the copy of the count. The server takes ownership
    // of the returned pool.
    server_->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    // Clamped before the cast: -1 turned into size_t would be a huge limit.
    server_->set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, options_.keep_alive_requests)));
    server_->set_keep_alive_timeout(options_.keep_alive_seconds);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(4096);

    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_started = SteadyClock::now();
        t_refusal.clear();
        // Unhandled lets routing go on; Handled would end the request here.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server_->Get(std::string(protocol::kUploadPath),
                 [this](const httplib::Request& req, httplib::Response& res) {
                     // The raw target, decoded by the rules the game encodes with: httplib's own parameter
                     // map would fold "+" into a space and hide duplicates.
                     const auto parsed = protocol::parse_upload_target(req.target);
                     // The return matters: without an upload, the dereference below would be
                     // invalid.
                     if (!parsed.upload) {
                         refuse(res, 400, parsed.error.reason, parsed.error.parameter);
                         return;
                     }
                     // Only a StoreError becomes a 503 with its text; other exceptions reach the
                     // exception handler and become a 500.
                     try {
                         store_.record(*parsed.upload, options_.clock());
                     } catch (const StoreError& e) {
                         refuse(res, 503, std::string("the store could not keep the upload: ") + e.what());
                         return;
                     }
                     res.status = 200;
                     res.set_content(std::string(protocol::kAcceptedReply), "application/json");
                 });
    // Registered for the other common methods so that they get a 405 with the Allow header HTTP
    // asks for, instead of "no such path".
    const auto not_allowed = [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "GET");
        refuse(res, 405, "only GET is served here");
    };
    server_->Post(std::string(protocol::kUploadPath), not_allowed);
    server_->Put(std::string(protocol::kUploadPath), not_allowed);
    server_->Delete(std::string(protocol::kUploadPath), not_allowed);

    server_->Get(kHealthPath, [this](const httplib::Request&, httplib::Response& res) {
        // The status alone tells a monitor the result. An unhealthy store does not pass through
        // refuse(), so its log line has no "error".
        const bool ok = store_.healthy();
        reply_json(res, ok ? 200 : 503,
                   {{"status", ok ? "ok" : "store unavailable"}, {"store", store_.kind()}});
    });

    server_->Get(kStatisticsPath, [this](const httplib::Request&, httplib::Response& res) {
        Statistics s;
        try {
            s = store_.statistics();
        } catch (const StoreError& e) {
            refuse(res, 503, std::string("the store could not be read: ") + e.what());
            return;
        }
        reply_json(res, 200,
                   {{"players", s.players},
                    {"uploads", s.uploads},
                    {"races_played", s.races_played},
                    {"money", distribution_json(s.money)},
                    {"experience", distribution_json(s.experience)},
                    {"controls", counts_json(s.controls)},
                    {"languages", counts_json(s.languages)}});
    });

    // Called for error statuses, including those set by refuse(). A reply that already has a body
    // is left alone, or its precise reason would be replaced by "bad request" here and in the log.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) {
            return;
        }
        if (res.status == 404) {
            refuse(res, 404, "no such path");
        } else {
            refuse(res, res.status, "bad request");
        }
    });
    // The exception's own text goes neither to the client nor to the log.
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        refuse(res, 500, "internal error");
    });

    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // Rounded below to three decimals: 1.23456 ms becomes 1234.56, then 1235, then 1.235.
        const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - t_started).count();
        // The path without its query: the query carries the player's data.
        Json line = {{"time", utc_now()},       {"remote", req.remote_addr},
                     {"method", req.method},    {"path", req.path},
                     {"status", res.status},    {"ms", std::round(ms * 1000) / 1000},
                     {"bytes", res.body.size()}};
        if (!t_refusal.empty()) {
            line["error"] = t_refusal;
        }
        // The path may hold bytes that are not UTF-8, on which a plain dump() throws; the replace
        // handler writes a substitute character.
        log_.write(line.dump(-1, ' ', false, Json::error_handler_t::replace));
    });

    // Binding here and not in run() makes port() valid, and a taken port known, before serving
    // starts.
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.listen_host);
    } else if (server_->bind_to_port(options_.listen_host, options_.port)) {
        port_ = options_.port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("cannot listen on " + options_.listen_host + ":" +
                                 std::to_string(options_.port));
    }
}

UploadServer::~UploadServer() {
    // The thread must be joined before the members go: it uses server_, and destroying a joinable
    // std::thread ends the process.
    stop();
}

void UploadServer::run() {
    server_->listen_after_bind();
}

void UploadServer::start() {
    thread_ = std::thread([this] { run(); });
    // listen_after_bind() sets the running flag only once its thread is in; stop() before that
    // would be lost.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    // Gives up waiting after five seconds and returns without an error.
    while (!server_->is_running() && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// May be called again, as the destructor does, since a joined thread is no longer joinable. It
// must not be called from a request handler: the join would wait for a thread that itself waits
// for that handler.
void UploadServer::stop() {
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace service
