#pragma once
// Internal: the state an advert shares between its owner and the SDK that advances it.
#include <deque>
#include <functional>
#include <string>

#include "platform/ads/rewarded_ad.h"

namespace platform::detail {

struct AdEvent {
    enum class Kind { loaded, failed_to_load, failed_to_show, closed, reward_earned };
    Kind kind;
    AdError error;
    AdReward reward;
};

struct RewardedAdCore {
    std::string unit_id;
    RewardedAdState state = RewardedAdState::idle;
    float timer = 0;
    bool show_requested = false;
    bool dismiss_requested = false;
    // False once the owner is gone: from then on nothing is delivered.
    bool owner_alive = true;

    std::function<void()> on_loaded;
    std::function<void(const AdError&)> on_failed_to_load;
    std::function<void(const AdError&)> on_failed_to_show;
    std::function<void()> on_closed;
    std::function<void(const AdReward&)> on_reward_earned;

    std::deque<AdEvent> pending;
};

}  // namespace platform::detail
