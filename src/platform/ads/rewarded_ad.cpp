/*
 * Passes the owner's calls on to a core shared with the SDK. The calls change the state, raise
 * flags or queue events there; they never run a handler themselves. The order is request, wait for
 * loaded, then show, and a finished or failed advert can be requested again. Moving a RewardedAd
 * hands over the core with its handlers and state.
 */
#include "platform/ads/rewarded_ad.h"

#include <cassert>

#include "platform/ads/rewarded_ad_core.h"

namespace platform {

namespace {
// Precondition of each operation: a non-empty advert. Where it may be empty, test it with operator
// bool first.
detail::RewardedAdCore& checked(const std::shared_ptr<detail::RewardedAdCore>& core) {
    assert(core && "this RewardedAd is empty (moved from or default-made); create one with AdsSdk");
    return *core;
}
}  // namespace

RewardedAd& RewardedAd::operator=(RewardedAd&& other) noexcept {
    // Without this test a self-move would release the advert's own core.
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
    }
    return *this;
}

RewardedAd::~RewardedAd() {
    release();
}

void RewardedAd::release() {
    if (core_) {
        // The SDK may still hold the core, so it is marked before this reference is dropped.
        core_->owner_alive = false;
        core_->pending.clear();
        core_.reset();
    }
}

void RewardedAd::on_loaded(std::function<void()> handler) {
    checked(core_).on_loaded = std::move(handler);
}
void RewardedAd::on_failed_to_load(std::function<void(const AdError&)> handler) {
    checked(core_).on_failed_to_load = std::move(handler);
}
void RewardedAd::on_failed_to_show(std::function<void(const AdError&)> handler) {
    checked(core_).on_failed_to_show = std::move(handler);
}
void RewardedAd::on_closed(std::function<void()> handler) {
    checked(core_).on_closed = std::move(handler);
}
void RewardedAd::on_reward_earned(std::function<void(const AdReward&)> handler) {
    checked(core_).on_reward_earned = std::move(handler);
}

void RewardedAd::request(const AdRequest&) {
    auto& core = checked(core_);
    switch (core.state) {
        case RewardedAdState::idle:
        case RewardedAdState::failed_to_load:
        case RewardedAdState::finished:
            core.state = RewardedAdState::loading;
            core.timer = -1;  // the SDK sets the delay on its next update
            // Left true, it would keep is_loaded false after the new load and make show fail.
            core.show_requested = false;
            core.dismiss_requested = false;
            break;
        case RewardedAdState::loading:
        case RewardedAdState::loaded:
        case RewardedAdState::showing:
            break;
    }
}

bool RewardedAd::is_loaded() const {
    const auto& core = checked(core_);
    return core.state == RewardedAdState::loaded && !core.show_requested;
}

void RewardedAd::show() {
    auto& core = checked(core_);
    if (core.state == RewardedAdState::loaded && !core.show_requested) {
        core.show_requested = true;
        return;
    }
    // Queued rather than called, so the handler does not run inside show. A second show before the
    // SDK has started the first also ends here.
    core.pending.push_back({detail::AdEvent::Kind::failed_to_show, {1, "the advert is not loaded"}, {}});
}

void RewardedAd::dismiss() {
    auto& core = checked(core_);
    // A show that was asked for but has not started is not cancelled: the state is still loaded.
    if (core.state == RewardedAdState::showing) {
        core.dismiss_requested = true;
    }
}

RewardedAdState RewardedAd::state() const {
    return checked(core_).state;
}
const std::string& RewardedAd::unit_id() const {
    return checked(core_).unit_id;
}

}  // namespace platform
