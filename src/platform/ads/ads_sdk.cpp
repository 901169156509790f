/*
 * Simulates rewarded adverts as a small state machine driven entirely by frame time. Each update
 * moves every live advert at most one state onward, queues the events this causes, then empties
 * that queue into the advert's handlers. The SDK and the advert objects it hands out share a core:
 * flags such as show_requested and dismiss_requested are only noted there and take effect on the
 * next update. Nothing progresses between updates.
 */
#include "platform/ads/ads_sdk.h"

#include <algorithm>
#include <cassert>

#include "platform/ads/rewarded_ad_core.h"

namespace platform {

namespace {
using detail::AdEvent;
using detail::RewardedAdCore;

// Passes one event to its matching handler; an event whose handler is unset is dropped, not kept
// for later.
void deliver(RewardedAdCore& core, const AdEvent& event) {
    // Handlers are copied before the call: a handler may replace itself or drop the advert.
    switch (event.kind) {
        case AdEvent::Kind::loaded:
            if (auto handler = core.on_loaded) {
                handler();
            }
            break;
        case AdEvent::Kind::failed_to_load:
            if (auto handler = core.on_failed_to_load) {
                handler(event.error);
            }
            break;
        case AdEvent::Kind::failed_to_show:
            if (auto handler = core.on_failed_to_show) {
                handler(event.error);
            }
            break;
        case AdEvent::Kind::closed:
            if (auto handler = core.on_closed) {
                handler();
            }
            break;
        case AdEvent::Kind::reward_earned:
            if (auto handler = core.on_reward_earned) {
                handler(event.reward);
            }
            break;
    }
}
}  // namespace

namespace {
// Both lookups below read this table, so a name and its mode convert back and forth consistently.
constexpr struct {
    AdsSimulation mode;
    const char* name;
} kSimulationNames[] = {
    {AdsSimulation::normal, "normal"},
    {AdsSimulation::fail_to_load, "fail_to_load"},
    {AdsSimulation::fail_to_show, "fail_to_show"},
    {AdsSimulation::close_without_reward, "close_without_reward"},
};
}  // namespace

std::optional<AdsSimulation> ads_simulation_from_name(std::string_view name) {
    for (const auto& entry : kSimulationNames) {
        if (name == entry.name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

const char* ads_simulation_name(AdsSimulation simulation) {
    for (const auto& entry : kSimulationNames) {
        if (entry.mode == simulation) {
            return entry.name;
        }
    }
    // Reached only by a value outside the table, so callers never get a null pointer.
    return "normal";
}

AdsSdk::AdsSdk() = default;
AdsSdk::~AdsSdk() = default;

void AdsSdk::initialize(std::string application_id) {
    application_id_ = std::move(application_id);
    initialized_ = true;
}

RewardedAd AdsSdk::create_rewarded_ad(std::string unit_id) {
    auto core = std::make_shared<RewardedAdCore>();
    core->unit_id = std::move(unit_id);
    // The list takes a weak reference, so it does not keep the core alive once its owners let go.
    adverts_.push_back(core);
    return RewardedAd(std::move(core));
}

// Changes state and queues events but calls no handler, so a handler cannot alter the core halfway
// through a transition.
void AdsSdk::advance(RewardedAdCore& core, float dt) const {
    switch (core.state) {
        case RewardedAdState::loading:
            // A negative timer means the wait has not begun. With the default 0.5 s delay and
            // frames of 0.2 s it goes 0.3, 0.1, -0.1, and the third update ends loading; leaving
            // the state there keeps that -0.1 from restarting the wait.
            if (core.timer < 0) {
                core.timer = timings_.load_delay;
            }
            core.timer -= dt;
            if (core.timer > 0) {
                break;
            }
            // An empty unit id fails in every simulation mode.
            if (simulation_ == AdsSimulation::fail_to_load || core.unit_id.empty()) {
                core.state = RewardedAdState::failed_to_load;
                core.pending.push_back({AdEvent::Kind::failed_to_load,
                                        {3, core.unit_id.empty() ? "no advert unit id" : "no fill"},
                                        {}});
            } else {
                core.state = RewardedAdState::loaded;
                core.pending.push_back({AdEvent::Kind::loaded, {}, {}});
            }
            break;
        case RewardedAdState::loaded:
            if (!core.show_requested) {
                break;
            }
            core.show_requested = false;
            if (simulation_ == AdsSimulation::fail_to_show) {
                core.state = RewardedAdState::finished;
                core.pending.push_back(
                    {AdEvent::Kind::failed_to_show, {2, "the advert could not be shown"}, {}});
            } else {
                core.state = RewardedAdState::showing;
                // The countdown starts on the following update, so the frame that opens the screen
                // takes nothing off its duration.
                core.timer = timings_.show_duration;
            }
            break;
        case RewardedAdState::showing:
            // Tested before the timer, so a dismissal pending on the advert's last frame still
            // closes it without a reward.
            if (core.dismiss_requested) {
                core.state = RewardedAdState::finished;
                core.pending.push_back({AdEvent::Kind::closed, {}, {}});
                break;
            }
            core.timer -= dt;
            if (core.timer > 0) {
                break;
            }
            core.state = RewardedAdState::finished;
            // The reward is queued ahead of closed, so its handler runs first.
            if (simulation_ != AdsSimulation::close_without_reward) {
                core.pending.push_back({AdEvent::Kind::reward_earned, {}, {"coins", 1}});
            }
            core.pending.push_back({AdEvent::Kind::closed, {}, {}});
            break;
        case RewardedAdState::idle:
        case RewardedAdState::failed_to_load:
        case RewardedAdState::finished:
            break;
    }
}

void AdsSdk::update(float dt) {
    assert(dt >= 0 && "AdsSdk::update needs a non-negative frame time");
    // A copy: handlers may create adverts while we walk the list.
    const auto adverts = adverts_;
    for (const auto& weak : adverts) {
        // The strong reference keeps the core alive through its handlers, even if one destroys the
        // advert.
        const std::shared_ptr<RewardedAdCore> core = weak.lock();
        if (!core || !core->owner_alive) {
            continue;
        }
        advance(*core, dt);
        // Ownership is checked again before each event: if a reward handler drops the advert, the
        // queued closed event is not delivered.
        while (core->owner_alive && !core->pending.empty()) {
            const AdEvent event = core->pending.front();
            core->pending.pop_front();
            deliver(*core, event);
        }
    }
    std::erase_if(adverts_, [](const auto& weak) { return weak.expired(); });
}

std::optional<AdvertScreen> AdsSdk::advert_screen() const {
    for (const auto& weak : adverts_) {
        if (const auto core = weak.lock();
            core && core->owner_alive && core->state == RewardedAdState::showing) {
            // The clamp matters when the configured duration is negative, since the timer holds it
            // unchanged until the next update.
            return AdvertScreen{core->unit_id, std::max(core->timer, 0.0f)};
        }
    }
    return std::nullopt;
}

bool AdsSdk::dismiss_playing() {
    for (const auto& weak : adverts_) {
        // Skipping adverts already dismissed makes a second call before the next update return
        // false, unless another advert is showing.
        if (const auto core = weak.lock(); core && core->owner_alive &&
                                           core->state == RewardedAdState::showing &&
                                           !core->dismiss_requested) {
            core->dismiss_requested = true;
            return true;
        }
    }
    return false;
}

}  // namespace platform
