/*
 * Turns the command line and an optional JSON file into one ServiceSettings. The arguments are
 * only collected at first; the file is then applied, and the collected options after it, so an
 * option wins over the same key in the file. Both sources go through apply() as text and so share
 * one set of names and range checks. Paths still empty at the end get their defaults, the data
 * folder first because the certificate and key paths are built from it. Bad input is reported as a
 * SettingsError.
 */
#include "service_settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace service {

namespace {

using Json = nlohmann::json;

// Accepts the text only if the number fills it entirely and lies within min and max, both
// included. from_chars skips no blanks and takes no plus sign, so "80 ", "+80" and "8443x" are
// refused, as are an empty text and a number too large for int. With the limits 2 to 1024, "1"
// fails and "2" passes.
int to_int(const std::string& name, const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw SettingsError(name + " must be a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max) + ", not \"" + text + "\"");
    }
    return value;
}

// Applies one setting by its option name (without the dashes).
void apply(ServiceSettings& s, const std::string& name, const std::string& value) {
    if (name == "listen") {
        s.listen = value;
    } else if (name == "port") {
        s.port = to_int("port", value, 0, 65535);
    } else if (name == "data-dir") {
        s.data_dir = value;
    } else if (name == "cert") {
        s.cert_file = value;
    } else if (name == "key") {
        s.key_file = value;
    } else if (name == "database") {
        s.database = value;
    } else if (name == "threads") {
        s.threads = to_int("threads", value, 2, 1024);
    } else if (name == "database-connections") {
        s.database_connections = to_int("database-connections", value, 1, 256);
    } else if (name == "log-file") {
        s.log_file = value;
    } else {
        throw SettingsError("unknown option --" + name + " (see --help)");
    }
}

// Applies each key of the file as if it were an option. An empty file fails too, since it holds no
// JSON object.
void read_file(ServiceSettings& s, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SettingsError("cannot open settings file " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next check reports as a SettingsError.
    const Json root = Json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        throw SettingsError("settings file " + path.string() + " must hold one JSON object");
    }
    for (const auto& [key, value] : root.items()) {
        std::string as_text;
        if (value.is_string()) {
            as_text = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Turned back into text so that 8443 and "8443" meet the same checks in apply().
            // Fractions, booleans, null, arrays and nested objects are refused.
            as_text = std::to_string(value.get<long long>());
        } else {
            throw SettingsError("settings file " + path.string() + ": key \"" + key +
                                "\" has the wrong type");
        }
        try {
            apply(s, key, as_text);
        } catch (const SettingsError& e) {
            // Thrown again with the file's name, as apply() words its messages for command-line
            // options.
            throw SettingsError("settings file " + path.string() + ": " + e.what());
        }
    }
}

// A variable that is set but empty counts as unset. With neither variable, the folder is relative
// to the working directory.
std::filesystem::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "circuito-service";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/circuito-service";
    }
    return "circuito-service-data";
}

}  // namespace

ServiceSettings parse_service_settings(int argc, const char* const argv[]) {
    std::vector<std::pair<std::string, std::string>> options;
    std::filesystem::path settings_file;
    ServiceSettings s;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after the flag, so a later faulty option still throws.
            s.help = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            throw SettingsError("unexpected argument \"" + arg + "\" (see --help)");
        }
        arg = arg.substr(2);
        std::string value;
        // Splits at the first equals sign only: "--database=host=a dbname=b" gives the name
        // "database" and the value "host=a dbname=b".
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw SettingsError("option --" + arg + " needs a value");
        }
        if (arg == "settings") {
            settings_file = value;
        } else {
            // Kept in order, so the last of several equal options wins. Names and values are
            // checked only in apply().
            options.emplace_back(arg, value);
        }
    }
    if (!settings_file.empty()) {
        read_file(s, settings_file);
    }
    for (const auto& [name, value] : options) {
        apply(s, name, value);
    }
    // An option given with an empty value, such as "--data-dir=", clears what the file set and
    // brings the default back.
    if (s.data_dir.empty()) {
        s.data_dir = default_data_dir();
    }
    if (s.cert_file.empty()) {
        s.cert_file = s.data_dir / "tls" / "cert.pem";
    }
    if (s.key_file.empty()) {
        s.key_file = s.data_dir / "tls" / "key.pem";
    }
    return s;
}

// The defaults in this text are typed by hand; change them together with the initial values in
// ServiceSettings.
std::string service_usage() {
    return R"(Usage: circuito-service [options]

The game's web service: takes the profile uploads over HTTPS and keeps them.

Settings (a JSON file of the same names without the dashes, given by --settings, lies under the options):
  --settings FILE            read settings from FILE first
  --listen HOST              address to listen on (default 127.0.0.1)
  --port N                   port (default 8443; 0 picks a free one)
  --data-dir DIR             the service's folder: SQLite store and TLS pair
                             (default $XDG_DATA_HOME/circuito-service or ~/.local/share/circuito-service)
  --cert FILE                TLS certificate, PEM (default DATA/tls/cert.pem)
  --key FILE                 TLS private key, PEM (default DATA/tls/key.pem)
  --database CONNINFO        a PostgreSQL connection string ("host=... dbname=..." or postgresql://...);
                             empty (default) keeps the SQLite store DATA/circuito.db
  --threads N                request threads, one per open connection (default 32)
  --database-connections N   PostgreSQL sessions (default 8)
  --log-file FILE            one JSON line per request (default standard error)
  --help                     this text

Paths served:
  GET /api/zvk/InfoUsuarios/updusuario_alt?Cu=&Bs=&Xp=&Ue=&CS=&Rs=&Tc=&Idm=&CJ=&Vl=
                             an upload: "OK" (a JSON string) when kept, 400 with a JSON error otherwise
  GET /health                200 {"status":"ok"} while the store answers
  GET /api/stats             players, uploads, races played, money and experience, controls, languages

scripts/service.sh starts and stops a local service and makes its self-signed TLS pair.
)";
}

}  // namespace service
