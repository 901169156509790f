#pragma once
// One rewarded video advert, owned by the screen that shows it. Its events reach the handlers
// inside AdsSdk::update(), on the main thread; none arrives once the advert is destroyed.
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Extra targeting of a request; the game sends the default, empty one.
struct AdRequest {};

enum class RewardedAdState { idle, loading, loaded, failed_to_load, showing, finished };

namespace detail {
struct RewardedAdCore;
}

class RewardedAd {
  public:
    RewardedAd() = default;  // an empty advert: every operation is a programming error
    RewardedAd(RewardedAd&&) noexcept = default;
    RewardedAd& operator=(RewardedAd&& other) noexcept;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;
    ~RewardedAd();

    void on_loaded(std::function<void()> handler);
    void on_failed_to_load(std::function<void(const AdError&)> handler);
    void on_failed_to_show(std::function<void(const AdError&)> handler);
    void on_closed(std::function<void()> handler);
    void on_reward_earned(std::function<void(const AdReward&)> handler);

    // Starts loading; a loaded or showing advert ignores it.
    void request(const AdRequest& request = {});
    bool is_loaded() const;
    // Plays a loaded advert; otherwise the failed-to-show event follows.
    void show();
    // The player dismisses a playing advert before its end: closed, no reward.
    void dismiss();

    RewardedAdState state() const;
    const std::string& unit_id() const;
    explicit operator bool() const { return core_ != nullptr; }

  private:
    friend class AdsSdk;
    explicit RewardedAd(std::shared_ptr<detail::RewardedAdCore> core) : core_(std::move(core)) {}
    void release();

    std::shared_ptr<detail::RewardedAdCore> core_;
};

}  // namespace platform
