// A screen's advert visit over the offline SDK: which of the screen's reactions each advert path
// reaches, and how often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/rewarded_advert_visit.h"

namespace {

using platform::AdsSdk;
using platform::AdsSimulation;
using platform::RewardedAdvertVisit;

// Writes down each reaction in the order it arrives, so one comparison catches a missing, repeated
// or misplaced one. The callbacks hold a pointer to this object, so it must not move or die while
// a visit can still call them; the tests declare it before the visit for that reason.
struct Recorder {
    std::vector<std::string> seen;
    platform::AdvertReactions reactions() {
        return {
            .loaded = [this] { seen.push_back("loaded"); },
            .failed_to_load = [this] { seen.push_back("failed_to_load"); },
            .failed_to_show = [this] { seen.push_back("failed_to_show"); },
            .rewarded = [this] { seen.push_back("rewarded"); },
            .closed = [this] { seen.push_back("closed"); },
        };
    }
};

// What the test does as the player. asks_before_load adds one early request and then goes on like
// watches.
enum class Player { watches, closes_early, asks_before_load };

TEST(AdvertVisit, EachPathReachesItsReactionsOnce) {
    struct Case {
        const char* name;
        AdsSimulation simulation;
        Player player;
        // The complete list in order; it must not be empty, since its last entry is read at the
        // end of the test.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The SDK sends closed straight after the reward: the reward alone reaches the screen.
        {"watched to the end", AdsSimulation::normal, Player::watches, {"loaded", "rewarded"}},
        {"closed early", AdsSimulation::normal, Player::closes_early, {"loaded", "closed"}},
        {"played without reward", AdsSimulation::close_without_reward, Player::watches, {"loaded", "closed"}},
        {"failed to load", AdsSimulation::fail_to_load, Player::watches, {"failed_to_load"}},
        {"failed to show", AdsSimulation::fail_to_show, Player::watches, {"loaded", "failed_to_show"}},
        // Asking too early does nothing, not even a failure; the advert can be played once loaded.
        {"asked before it loaded", AdsSimulation::normal, Player::asks_before_load, {"loaded", "rewarded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSdk sdk;
        sdk.set_simulation(c.simulation);
        Recorder recorder;
        RewardedAdvertVisit visit;
        visit.open(sdk, "unit", recorder.reactions());
        if (c.player == Player::asks_before_load) {
            visit.show();
            EXPECT_FALSE(visit.playing());
            // Shorter than the load delay, so an early request that had been acted on or refused
            // would be the only thing to show up in the record.
            sdk.update(0.1f);
            EXPECT_TRUE(recorder.seen.empty());
        }
        sdk.update(sdk.timings().load_delay);
        // Also called when loading has failed: there it must add no second reaction to
        // failed_to_load.
        visit.show();
        // The request alone does not start the advert; the SDK does so on this update, and only
        // then can it be dismissed.
        sdk.update(0.1f);
        if (c.player == Player::closes_early && visit.playing()) {
            EXPECT_TRUE(sdk.dismiss_playing());
        }
        // Ten more seconds in small steps let a running advert finish and give any stray second
        // reaction time to appear.
        for (int i = 0; i < 100; ++i) {
            sdk.update(0.1f);
        }
        EXPECT_EQ(recorder.seen, c.expected);
        EXPECT_FALSE(visit.playing());
        // The flag must agree with the record: set only when the advert ended in a reward, not
        // when it was closed early or failed.
        EXPECT_EQ(visit.rewarded(), c.expected.back() == "rewarded");
    }
}

TEST(AdvertVisit, PlayingFromTheAskUntilTheAdvertEnds) {
    AdsSdk sdk;
    Recorder recorder;
    RewardedAdvertVisit visit;
    visit.open(sdk, "unit", recorder.reactions());
    EXPECT_FALSE(visit.playing());
    sdk.update(sdk.timings().load_delay);
    ASSERT_TRUE(visit.loaded());
    visit.show();
    // The SDK starts it on its next update; the screen behind already gives up its input.
    EXPECT_TRUE(visit.playing());
    sdk.update(0.1f);
    EXPECT_TRUE(visit.playing());
    EXPECT_TRUE(sdk.advert_screen().has_value());
    // The advert has already run for a moment, so a full show duration is sure to take it past its
    // end.
    sdk.update(sdk.timings().show_duration);
    EXPECT_FALSE(visit.playing());
    EXPECT_FALSE(sdk.advert_screen().has_value());
}

TEST(AdvertVisit, NothingReachesTheScreenOnceTheVisitIsGone) {
    AdsSdk sdk;
    Recorder recorder;
    {
        // The inner scope destroys the visit while its advert is playing. The SDK and the recorder
        // live on, so a callback that was still connected would be recorded.
        RewardedAdvertVisit visit;
        visit.open(sdk, "unit", recorder.reactions());
        sdk.update(sdk.timings().load_delay);
        visit.show();
        sdk.update(0.1f);
    }
    sdk.update(sdk.timings().show_duration);
    // Just the entry from before the visit ended: neither the reward nor the closing may arrive
    // afterwards.
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"loaded"});
    EXPECT_FALSE(sdk.advert_screen().has_value());
}

TEST(AdvertVisit, SimulationNamesOfTheSettingsFile) {
    const std::pair<const char*, AdsSimulation> names[] = {
        {"normal", AdsSimulation::normal},
        {"fail_to_load", AdsSimulation::fail_to_load},
        {"fail_to_show", AdsSimulation::fail_to_show},
        {"close_without_reward", AdsSimulation::close_without_reward}};
    for (const auto& [name, mode] : names) {
        EXPECT_EQ(platform::ads_simulation_from_name(name), mode) << name;
        EXPECT_STREQ(platform::ads_simulation_name(mode), name);
    }
    // Only exact names count: a different case, a mere beginning of a name and a trailing space
    // are all refused, and so is an empty text, which does not fall back to normal.
    for (const char* bad : {"", "Normal", "fail", "fail_to_load "}) {
        EXPECT_FALSE(platform::ads_simulation_from_name(bad).has_value()) << '"' << bad << '"';
    }
}

}  // namespace
