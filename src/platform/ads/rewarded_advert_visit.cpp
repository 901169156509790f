#include "platform/ads/rewarded_advert_visit.h"

#include "platform/ads/ads_sdk.h"

namespace platform {

namespace {
void call(const std::function<void()>& reaction) {
    if (reaction) {
        reaction();
    }
}
}  // namespace

void RewardedAdvertVisit::open(AdsSdk& sdk, const std::string& unit_id, AdvertReactions reactions) {
    reactions_ = std::move(reactions);
    rewarded_ = false;
    show_asked_ = false;
    advert_ = sdk.create_rewarded_ad(unit_id);
    // The handlers reach this visit through `this`: the advert is a member, and a destroyed advert
    // delivers nothing, so they never outlive it.
    advert_.on_loaded([this] { call(reactions_.loaded); });
    advert_.on_failed_to_load([this](const AdError&) { call(reactions_.failed_to_load); });
    advert_.on_failed_to_show([this](const AdError&) {
        show_asked_ = false;
        call(reactions_.failed_to_show);
    });
    // The amount and kind the network reports are not used: the game knows what it pays.
    advert_.on_reward_earned([this](const AdReward&) {
        if (rewarded_) {
            return;
        }
        rewarded_ = true;
        call(reactions_.rewarded);
    });
    advert_.on_closed([this] {
        show_asked_ = false;
        if (!rewarded_) {
            call(reactions_.closed);
        }
    });
    advert_.request();
}

void RewardedAdvertVisit::show() {
    if (loaded()) {
        show_asked_ = true;
        advert_.show();
    }
}

bool RewardedAdvertVisit::playing() const {
    return advert_ && (show_asked_ || advert_.state() == RewardedAdState::showing);
}

}  // namespace platform
