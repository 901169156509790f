/*
 * Checks the store interface itself, without a server, against each store kind. The tests record
 * uploads with time stamps they choose, then read them back as a player's latest summary, as a
 * history and as statistics. Each parameterized test makes its own place, so counts start from
 * nothing and can be compared exactly. Two plain tests check that a store that cannot be opened
 * throws StoreError.
 */
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace {

using service_test::sample_upload;
using service_test::StoreKind;
using service_test::StorePlace;

class StoreTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { SKIP_WITHOUT_POSTGRES(GetParam()); }
};

TEST_P(StoreTest, KeepsTheLatestSummaryAndEveryUploadInOrder) {
    StorePlace place(GetParam());
    auto store = place.open();
    auto first = sample_upload("player-1");
    // Copied before the changes, so both uploads have the same player id and count as one
    // player's.
    auto second = first;
    second.money = -250;
    second.control = "";
    second.last_event = "";
    store->record(first, 1000);
    store->record(second, 2000);
    // Another player's upload, timed between the two, must not show up in player-1's record or
    // history.
    store->record(sample_upload("player-2"), 1500);

    const auto record = store->player("player-1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->latest, second);
    EXPECT_EQ(record->first_seen_ms, 1000);
    EXPECT_EQ(record->last_seen_ms, 2000);
    EXPECT_EQ(record->uploads, 2);

    const auto history = store->history("player-1");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].upload, first);
    EXPECT_EQ(history[0].received_ms, 1000);
    EXPECT_EQ(history[1].upload, second);
    // An unknown player gives an empty result, not an exception.
    EXPECT_FALSE(store->player("nobody"));
    EXPECT_TRUE(store->healthy());
}

TEST_P(StoreTest, StatisticsDescribeTheLatestSummaries) {
    StorePlace place(GetParam());
    auto store = place.open();
    struct Row {
        const char* id;
        std::int32_t money, experience, races;
        const char* control;
        const char* language;
    };
    // Several values sit on bucket edges: money 10000 and 49999 are the two ends of one bucket,
    // and experience 19 and 20, or 45 and 46, fall on either side of a border.
    const Row rows[] = {
        {"a", -100, 0, 1, "1", "I"},   {"b", 80000, 19, 2, "", "E"}, {"c", 2000000, 46, 3, "2", "I"},
        {"d", 49999, 20, 4, "3", "I"}, {"e", 10000, 45, 5, "", "E"},
    };
    for (const auto& r : rows) {
        auto u = sample_upload(r.id);
        u.money = r.money;
        u.experience = r.experience;
        u.races_played = r.races;
        u.control = r.control;
        u.language = r.language;
        store->record(u, 1);
    }
    // A second upload of "a" replaces its summary: only the latest counts.
    auto again = sample_upload("a");
    again.money = 600000;
    again.experience = 32;
    again.races_played = 10;
    again.control = "1";
    again.language = "I";
    store->record(again, 2);

    const auto s = store->statistics();
    EXPECT_EQ(s.players, 5);
    EXPECT_EQ(s.uploads, 6);
    // Player "a" counts with 10 races, not 1 + 10, which makes 24.
    EXPECT_EQ(s.races_played, 10 + 2 + 3 + 4 + 5);
    // The -100 that "a" sent first is gone from the minimum and from the "<0" bucket.
    EXPECT_EQ(s.money.min, 10000);
    EXPECT_EQ(s.money.max, 2000000);
    EXPECT_DOUBLE_EQ(s.money.mean, (600000.0 + 80000 + 2000000 + 49999 + 10000) / 5);
    using service::Count;
    // Empty buckets are listed with a zero, and comparing vectors fixes their order too.
    EXPECT_EQ(s.money.buckets, (std::vector<Count>{{"<0", 0},
                                                   {"0-9999", 0},
                                                   {"10000-49999", 2},
                                                   {"50000-99999", 1},
                                                   {"100000-499999", 0},
                                                   {"500000-999999", 1},
                                                   {">=1000000", 1}}));
    // 19, 20 and 46 land in one bucket each; 32, from the second upload of "a", shares 32-45 with
    // the 45 of "e".
    EXPECT_EQ(s.experience.buckets,
              (std::vector<Count>{{"<0", 0}, {"0-19", 1}, {"20-31", 1}, {"32-45", 2}, {">=46", 1}}));
    EXPECT_EQ(s.controls, (std::vector<Count>{{"arrows", 2}, {"tilt", 1}, {"gamepad", 1}, {"joystick", 1}}));
    EXPECT_EQ(s.languages, (std::vector<Count>{{"spanish", 2}, {"english", 3}}));
}

TEST_P(StoreTest, AReopenedStoreHasEverythingAndHostileTextIsKeptAsText) {
    StorePlace place(GetParam());
    // The store binds every value: text that looks like SQL is only text.
    auto hostile = sample_upload("x'); DROP TABLE players; --");
    hostile.last_event = "'; DELETE FROM uploads; --";
    {
        auto store = place.open();
        for (int i = 0; i < 50; ++i) {
            auto u = sample_upload("p" + std::to_string(i));
            u.money = i;
            store->record(u, i);
        }
        store->record(hostile, 99);
    }
    auto store = place.open();
    // Fifty numbered players and the one with the odd id, each with a single upload.
    EXPECT_EQ(store->statistics().players, 51);
    EXPECT_EQ(store->statistics().uploads, 51);
    EXPECT_EQ(store->player("p49")->latest.money, 49);
    ASSERT_TRUE(store->player(hostile.player_id));
    EXPECT_EQ(store->player(hostile.player_id)->latest, hostile);
}

TEST(SqliteStore, AFolderThatCannotHoldTheFileIsAStoreError) {
    // /proc is a kernel file system in which no folder can be created, so opening must fail.
    EXPECT_THROW(service::open_sqlite_store("/proc/no-such-place/circuito.db"), service::StoreError);
}

TEST(PostgresStore, AServerThatIsNotThereIsAStoreError) {
    // Port 1 on the local machine is expected to have no listener, and connect_timeout=2 bounds
    // the attempt. No PostgreSQL server is needed, hence the plain TEST.
    EXPECT_THROW(service::open_postgres_store("host=127.0.0.1 port=1 dbname=x connect_timeout=2", 1),
                 service::StoreError);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::Values(StoreKind::sqlite, StoreKind::postgres),
                         service_test::store_name);

}  // namespace
