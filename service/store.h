#pragma once
// Where the service keeps the uploads: the latest summary of each player (by player id) with its
// time stamps, and every upload in a history. Two kinds behind one interface: SQLite in the data
// folder (one machine), PostgreSQL by connection string (any number of service instances).
// Every operation may be called from many threads at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/upload_parameters.h"

namespace service {

// The store cannot be reached or refused a statement; the upload was not kept.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    protocol::Upload latest;
    std::int64_t first_seen_ms = 0;
    std::int64_t last_seen_ms = 0;
    std::int64_t uploads = 0;
};

struct StoredUpload {
    protocol::Upload upload;
    std::int64_t received_ms = 0;
};

struct Count {
    std::string label;
    std::int64_t count = 0;
    bool operator==(const Count&) const = default;
};

struct Distribution {
    std::int64_t min = 0;
    std::int64_t max = 0;
    double mean = 0;
    std::vector<Count> buckets;  // every bucket, in order, also the empty ones
};

// Over the latest summary of every player.
struct Statistics {
    std::int64_t players = 0;
    std::int64_t uploads = 0;
    std::int64_t races_played = 0;
    Distribution money;
    Distribution experience;
    std::vector<Count> controls;   // "tilt", "gamepad", "joystick", "arrows"
    std::vector<Count> languages;  // "english", "spanish"
};

class Store {
  public:
    virtual ~Store() = default;
    virtual std::string_view kind() const = 0;

    // Adds the upload to the history and makes it the player's latest summary, in one transaction.
    // When it returns, the upload survives a crash of the service. Throws StoreError.
    virtual void record(const protocol::Upload& upload, std::int64_t received_ms) = 0;

    virtual std::optional<PlayerRecord> player(std::string_view player_id) = 0;
    // Oldest first.
    virtual std::vector<StoredUpload> history(std::string_view player_id) = 0;
    virtual Statistics statistics() = 0;
    // Whether a trivial statement goes through now.
    virtual bool healthy() = 0;
};

// Creates the database file and its schema when missing. Throws StoreError.
std::unique_ptr<Store> open_sqlite_store(const std::filesystem::path& file);

// Connects `connections` sessions (at least one) and creates the schema when missing; several
// services may do so at once. Throws StoreError.
std::unique_ptr<Store> open_postgres_store(const std::string& connection_string, int connections);

// Shared by both stores: the buckets the distributions use and the statements that fill them.
namespace statistics_sql {
extern const char* const kMoneyBucket;       // SQL CASE over column money giving the bucket index
extern const char* const kExperienceBucket;  // over column experience
const std::vector<std::string>& money_labels();
const std::vector<std::string>& experience_labels();
std::string control_label(std::string_view value);
std::string language_label(std::string_view value);
}  // namespace statistics_sql

}  // namespace service
