#pragma once
// One screen's visit with a rewarded advert: the advert made for a unit id, its five events
// attached and one advert requested. It settles the order of the events for the screen: a reward
// reaches the screen once, and a closed event that follows a reward is dropped, so that the
// reward's scene load is not replaced by the closed one's (both come in the same update).
#include <functional>
#include <string>

#include "platform/ads/rewarded_ad.h"

namespace platform {

class AdsSdk;

struct AdvertReactions {
    std::function<void()> loaded;
    std::function<void()> failed_to_load;
    std::function<void()> failed_to_show;
    std::function<void()> rewarded;
    std::function<void()> closed;
};

class RewardedAdvertVisit {
  public:
    RewardedAdvertVisit() = default;
    // The advert's handlers hold this visit's address.
    RewardedAdvertVisit(const RewardedAdvertVisit&) = delete;
    RewardedAdvertVisit& operator=(const RewardedAdvertVisit&) = delete;

    // Creates the advert, attaches the reactions and requests it with the default request. The
    // reactions run on the main thread inside AdsSdk::update; none runs once the visit is gone.
    void open(AdsSdk& sdk, const std::string& unit_id, AdvertReactions reactions);
    bool opened() const { return static_cast<bool>(advert_); }

    bool loaded() const { return advert_ && advert_.is_loaded(); }
    // Plays the advert if it has loaded; otherwise nothing.
    void show();
    // Asked to play or playing: the advert's screen has the player's input.
    bool playing() const;
    bool rewarded() const { return rewarded_; }
    RewardedAdState state() const { return advert_ ? advert_.state() : RewardedAdState::idle; }

  private:
    RewardedAd advert_;
    AdvertReactions reactions_;
    bool rewarded_ = false;
    bool show_asked_ = false;
};

}  // namespace platform
