#pragma once
// An offline stand-in for a rewarded-video advertising SDK. Adverts load after a short
// simulated delay and play a short advert "screen"; time passes only through update(), which
// the engine calls once per frame with the unscaled frame time. Tests pick failure modes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/rewarded_ad.h"

namespace platform {

enum class AdsSimulation {
    normal,                // loads, plays, rewards, closes
    fail_to_load,          // every request fails to load
    fail_to_show,          // loads, then fails when shown
    close_without_reward,  // plays to the end and closes without a reward
};

// The names a settings file gives the modes ("normal", "fail_to_load", ...); nullopt for others.
std::optional<AdsSimulation> ads_simulation_from_name(std::string_view name);
const char* ads_simulation_name(AdsSimulation simulation);

struct AdsTimings {
    float load_delay = 0.5f;     // seconds from request to loaded
    float show_duration = 3.0f;  // seconds the advert screen stays up
};

// What a backend draws while an advert plays.
struct AdvertScreen {
    std::string unit_id;
    float seconds_left = 0;
};

class AdsSdk {
  public:
    AdsSdk();
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    void initialize(std::string application_id);
    bool initialized() const { return initialized_; }
    const std::string& application_id() const { return application_id_; }

    // Like the real SDKs, an advert may be created before initialisation; it loads all the same.
    RewardedAd create_rewarded_ad(std::string unit_id);

    // Advances loading and playing adverts by dt seconds and delivers their events.
    void update(float dt);

    void set_simulation(AdsSimulation simulation) { simulation_ = simulation; }
    AdsSimulation simulation() const { return simulation_; }
    void set_timings(AdsTimings timings) { timings_ = timings; }
    const AdsTimings& timings() const { return timings_; }

    // The advert on screen, if one is playing.
    std::optional<AdvertScreen> advert_screen() const;
    // The player closes the advert on screen before its end (its close button, the Back key):
    // closed follows on the next update, with no reward. False when none is playing.
    bool dismiss_playing();

  private:
    void advance(detail::RewardedAdCore& core, float dt) const;

    std::vector<std::weak_ptr<detail::RewardedAdCore>> adverts_;
    AdsSimulation simulation_ = AdsSimulation::normal;
    AdsTimings timings_;
    bool initialized_ = false;
    std::string application_id_;
};

}  // namespace platform
