#pragma once
// The device-level services the game reaches through one explicit object: data folder, device
// identity, URL opening and quitting, the local date, random numbers, master volume, screen
// settings and number/date formatting. The engine owns one; tests make their own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/local_date.h"
#include "platform/settings/settings.h"
#include "platform/text/string_tables.h"

namespace platform {

// Persistent folder, identity, URL opening, quitting and the local date.
class Device {
  public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Per-user folder by default ($XDG_DATA_HOME/circuito or ~/.local/share/circuito), created
    // the first time it is asked for. A folder that cannot be created is still returned: the
    // save code reports its own failure.
    const std::filesystem::path& persistent_data_path() const;
    void set_persistent_data_path(std::filesystem::path path) {
        data_path_ = std::move(path);
        data_path_ready_ = false;
    }

    // The platform's unique identifier; "n/a" when it cannot tell.
    const std::string& unique_identifier() const { return unique_id_; }
    void set_unique_identifier(std::string id) { unique_id_ = std::move(id); }

    const std::string& package_identifier() const { return package_id_; }
    void set_package_identifier(std::string id) { package_id_ = std::move(id); }

    // Every URL is recorded. It is also handed to the opener program when one is set and the URL
    // is a web or store link; returns whether the opener was started.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    // Empty (the default) keeps URLs in the record only.
    void set_url_opener(std::string program) { url_opener_ = std::move(program); }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    LocalDate today() const;
    // Tests pin the date; a LocalDate with year 0 clears the pin.
    void set_today(LocalDate date) { pinned_date_ = date; }

  private:
    void reap_openers();

    std::filesystem::path data_path_;
    mutable bool data_path_ready_ = false;
    std::string unique_id_;
    std::string package_id_ = "com.circuito.game";
    std::vector<std::string> opened_urls_;
    std::string url_opener_;
    std::vector<int> opener_children_;
    bool quit_requested_ = false;
    LocalDate pinned_date_{0, 0, 0};
};

// Screen settings the game asks for; a windowed backend applies them, headless keeps them.
class Screen {
  public:
    void set_resolution(int width, int height, bool fullscreen, int preferred_refresh_rate) {
        width_ = width;
        height_ = height;
        fullscreen_ = fullscreen;
        refresh_rate_ = preferred_refresh_rate;
        ++resolution_changes_;
    }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    void set_vsync_count(int intervals) { vsync_count_ = intervals; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool fullscreen() const { return fullscreen_; }
    int refresh_rate() const { return refresh_rate_; }
    int target_frame_rate() const { return target_frame_rate_; }
    int vsync_count() const { return vsync_count_; }
    int resolution_changes() const { return resolution_changes_; }

  private:
    int width_ = 1280;
    int height_ = 720;
    bool fullscreen_ = false;
    int refresh_rate_ = 0;
    int target_frame_rate_ = 30;
    int vsync_count_ = 1;
    int resolution_changes_ = 0;
};

// Uniform random numbers from a seedable source, so draws are reproducible in tests.
class Random {
  public:
    explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // Integer in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    // Float in [min, max], both ends included; the ends may come in either order.
    float range(float min, float max);

    // Steps of an inclusive float draw: a draw is min + (max - min) * k / kFloatSteps for a
    // uniform k in [0, kFloatSteps], so both ends can come out exactly.
    static constexpr std::uint32_t kFloatSteps = 1u << 24;
    static float scale_step(float min, float max, std::uint32_t k);

  private:
    std::mt19937_64 engine_;
};

// Master audio volume, 0..1; the mixer multiplies every source by it.
class AudioSettings {
  public:
    void set_master_volume(float v) { master_volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float master_volume() const { return master_volume_; }

  private:
    float master_volume_ = 1.0f;
};

class Culture;     // platform/format/culture.h
class AdsSdk;      // platform/ads/ads_sdk.h
class HttpClient;  // platform/net/http_client.h

// Everything above, bundled; one per engine (or per test).
class Services {
  public:
    Services();
    explicit Services(const Settings& settings);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Takes the settings over: culture, data folder (an empty one keeps the current folder),
    // package identifier, URL opener, frame rate, and the CA file and time limits of an HTTP client made
    // afterwards. The advertising ids are the game's to pass to ads().
    void apply(const Settings& settings);

    // Once per frame, first thing: delivers finished HTTP requests, then advances the adverts
    // by the unscaled frame time (an advert plays on while the game is paused).
    void begin_frame(float unscaled_dt);

    Device& device() { return device_; }
    Screen& screen() { return screen_; }
    Random& random() { return random_; }
    AudioSettings& audio() { return audio_; }
    // The texts of the game in the player's language.
    StringTables& strings() { return strings_; }
    const StringTables& strings() const { return strings_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Culture& culture() { return *culture_; }
    const Culture& culture() const { return *culture_; }
    AdsSdk& ads() { return *ads_; }
    // Made on first use, so that runs without network work start no worker thread.
    HttpClient& http();

  private:
    Device device_;
    Screen screen_;
    Random random_;
    AudioSettings audio_;
    StringTables strings_;
    Settings settings_;
    std::unique_ptr<Culture> culture_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace platform
