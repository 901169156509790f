#pragma once
// The service's settings: a JSON file (--settings) with command-line options on top.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace service {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServiceSettings {
    std::string listen = "127.0.0.1";
    int port = 8443;
    // Empty: the per-user folder ($XDG_DATA_HOME/circuito-service or ~/.local/share/circuito-service).
    std::filesystem::path data_dir;
    // Empty: <data_dir>/tls/cert.pem and key.pem, as scripts/service.sh makes them.
    std::filesystem::path cert_file;
    std::filesystem::path key_file;
    // A PostgreSQL connection string selects PostgreSQL; empty keeps SQLite in <data_dir>/circuito.db.
    std::string database;
    int threads = 32;
    int database_connections = 8;
    // Empty: standard error.
    std::filesystem::path log_file;
    bool help = false;
};

// Reads --settings FILE first (when given), then the other options over it; fills the defaults
// of data_dir, cert_file and key_file. Throws SettingsError naming the option or key at fault.
ServiceSettings parse_service_settings(int argc, const char* const argv[]);

std::string service_usage();

}  // namespace service
