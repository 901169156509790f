// circuito-service: the game's web service.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#include "service_settings.h"
#include "store.h"
#include "upload_server.h"

namespace {
service::UploadServer* g_server = nullptr;

void on_signal(int) {
    // httplib's stop() only closes the listening socket and sets a flag.
    if (g_server != nullptr) {
        g_server->stop();
    }
}
}  // namespace

int main(int argc, char** argv) {
    service::ServiceSettings settings;
    try {
        settings = service::parse_service_settings(argc, argv);
    } catch (const service::SettingsError& e) {
        std::cerr << "circuito-service: " << e.what() << "\n";
        return 2;
    }
    if (settings.help) {
        std::cout << service::service_usage();
        return 0;
    }
    std::FILE* log_out = stderr;
    if (!settings.log_file.empty()) {
        log_out = std::fopen(settings.log_file.c_str(), "a");
        if (log_out == nullptr) {
            std::cerr << "circuito-service: cannot open log file " << settings.log_file << "\n";
            return 2;
        }
    }
    try {
        std::unique_ptr<service::Store> store =
            settings.database.empty()
                ? service::open_sqlite_store(settings.data_dir / "circuito.db")
                : service::open_postgres_store(settings.database, settings.database_connections);
        service::RequestLog log(log_out);
        service::ServerOptions options;
        options.listen_host = settings.listen;
        options.port = settings.port;
        options.cert_file = settings.cert_file;
        options.key_file = settings.key_file;
        options.threads = settings.threads;
        service::UploadServer server(*store, log, options);
        g_server = &server;
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
        std::signal(SIGPIPE, SIG_IGN);
        std::cerr << "circuito-service: listening on https://" << settings.listen << ":" << server.port()
                  << " with the " << store->kind() << " store" << std::endl;
        server.run();
        g_server = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "circuito-service: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
