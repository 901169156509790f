// The PostgreSQL store: a pool of sessions, each with its statements prepared once. The service
// keeps no state of its own, so any number of services may share one database. Both tables are
// partitioned by a hash of the player id; a player's summary and history live in one partition.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "store.h"

namespace service {

namespace {

// The number of hash partitions of each table. Changing it does not reshape a database that
// already exists. With 32 against tables made with 16, players_p0 to players_p15 are skipped as
// present, and players_p16 (modulus 32, remainder 16) is refused because it overlaps players_p0
// (modulus 16, remainder 0).
constexpr int kPartitions = 16;
// Taken while the schema is made, so that services starting together do not race on it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(7283451)";
// Advisory locks belong to the session that took them, so this has to run on the same session as
// kSchemaLock and with the same key.
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7283451)";

// Builds the whole schema as one string of several commands, each with IF NOT EXISTS, so it can
// run at every start. The key of uploads is (player_id, id) rather than id alone because
// PostgreSQL requires a primary key of a partitioned table to include the partition column.
std::string schema_sql() {
    std::string sql = R"sql(
CREATE TABLE IF NOT EXISTS players (
    player_id     text NOT NULL PRIMARY KEY,
    money         integer NOT NULL,
    experience    integer NOT NULL,
    last_event    text NOT NULL,
    selected_car  text NOT NULL,
    resolution    text NOT NULL,
    control       text NOT NULL,
    language      text NOT NULL,
    races_played  integer NOT NULL,
    speed_unit    text NOT NULL,
    first_seen_ms bigint NOT NULL,
    last_seen_ms  bigint NOT NULL,
    uploads       bigint NOT NULL
) PARTITION BY HASH (player_id);
CREATE TABLE IF NOT EXISTS uploads (
    id            bigserial NOT NULL,
    player_id     text NOT NULL,
    received_ms   bigint NOT NULL,
    money         integer NOT NULL,
    experience    integer NOT NULL,
    last_event    text NOT NULL,
    selected_car  text NOT NULL,
    resolution    text NOT NULL,
    control       text NOT NULL,
    language      text NOT NULL,
    races_played  integer NOT NULL,
    speed_unit    text NOT NULL,
    PRIMARY KEY (player_id, id)
) PARTITION BY HASH (player_id);
)sql";
    for (int i = 0; i < kPartitions; ++i) {
        const std::string n = std::to_string(i);
        // For i = 3 this gives MODULUS 16, REMAINDER 3. The remainders 0 to 15 together cover
        // every hash value; a row whose remainder had no partition would be refused on insert.
        const std::string bounds =
            " FOR VALUES WITH (MODULUS " + std::to_string(kPartitions) + ", REMAINDER " + n + ");\n";
        sql += "CREATE TABLE IF NOT EXISTS players_p" + n + " PARTITION OF players" + bounds;
        sql += "CREATE TABLE IF NOT EXISTS uploads_p" + n + " PARTITION OF uploads" + bounds;
    }
    return sql;
}

// One statement: the history row and the summary commit together or not at all.
constexpr const char* kRecord =
    "WITH history AS (INSERT INTO uploads (player_id, received_ms, money, experience, last_event, "
    "selected_car, resolution, control, language, races_played, speed_unit) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)) "
    "INSERT INTO players (player_id, first_seen_ms, last_seen_ms, money, experience, last_event, "
    "selected_car, "
    "resolution, control, language, races_played, speed_unit, uploads) "
    "VALUES ($1, $2, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 1) "
    "ON CONFLICT (player_id) DO UPDATE SET last_seen_ms = excluded.last_seen_ms, money = excluded.money, "
    "experience = excluded.experience, last_event = excluded.last_event, selected_car = "
    "excluded.selected_car, "
    "resolution = excluded.resolution, control = excluded.control, language = excluded.language, "
    "races_played = excluded.races_played, speed_unit = excluded.speed_unit, uploads = players.uploads + 1";

// The order is a contract with read_upload, which reads these as columns 0 to 8. Queries append
// their own columns after them, starting at 9. The player id is left out, so callers fill it in
// themselves.
constexpr const char* kUploadColumns =
    "money, experience, last_event, selected_car, resolution, control, language, races_played, speed_unit";

// Owns one PGresult and frees it exactly once. Values arrive in libpq's text format, so the
// numeric readers parse strings. A NULL column reads as an empty string, on which stoll and stod
// throw, so queries must not return NULL in a column read as a number.
class Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    // The moved-from object is left holding null, which PQclear accepts, so its destructor does
    // nothing.
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    Result& operator=(Result&&) = delete;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }
    int rows() const { return PQntuples(result_); }
    std::string text(int row, int column) const { return PQgetvalue(result_, row, column); }
    std::int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
    double real(int row, int column) const { return std::stod(text(row, column)); }

  private:
    PGresult* result_;
};

// One connection together with the knowledge of whether its statement is prepared. It has no lock
// of its own: libpq does not allow two threads to use a connection at once, so the pool lends a
// session to one operation at a time.
class Session {
  public:
    explicit Session(const std::string& connection_string) : conninfo_(connection_string) { connect(); }
    ~Session() { PQfinish(conn_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs a prepared or plain statement; reconnects once when the session was lost.
    Result run(const char* name_or_sql, const std::vector<std::string>& params, bool prepared) {
        for (int attempt = 0;; ++attempt) {
            if (PQstatus(conn_) != CONNECTION_OK) {
                // Reopens the connection with the parameters it was first made with, keeping the
                // same PGconn.
                PQreset(conn_);
                if (PQstatus(conn_) != CONNECTION_OK) {
                    throw StoreError(std::string("PostgreSQL: cannot connect: ") + PQerrorMessage(conn_));
                }
                // Prepared statements live in the server's session and vanish with it, so a new
                // connection has to prepare again before PQexecPrepared can find the name.
                prepared_ = false;
            }
            if (prepared && !prepared_) {
                prepare();
            }
            // These pointers refer to the caller's strings, which must stay alive until the call
            // below returns. Passing no type array lets the server infer each parameter's type
            // from the statement, so numbers can be sent as text.
            std::vector<const char*> values;
            for (const auto& p : params) {
                values.push_back(p.c_str());
            }
            // Without values, a plain statement may hold several commands (the schema does).
            PGresult* raw = prepared ? PQexecPrepared(conn_, name_or_sql, static_cast<int>(values.size()),
                                                      values.data(), nullptr, nullptr, 0)
                            : values.empty()
                                ? PQexec(conn_, name_or_sql)
                                : PQexecParams(conn_, name_or_sql, static_cast<int>(values.size()), nullptr,
                                               values.data(), nullptr, nullptr, 0);
            // Wrapped before the status is looked at, so the return, the retry and the throw all
            // release it.
            Result result(raw);
            const auto status = PQresultStatus(raw);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                return result;
            }
            // libpq usually notices a dead connection only when a statement fails on it, so the
            // check at the top of the loop can pass on the first attempt. The second turn then
            // reconnects and runs the statement again. An SQL error leaves the connection OK and
            // is thrown at once, as is a second failure.
            if (PQstatus(conn_) != CONNECTION_OK && attempt == 0) {
                continue;
            }
            throw StoreError(std::string("PostgreSQL: ") + PQresultErrorMessage(raw));
        }
    }

  private:
    void connect() {
        conn_ = PQconnectdb(conninfo_.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // Copied first, because the message is held inside the connection that PQfinish frees.
            // The cleanup is done here because connect runs in the constructor, and the destructor
            // does not run for an object whose constructor throws.
            const std::string message = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("PostgreSQL: cannot connect: " + message);
        }
    }
    void prepare() {
        // The 11 is the number of placeholders in kRecord and must match the list of values that
        // PostgresStore::record passes.
        Result prepared(PQprepare(conn_, "record", kRecord, 11, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
            throw StoreError(std::string("PostgreSQL cannot prepare a statement: ") +
                             PQresultErrorMessage(prepared.get()));
        }
        prepared_ = true;
    }

    std::string conninfo_;
    PGconn* conn_ = nullptr;
    bool prepared_ = false;  // prepared on first use: the tables must exist first
};

// Each operation takes a Lease, runs its statements on that session and hands it back when the
// Lease goes out of scope, also on an exception. As many operations run at once as there are
// sessions; further callers wait inside Lease.
class PostgresStore final : public Store {
  public:
    // Makes the schema on a session of its own, which is closed before the pool is opened. The
    // pool's sessions all connect here, so a failure to reach the database shows when the store is
    // made and not at the first request.
    PostgresStore(const std::string& connection_string, int connections) {
        {
            Session setup(connection_string);
            setup.run(kSchemaLock, {}, false);
            try {
                // PostgreSQL runs several commands sent in one plain query as a single
                // transaction, so an error part way leaves no half-made schema.
                setup.run(schema_sql().c_str(), {}, false);
            } catch (...) {
                setup.run(kSchemaUnlock, {}, false);
                throw;
            }
            setup.run(kSchemaUnlock, {}, false);
        }
        // Zero or a negative count still gives one session, without which every Lease would time
        // out.
        for (int i = 0; i < std::max(1, connections); ++i) {
            idle_.push_back(std::make_unique<Session>(connection_string));
        }
    }

    std::string_view kind() const override { return "postgres"; }

    // The values follow the placeholders $1 to $11 in order. $2 serves as both first and last seen
    // time: uploads received at 1000 and then 5000 leave first_seen_ms at 1000, since the conflict
    // branch does not set it, last_seen_ms at 5000 and uploads at 2.
    void record(const protocol::Upload& u, std::int64_t received_ms) override {
        Lease session(*this);
        session->run("record",
                     {u.player_id, std::to_string(received_ms), std::to_string(u.money),
                      std::to_string(u.experience), u.last_event, u.selected_car, u.resolution, u.control,
                      u.language, std::to_string(u.races_played), u.speed_unit},
                     true);
    }

    std::optional<PlayerRecord> player(std::string_view player_id) override {
        Lease session(*this);
        const Result r =
            session->run((std::string("SELECT ") + kUploadColumns +
                          ", first_seen_ms, last_seen_ms, uploads FROM players WHERE player_id = $1")
                             .c_str(),
                         {std::string(player_id)}, false);
        if (r.rows() == 0) {
            return std::nullopt;
        }
        PlayerRecord record{read_upload(r, 0), r.integer(0, 9), r.integer(0, 10), r.integer(0, 11)};
        record.latest.player_id = std::string(player_id);
        return record;
    }

    // Rows come in the order of their serial id, not of received_ms. A player without uploads
    // gives an empty list.
    std::vector<StoredUpload> history(std::string_view player_id) override {
        Lease session(*this);
        const Result r = session->run((std::string("SELECT ") + kUploadColumns +
                                       ", received_ms FROM uploads WHERE player_id = $1 ORDER BY id")
                                          .c_str(),
                                      {std::string(player_id)}, false);
        std::vector<StoredUpload> out;
        for (int row = 0; row < r.rows(); ++row) {
            StoredUpload item{read_upload(r, row), r.integer(row, 9)};
            item.upload.player_id = std::string(player_id);
            out.push_back(std::move(item));
        }
        return out;
    }

    Statistics statistics() override {
        using namespace statistics_sql;
        Lease session(*this);
        // One snapshot serves all the queries below. At the default isolation level each would see
        // its own, and an upload landing between two of them could make the bucket counts disagree
        // with the total number of players.
        session->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, false);
        try {
            Statistics s;
            // Aggregates other than COUNT are NULL over an empty table, hence the COALESCE to 0.
            // The casts bring the numeric type that AVG and a SUM of bigint return back to types
            // that integer() and real() can parse.
            const Result totals = session->run(
                "SELECT COUNT(*), COALESCE(SUM(uploads), 0)::bigint, COALESCE(SUM(races_played), 0)::bigint, "
                "COALESCE(MIN(money), 0), COALESCE(MAX(money), 0), COALESCE(AVG(money), 0)::double "
                "precision, "
                "COALESCE(MIN(experience), 0), COALESCE(MAX(experience), 0), "
                "COALESCE(AVG(experience), 0)::double precision FROM players",
                {}, false);
            s.players = totals.integer(0, 0);
            s.uploads = totals.integer(0, 1);
            s.races_played = totals.integer(0, 2);
            s.money = {totals.integer(0, 3), totals.integer(0, 4), totals.real(0, 5), {}};
            s.experience = {totals.integer(0, 6), totals.integer(0, 7), totals.real(0, 8), {}};
            // The expression yields an index into the labels. GROUP BY returns no row for an empty
            // bucket, so every label starts at 0 and only the buckets found are overwritten. An
            // index beyond the labels makes at() throw rather than write out of bounds.
            const auto buckets = [&](const char* expression, const std::vector<std::string>& labels) {
                std::vector<Count> counts;
                for (const auto& label : labels) {
                    counts.push_back({label, 0});
                }
                const Result q = session->run(
                    (std::string("SELECT ") + expression + ", COUNT(*) FROM players GROUP BY 1").c_str(), {},
                    false);
                for (int row = 0; row < q.rows(); ++row) {
                    counts.at(static_cast<std::size_t>(q.integer(row, 0))).count = q.integer(row, 1);
                }
                return counts;
            };
            s.money.buckets = buckets(kMoneyBucket, money_labels());
            s.experience.buckets = buckets(kExperienceBucket, experience_labels());
            // Unlike the buckets, only values present in the table get an entry, ordered by the
            // stored value and not by its label. The column name is pasted into the SQL, so it
            // must stay a literal from this code.
            const auto grouped = [&](const char* column, std::string (*label)(std::string_view)) {
                std::vector<Count> counts;
                const Result q = session->run(
                    (std::string("SELECT ") + column + ", COUNT(*) FROM players GROUP BY 1 ORDER BY 1")
                        .c_str(),
                    {}, false);
                for (int row = 0; row < q.rows(); ++row) {
                    counts.push_back({label(q.text(row, 0)), q.integer(row, 1)});
                }
                return counts;
            };
            s.controls = grouped("control", control_label);
            s.languages = grouped("language", language_label);
            session->run("COMMIT", {}, false);
            return s;
        } catch (...) {
            // The session goes back to the pool afterwards, and an open or failed transaction
            // would spoil the next operation on it. A StoreError from the rollback is dropped so
            // that the caller gets the original error.
            try {
                session->run("ROLLBACK", {}, false);
            } catch (const StoreError&) {
            }
            throw;
        }
    }

    // Needs a session from the pool like any other operation, so when all of them stay busy it
    // waits up to 10 s and then reports false.
    bool healthy() override {
        try {
            Lease session(*this);
            return session->run("SELECT 1", {}, false).rows() == 1;
        } catch (const StoreError&) {
            return false;
        }
    }

  private:
    static protocol::Upload read_upload(const Result& r, int row) {
        protocol::Upload u;
        u.money = static_cast<std::int32_t>(r.integer(row, 0));
        u.experience = static_cast<std::int32_t>(r.integer(row, 1));
        u.last_event = r.text(row, 2);
        u.selected_car = r.text(row, 3);
        u.resolution = r.text(row, 4);
        u.control = r.text(row, 5);
        u.language = r.text(row, 6);
        u.races_played = static_cast<std::int32_t>(r.integer(row, 7));
        u.speed_unit = r.text(row, 8);
        return u;
    }

    // A session taken from the pool for one operation.
    class Lease {
      public:
        explicit Lease(PostgresStore& store) : store_(store) {
            std::unique_lock lock(store_.mutex_);
            // The predicate is checked before waiting and after each wake-up, so a free session is
            // taken at once and a spurious wake-up does no harm.
            if (!store_.available_.wait_for(lock, std::chrono::seconds(10),
                                            [&] { return !store_.idle_.empty(); })) {
                throw StoreError("PostgreSQL: no free session within 10 s");
            }
            session_ = std::move(store_.idle_.back());
            store_.idle_.pop_back();
        }
        // The lock is released before the notification, so the woken thread does not run straight
        // into a held mutex. One session came back, so waking one waiter is enough.
        ~Lease() {
            {
                std::lock_guard lock(store_.mutex_);
                store_.idle_.push_back(std::move(session_));
            }
            store_.available_.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Session* operator->() { return session_.get(); }

      private:
        PostgresStore& store_;
        std::unique_ptr<Session> session_;
    };

    std::mutex mutex_;
    std::condition_variable available_;
    // The sessions not on loan, guarded by mutex_. A lent session is owned by its Lease, so the
    // store must outlive every Lease.
    std::vector<std::unique_ptr<Session>> idle_;
};

}  // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& connection_string, int connections) {
    return std::make_unique<PostgresStore>(connection_string, connections);
}

}  // namespace service
