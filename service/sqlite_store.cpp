// The embedded store: one SQLite file in write-ahead-log mode. One writer connection takes the
// uploads in turn; reads go through their own connection, so statistics never stall an upload.
// Checkpoints run on a thread of their own: a checkpoint syncs the file, and that wait stays out
// of the uploads' latency. synchronous=NORMAL: a commit is in the log before record() returns,
// so a killed service loses nothing it acknowledged (only a power cut could).
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "store.h"

namespace service {

namespace {

// Run at each opening; IF NOT EXISTS leaves present tables as they are, so a changed column here
// does not reach an existing file. uploads.id is SQLite's row id, filled in on insertion, and
// gives the history its order. The index on (player_id, id) lets history() find one player's rows
// already sorted.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    player_id     TEXT PRIMARY KEY,
    money         INTEGER NOT NULL,
    experience    INTEGER NOT NULL,
    last_event    TEXT NOT NULL,
    selected_car  TEXT NOT NULL,
    resolution    TEXT NOT NULL,
    control       TEXT NOT NULL,
    language      TEXT NOT NULL,
    races_played  INTEGER NOT NULL,
    speed_unit    TEXT NOT NULL,
    first_seen_ms INTEGER NOT NULL,
    last_seen_ms  INTEGER NOT NULL,
    uploads       INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS uploads (
    id            INTEGER PRIMARY KEY,
    player_id     TEXT NOT NULL,
    received_ms   INTEGER NOT NULL,
    money         INTEGER NOT NULL,
    experience    INTEGER NOT NULL,
    last_event    TEXT NOT NULL,
    selected_car  TEXT NOT NULL,
    resolution    TEXT NOT NULL,
    control       TEXT NOT NULL,
    language      TEXT NOT NULL,
    races_played  INTEGER NOT NULL,
    speed_unit    TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS uploads_by_player ON uploads (player_id, id);
)sql";

// Parameters ?1 to ?11 mean the same here as in kUpsertPlayer, which lets insert_one() bind both
// statements alike.
constexpr const char* kInsertHistory =
    "INSERT INTO uploads (player_id, received_ms, money, experience, last_event, selected_car, resolution, "
    "control, language, races_played, speed_unit) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";

// ?2 fills both time stamps of a new player. On a conflict first_seen_ms is left out of the update
// and so keeps its first value: uploads at 1000 and 2500 leave first_seen_ms 1000, last_seen_ms
// 2500 and uploads 2.
constexpr const char* kUpsertPlayer =
    "INSERT INTO players (player_id, first_seen_ms, last_seen_ms, money, experience, last_event, "
    "selected_car, "
    "resolution, control, language, races_played, speed_unit, uploads) "
    "VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 1) "
    "ON CONFLICT (player_id) DO UPDATE SET last_seen_ms = excluded.last_seen_ms, money = excluded.money, "
    "experience = excluded.experience, last_event = excluded.last_event, selected_car = "
    "excluded.selected_car, "
    "resolution = excluded.resolution, control = excluded.control, language = excluded.language, "
    "races_played = excluded.races_played, speed_unit = excluded.speed_unit, uploads = players.uploads + 1";

// Owns one prepared statement and borrows the connection, which has to stay open while the
// statement is used. Parameter indexes in bind() start at 1, column indexes in integer(), real()
// and text() at 0. A statement used again needs reset() between runs, since SQLite refuses to bind
// to one that is still running.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // On failure SQLite leaves statement_ null, so nothing is left to finalize when the
        // constructor throws and the destructor does not run.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("SQLite cannot prepare a statement: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text need
        // not outlive it.
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code == SQLITE_DONE) {
            return false;
        }
        // Copied before the reset, because the message belongs to the connection and later calls
        // may overwrite it.
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(statement_);
        throw StoreError("SQLite: " + message);
    }
    // For statements that return no rows. If step() throws, the statement has been reset but its
    // bindings remain; try_transaction() clears those.
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(statement_);
        // sqlite3_reset alone keeps the old values. With them cleared, a forgotten bind becomes
        // NULL and breaks a NOT NULL rule instead of storing the previous upload's value.
        sqlite3_clear_bindings(statement_);
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string text(int column) const {
        // The pointer is only valid until the next step, reset or conversion of the column, hence
        // the copy. NULL becomes an empty string, and the explicit length keeps embedded zero
        // bytes.
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

  private:
    void check(int code) {
        if (code != SQLITE_OK) {
            throw StoreError(std::string("SQLite cannot bind a value: ") + sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Owns one database handle. SQLITE_OPEN_NOMUTEX switches off SQLite's own locking of the handle,
// so two threads must not use one Connection at once: writer_ is guarded by write_mutex_, reader_
// by read_mutex_, and checkpointer_ is used by its thread alone.
struct Connection {
    explicit Connection(const std::filesystem::path& file) {
        const int code = sqlite3_open_v2(
            file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed here, because the destructor does not run when a constructor throws.
            const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            sqlite3_close(db);
            throw StoreError("cannot open the SQLite store " + file.string() + ": " + message);
        }
        // A lock held by another connection is waited for up to 5000 ms before the statement fails
        // as busy.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The text was allocated by SQLite, so it is copied before sqlite3_free releases it.
            const std::string message = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            throw StoreError("SQLite: " + message);
        }
    }
    sqlite3* db = nullptr;
};

// Expects the nine columns of kUploadColumns, in that order, from column first on. It leaves
// player_id unset; the callers fill it from their argument.
protocol::Upload read_upload(const Statement& row, int first) {
    protocol::Upload u;
    u.money = static_cast<std::int32_t>(row.integer(first));
    u.experience = static_cast<std::int32_t>(row.integer(first + 1));
    u.last_event = row.text(first + 2);
    u.selected_car = row.text(first + 3);
    u.resolution = row.text(first + 4);
    u.control = row.text(first + 5);
    u.language = row.text(first + 6);
    u.races_played = static_cast<std::int32_t>(row.integer(first + 7));
    u.speed_unit = row.text(first + 8);
    return u;
}

// The order is tied to the offsets in read_upload(). With nine columns here, whatever a query
// appends starts at column 9; a column added here shifts those numbers in player() and history().
constexpr const char* kUploadColumns =
    "money, experience, last_event, selected_car, resolution, control, language, races_played, speed_unit";

// Three connections to one file share the work: record() batches uploads onto writer_, the queries
// take turns on reader_, and a background thread moves the log into the database through
// checkpointer_. Each has its own mutex, and the write-ahead log lets the reader see committed
// data while a transaction is being written.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::filesystem::path& file) : writer_(file) {
        // Automatic checkpoints are turned off because they would run inside a commit and make
        // that upload wait; checkpoint_loop() does the work instead.
        writer_.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;");
        writer_.exec(kSchema);
        // Prepared after the schema, since SQLite looks up the table names while preparing. All
        // four are kept for the life of the store and run only under write_mutex_ once it is in
        // use.
        insert_history_ = std::make_unique<Statement>(writer_.db, kInsertHistory);
        upsert_player_ = std::make_unique<Statement>(writer_.db, kUpsertPlayer);
        begin_ = std::make_unique<Statement>(writer_.db, "BEGIN IMMEDIATE");
        commit_ = std::make_unique<Statement>(writer_.db, "COMMIT");
        reader_ = std::make_unique<Connection>(file);
        checkpointer_ = std::make_unique<Connection>(file);
        // Started last: the loop uses checkpointer_, and an exception after this line would
        // destroy a thread that is still joinable, which ends the process.
        checkpoint_thread_ = std::thread([this] { checkpoint_loop(); });
    }

    ~SqliteStore() override {
        {
            std::lock_guard lock(checkpoint_mutex_);
            // Set under the mutex so the loop cannot miss it between its test and its wait.
            stopping_ = true;
        }
        checkpoint_wake_.notify_all();
        // Has to come before the members are destroyed, as the thread still uses checkpointer_ and
        // the mutex.
        checkpoint_thread_.join();
        try {
            std::lock_guard lock(write_mutex_);
            // These reset the unique_ptr and so finalize the statements, unlike
            // Statement::reset(). The checkpoint below then copies the log into the database and
            // cuts the log file to zero length.
            insert_history_.reset();
            upsert_player_.reset();
            begin_.reset();
            commit_.reset();
            writer_.exec("PRAGMA wal_checkpoint(TRUNCATE);");
        } catch (const StoreError&) {
            // The log stays beside the file and is replayed on the next opening.
        }
    }

    std::string_view kind() const override { return "sqlite"; }

    // Group commit: uploads that arrive while a transaction is being written wait and then go
    // into the next one together, so one commit carries many uploads when many clients send at
    // once. Each caller returns only after the commit that holds its upload.
    void record(const protocol::Upload& u, std::int64_t received_ms) override {
        // Lives on this thread's stack while the queue and the batch point to it, so record() must
        // not return before done is set.
        Pending mine{&u, received_ms};
        std::unique_lock lock(queue_mutex_);
        queue_.push_back(&mine);
        while (!mine.done) {
            // The first waiter to find no commit running writes for everybody queued. If A is
            // alone it writes {A}; B and C arriving meanwhile wait, and whichever wakes first then
            // writes {B, C}.
            if (!committing_) {
                committing_ = true;
                std::vector<Pending*> batch;
                batch.swap(queue_);
                // Released during the write so that other uploads can queue up for the next batch.
                lock.unlock();
                // Reports failures through Pending::error. An exception escaping here would leave
                // committing_ true and the waiting callers stuck.
                write_batch(batch);
                lock.lock();
                committing_ = false;
                for (Pending* p : batch) {
                    p->done = true;
                }
                // Wakes all, because the waiters include both owners of this batch and callers of
                // the next, one of whom has to take over the writing.
                committed_.notify_all();
            } else {
                committed_.wait(lock);
            }
        }
        if (!mine.error.empty()) {
            throw StoreError(mine.error);
        }
    }

    std::optional<PlayerRecord> player(std::string_view player_id) override {
        // Declared before the query, so the statement is finalized while the lock is still held.
        std::lock_guard lock(read_mutex_);
        Statement query(reader_->db,
                        (std::string("SELECT ") + kUploadColumns +
                         ", first_seen_ms, last_seen_ms, uploads FROM players WHERE player_id = ?1")
                            .c_str());
        query.bind(1, player_id);
        if (!query.step()) {
            return std::nullopt;
        }
        PlayerRecord record;
        record.latest = read_upload(query, 0);
        record.latest.player_id = std::string(player_id);
        record.first_seen_ms = query.integer(9);
        record.last_seen_ms = query.integer(10);
        record.uploads = query.integer(11);
        return record;
    }

    std::vector<StoredUpload> history(std::string_view player_id) override {
        std::lock_guard lock(read_mutex_);
        Statement query(reader_->db, (std::string("SELECT ") + kUploadColumns +
                                      ", received_ms FROM uploads WHERE player_id = ?1 ORDER BY id")
                                         .c_str());
        query.bind(1, player_id);
        std::vector<StoredUpload> out;
        while (query.step()) {
            StoredUpload item{read_upload(query, 0), query.integer(9)};
            item.upload.player_id = std::string(player_id);
            out.push_back(std::move(item));
        }
        return out;
    }

    Statistics statistics() override {
        using namespace statistics_sql;
        std::lock_guard lock(read_mutex_);
        // One read transaction: every figure describes the same moment.
        reader_->exec("BEGIN");
        try {
            Statistics s;
            // Without GROUP BY this gives exactly one row, even with no players. The sums, minima,
            // maxima and averages would then be NULL, which COALESCE turns into 0.
            Statement totals(reader_->db,
                             "SELECT COUNT(*), COALESCE(SUM(uploads), 0), COALESCE(SUM(races_played), 0), "
                             "COALESCE(MIN(money), 0), COALESCE(MAX(money), 0), COALESCE(AVG(money), 0), "
                             "COALESCE(MIN(experience), 0), COALESCE(MAX(experience), 0), "
                             "COALESCE(AVG(experience), 0) FROM players");
            totals.step();
            s.players = totals.integer(0);
            s.uploads = totals.integer(1);
            s.races_played = totals.integer(2);
            s.money = {totals.integer(3), totals.integer(4), totals.real(5), {}};
            s.experience = {totals.integer(6), totals.integer(7), totals.real(8), {}};
            // Starts each label at 0, as GROUP BY returns no row for an empty bucket, then places
            // each count by the index from the CASE expression. Money of 12000 gives index 2, the
            // label "10000-49999". at() throws if the expression yields an index beyond the
            // labels.
            const auto buckets = [&](const char* expression, const std::vector<std::string>& labels) {
                std::vector<Count> counts;
                for (const auto& label : labels) {
                    counts.push_back({label, 0});
                }
                Statement q(
                    reader_->db,
                    (std::string("SELECT ") + expression + ", COUNT(*) FROM players GROUP BY 1").c_str());
                while (q.step()) {
                    counts.at(static_cast<std::size_t>(q.integer(0))).count = q.integer(1);
                }
                return counts;
            };
            s.money.buckets = buckets(kMoneyBucket, money_labels());
            s.experience.buckets = buckets(kExperienceBucket, experience_labels());
            // Unlike buckets, this lists only values that occur in the table; label turns the
            // stored value into the name shown.
            const auto grouped = [&](const char* column, std::string (*label)(std::string_view)) {
                std::vector<Count> counts;
                Statement q(reader_->db, (std::string("SELECT ") + column +
                                          ", COUNT(*) FROM players GROUP BY 1 "
                                          "ORDER BY 1")
                                             .c_str());
                while (q.step()) {
                    counts.push_back({label(q.text(0)), q.integer(1)});
                }
                return counts;
            };
            s.controls = grouped("control", control_label);
            s.languages = grouped("language", language_label);
            reader_->exec("COMMIT");
            return s;
        } catch (...) {
            // Called directly rather than through exec(), so a failing rollback cannot replace the
            // exception being passed on.
            sqlite3_exec(reader_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // Shares read_mutex_ with the queries, so the answer waits for a running statistics() or
    // history().
    bool healthy() override {
        try {
            std::lock_guard lock(read_mutex_);
            Statement q(reader_->db, "SELECT COUNT(*) FROM sqlite_schema");
            return q.step();
        } catch (const StoreError&) {
            return false;
        }
    }

  private:
    // One waiting upload. The thread writing the batch fills error before it sets done under
    // queue_mutex_, so the owner reads error only after seeing done.
    struct Pending {
        const protocol::Upload* upload;
        std::int64_t received_ms;
        bool done = false;
        std::string error;  // empty when stored
    };

    // Writes the history row and the player's summary. It must run inside a transaction, or a
    // failure of the second statement would leave the first one's row behind.
    void insert_one(const protocol::Upload& u, std::int64_t received_ms) {
        insert_history_->bind(1, u.player_id).bind(2, received_ms).bind(3, std::int64_t{u.money});
        insert_history_->bind(4, std::int64_t{u.experience}).bind(5, u.last_event).bind(6, u.selected_car);
        insert_history_->bind(7, u.resolution).bind(8, u.control).bind(9, u.language);
        insert_history_->bind(10, std::int64_t{u.races_played}).bind(11, u.speed_unit);
        insert_history_->run();
        upsert_player_->bind(1, u.player_id).bind(2, received_ms).bind(3, std::int64_t{u.money});
        upsert_player_->bind(4, std::int64_t{u.experience}).bind(5, u.last_event).bind(6, u.selected_car);
        upsert_player_->bind(7, u.resolution).bind(8, u.control).bind(9, u.language);
        upsert_player_->bind(10, std::int64_t{u.races_played}).bind(11, u.speed_unit);
        upsert_player_->run();
    }

    // One transaction for the batch; when it fails, each upload alone, so that one bad upload
    // cannot take the others down with it.
    void write_batch(const std::vector<Pending*>& batch) {
        std::string error;
        try {
            error = try_transaction(batch.begin(), batch.end());
            // A batch of one is not tried again, as the retry would be the same transaction. With
            // three uploads of which the second is refused, the joint transaction is rolled back
            // and three single ones follow; only the second keeps an error.
            if (error.empty() || batch.size() == 1) {
                batch.front()->error = error;
                return;
            }
            for (auto it = batch.begin(); it != batch.end(); ++it) {
                (*it)->error = try_transaction(it, it + 1);
            }
        } catch (const std::exception& e) {
            for (Pending* p : batch) {
                p->error = e.what();
            }
        }
    }

    // Empty on success, else why.
    std::string try_transaction(std::vector<Pending*>::const_iterator first,
                                std::vector<Pending*>::const_iterator last) {
        std::lock_guard lock(write_mutex_);
        try {
            // BEGIN IMMEDIATE takes the write lock at once, so a busy database shows up here,
            // before anything needs rolling back.
            begin_->run();
        } catch (const StoreError& e) {
            return e.what();
        }
        try {
            for (auto it = first; it != last; ++it) {
                insert_one(*(*it)->upload, (*it)->received_ms);
            }
            commit_->run();
            return {};
        } catch (const StoreError& e) {
            // Clears values left by an upload that failed halfway, so the statements can be bound
            // afresh for the next one.
            insert_history_->reset();
            upsert_player_->reset();
            // The result is ignored: after some errors SQLite has already rolled back by itself,
            // and this statement then merely fails.
            sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return e.what();
        }
    }

    void checkpoint_loop() {
        std::unique_lock lock(checkpoint_mutex_);
        while (!stopping_) {
            // Gives up the mutex while waiting, so the destructor can set stopping_. An early
            // wake-up only brings the next checkpoint forward. What a passive checkpoint could not
            // copy is left to a later round.
            checkpoint_wake_.wait_for(lock, std::chrono::milliseconds(250));
            if (stopping_) {
                break;
            }
            // Passive: copies what no reader still needs and never waits for the writer.
            sqlite3_wal_checkpoint_v2(checkpointer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
        }
    }

    // Declared first and so destroyed last, after the statements prepared on it.
    Connection writer_;
    std::mutex write_mutex_;
    // Guards queue_, committing_ and the done flags, but is not held during a write; write_mutex_
    // covers that.
    std::mutex queue_mutex_;
    std::condition_variable committed_;
    std::vector<Pending*> queue_;
    bool committing_ = false;
    std::unique_ptr<Statement> insert_history_;
    std::unique_ptr<Statement> upsert_player_;
    std::unique_ptr<Statement> begin_;
    std::unique_ptr<Statement> commit_;
    std::unique_ptr<Connection> reader_;
    std::mutex read_mutex_;
    std::unique_ptr<Connection> checkpointer_;
    std::mutex checkpoint_mutex_;
    std::condition_variable checkpoint_wake_;
    bool stopping_ = false;
    std::thread checkpoint_thread_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::filesystem::path& file) {
    // An error here is dropped because opening the file in a folder that does not exist fails next
    // and throws a StoreError.
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    return std::make_unique<SqliteStore>(file);
}

}  // namespace service
