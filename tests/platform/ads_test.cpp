/*
 * Drives simulated rewarded adverts by hand through AdsSdk::update and compares the exact order of
 * the events they send. Each advert is created, given handlers that append to a log, requested,
 * and shown once loaded. Events and the advert screen appear only during an update, so the tests
 * look both before and after one. Time comes from the values passed to update, so no test waits on
 * a real clock.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"

using platform::AdsSdk;
using platform::AdsSimulation;
using platform::RewardedAd;
using platform::RewardedAdState;

namespace {

// Attaches a handler to each event that writes its name into a log.
void record_events(RewardedAd& ad, std::vector<std::string>& log) {
    // The handlers hold a reference to the log, so it must outlive every update that can still
    // deliver an event to this advert.
    ad.on_loaded([&log] { log.push_back("loaded"); });
    ad.on_failed_to_load([&log](const platform::AdError& e) {
        log.push_back("failed_to_load");
        EXPECT_FALSE(e.message.empty());
    });
    ad.on_failed_to_show([&log](const platform::AdError& e) {
        log.push_back("failed_to_show");
        EXPECT_FALSE(e.message.empty());
    });
    ad.on_closed([&log] { log.push_back("closed"); });
    ad.on_reward_earned([&log](const platform::AdReward&) { log.push_back("reward"); });
}

using Log = std::vector<std::string>;

TEST(Ads, EachSimulationGivesItsEvents) {
    struct Case {
        AdsSimulation simulation;
        Log expected;
        RewardedAdState final_state;
    };
    // A failed show also ends in finished; only a failed load has a final state of its own. Whole
    // logs are compared, so an extra, repeated or misplaced event fails the case.
    const Case cases[] = {
        {AdsSimulation::normal, {"loaded", "reward", "closed"}, RewardedAdState::finished},
        {AdsSimulation::fail_to_load, {"failed_to_load"}, RewardedAdState::failed_to_load},
        {AdsSimulation::fail_to_show, {"loaded", "failed_to_show"}, RewardedAdState::finished},
        {AdsSimulation::close_without_reward, {"loaded", "closed"}, RewardedAdState::finished},
    };
    for (const auto& c : cases) {
        // A new SDK for each case keeps simulated time and the chosen simulation from carrying
        // over into the next one.
        AdsSdk sdk;
        sdk.initialize("app");
        sdk.set_simulation(c.simulation);
        RewardedAd ad = sdk.create_rewarded_ad("unit");
        Log log;
        record_events(ad, log);
        ad.request();
        // Like the advert screen: play as soon as it has loaded, then let ten seconds pass.
        for (int frame = 0; frame < 300; ++frame) {
            // is_loaded() turns false once the advert is shown, so checking it on each frame does
            // not ask for a second show.
            if (ad.is_loaded()) {
                ad.show();
            }
            sdk.update(1.0f / 30);
        }
        EXPECT_EQ(log, c.expected) << static_cast<int>(c.simulation);
        EXPECT_EQ(ad.state(), c.final_state) << static_cast<int>(c.simulation);
        EXPECT_FALSE(ad.is_loaded());
    }
}

TEST(Ads, LoadingAndPlayingTakeSimulatedTimeAndEventsWaitForUpdate) {
    AdsSdk sdk;
    // Loading takes 0.5 seconds and playing takes 3. The updates of 0.4 and 0.1 land exactly on
    // the first limit, which already counts as loaded.
    sdk.set_timings({0.5f, 3.0f});
    RewardedAd ad = sdk.create_rewarded_ad("unit");
    Log log;
    record_events(ad, log);
    ad.request();
    EXPECT_EQ(ad.state(), RewardedAdState::loading);
    sdk.update(0.4f);
    EXPECT_FALSE(ad.is_loaded());
    EXPECT_TRUE(log.empty());
    sdk.update(0.1f);
    EXPECT_TRUE(ad.is_loaded());
    EXPECT_EQ(log, (Log{"loaded"}));

    ad.show();
    EXPECT_FALSE(ad.is_loaded()) << "a shown advert cannot be shown twice";
    EXPECT_FALSE(sdk.advert_screen());
    // An update of zero seconds opens the screen without using up playing time, so the full 3
    // seconds are still left.
    sdk.update(0.0f);
    ASSERT_TRUE(sdk.advert_screen());
    EXPECT_EQ(sdk.advert_screen()->unit_id, "unit");
    EXPECT_FLOAT_EQ(sdk.advert_screen()->seconds_left, 3.0f);
    sdk.update(2.0f);
    ASSERT_TRUE(sdk.advert_screen());
    EXPECT_FLOAT_EQ(sdk.advert_screen()->seconds_left, 1.0f);
    EXPECT_EQ(log, (Log{"loaded"}));
    // The remaining second brings the count to zero. This one update delivers the reward, then the
    // close, and removes the advert screen.
    sdk.update(1.0f);
    EXPECT_EQ(log, (Log{"loaded", "reward", "closed"}));
    EXPECT_FALSE(sdk.advert_screen());
}

TEST(Ads, ShowBeforeLoadFailsToShowAndTheAdvertStillLoads) {
    AdsSdk sdk;
    RewardedAd ad = sdk.create_rewarded_ad("unit");
    Log log;
    record_events(ad, log);
    ad.request();
    // Showing too early does not cancel the load: the failure arrives at the next update, and
    // "loaded" follows when the loading time has passed.
    ad.show();
    EXPECT_TRUE(log.empty()) << "events arrive only inside update()";
    sdk.update(0.1f);
    EXPECT_EQ(log, (Log{"failed_to_show"}));
    sdk.update(1.0f);
    EXPECT_EQ(log, (Log{"failed_to_show", "loaded"}));
    EXPECT_TRUE(ad.is_loaded());
}

TEST(Ads, DismissedAdvertClosesWithoutReward) {
    AdsSdk sdk;
    RewardedAd ad = sdk.create_rewarded_ad("unit");
    Log log;
    record_events(ad, log);
    ad.request();
    sdk.update(1.0f);
    ad.show();
    sdk.update(0.0f);
    sdk.update(1.0f);
    // The advert has played for only one second, so the dismissal comes before the reward is due.
    // The later ten-second update checks that the reward does not arrive afterwards.
    ad.dismiss();
    sdk.update(0.1f);
    EXPECT_EQ(log, (Log{"loaded", "closed"}));
    sdk.update(10.0f);
    EXPECT_EQ(log, (Log{"loaded", "closed"}));
}

TEST(Ads, NothingArrivesAfterTheOwnerDropsTheAdvert) {
    AdsSdk sdk;
    Log log;
    {
        // The advert dies with this block while its request is pending. The log lives outside, so
        // a late event would be seen as an entry.
        RewardedAd ad = sdk.create_rewarded_ad("unit");
        record_events(ad, log);
        ad.request();
    }
    sdk.update(5.0f);
    EXPECT_TRUE(log.empty());

    // Dropped from inside its own reward handler: the closed event that follows is not delivered.
    std::optional<RewardedAd> held = sdk.create_rewarded_ad("unit");
    // The log entry is written before reset(), because reset() destroys the advert that owns this
    // running handler; its captures should not be used after that.
    held->on_reward_earned([&](const platform::AdReward&) {
        log.push_back("reward");
        held.reset();
    });
    held->on_closed([&] { log.push_back("closed"); });
    held->request();
    sdk.update(1.0f);
    held->show();
    sdk.update(0.0f);
    sdk.update(5.0f);
    EXPECT_EQ(log, (Log{"reward"}));
    EXPECT_FALSE(held.has_value());

    // A moved-to advert keeps its events; the one it replaced stops.
    Log first_log;
    // Separate logs show whose handlers survive the move. After it, the variable first carries the
    // second advert's handlers, pending request and unit id, and the request made for "first" is
    // dropped.
    Log second_log;
    RewardedAd first = sdk.create_rewarded_ad("first");
    record_events(first, first_log);
    first.request();
    RewardedAd second = sdk.create_rewarded_ad("second");
    record_events(second, second_log);
    second.request();
    first = std::move(second);
    sdk.update(1.0f);
    EXPECT_TRUE(first_log.empty());
    EXPECT_EQ(second_log, (Log{"loaded"}));
    EXPECT_EQ(first.unit_id(), "second");
}

TEST(Ads, RequestAgainAfterFailureOrEnd) {
    AdsSdk sdk;
    sdk.set_simulation(AdsSimulation::fail_to_load);
    RewardedAd ad = sdk.create_rewarded_ad("unit");
    Log log;
    record_events(ad, log);
    ad.request();
    sdk.update(1.0f);
    sdk.set_simulation(AdsSimulation::normal);
    ad.request();
    // Were it to start another load, the log would hold "loaded" twice.
    ad.request();  // a second request while loading changes nothing
    sdk.update(1.0f);
    EXPECT_EQ(log, (Log{"failed_to_load", "loaded"}));

    RewardedAd no_unit = sdk.create_rewarded_ad("");
    Log no_unit_log;
    record_events(no_unit, no_unit_log);
    no_unit.request();
    sdk.update(1.0f);
    EXPECT_EQ(no_unit_log, (Log{"failed_to_load"}));
}

TEST(Ads, InitialisationKeepsTheApplicationId) {
    AdsSdk sdk;
    EXPECT_FALSE(sdk.initialized());
    sdk.initialize("ca-app-123");
    EXPECT_TRUE(sdk.initialized());
    EXPECT_EQ(sdk.application_id(), "ca-app-123");
}

}  // namespace
