// circuito-service: the game's web service.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <thread>

#include "service_settings.h"
#include "store.h"
#include "upload_server.h"

namespace {
// SIGINT and SIGTERM are blocked in every thread and taken by one waiting thread, which stops the
// server from ordinary code rather than from a signal handler.
sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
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
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread exists: they all inherit it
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
        std::thread stopper([&server, signals] {
            int taken = 0;
            sigwait(&signals, &taken);
            server.stop();
        });
        std::cerr << "circuito-service: listening on https://" << settings.listen << ":" << server.port()
                  << " with the " << store->kind() << " store" << std::endl;
        server.run();
        // run() also returns when listening fails; the stopper then still waits for a signal.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        std::cerr << "circuito-service: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
