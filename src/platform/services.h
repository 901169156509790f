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

namespace platform {

// Persistent folder, identity, URL opening, quitting and the local date.
class Device {
  public:
    Device();
    // Per-user folder by default ($XDG_DATA_HOME/circuito or ~/.local/share/circuito).
    const std::filesystem::path& persistent_data_path() const { return data_path_; }
    void set_persistent_data_path(std::filesystem::path path) { data_path_ = std::move(path); }

    // The platform's unique identifier; "n/a" when it cannot tell.
    const std::string& unique_identifier() const { return unique_id_; }
    void set_unique_identifier(std::string id) { unique_id_ = std::move(id); }

    const std::string& package_identifier() const { return package_id_; }

    // Recorded, and handed to the desktop's opener when one is configured.
    void open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    LocalDate today() const;
    // Tests pin the date; a default LocalDate{} with year 0 clears the pin.
    void set_today(LocalDate date) { pinned_date_ = date; }

  private:
    std::filesystem::path data_path_;
    std::string unique_id_;
    std::string package_id_ = "com.circuito.game";
    std::vector<std::string> opened_urls_;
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
    // Float in [min, max].
    float range(float min, float max);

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

class Culture;  // platform/format/culture.h

// Everything above, bundled; one per engine (or per test).
class Services {
  public:
    Services();
    ~Services();
    Device& device() { return device_; }
    Screen& screen() { return screen_; }
    Random& random() { return random_; }
    AudioSettings& audio() { return audio_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Culture& culture() { return *culture_; }
    const Culture& culture() const { return *culture_; }

  private:
    Device device_;
    Screen screen_;
    Random random_;
    AudioSettings audio_;
    Settings settings_;
    std::unique_ptr<Culture> culture_;
};

}  // namespace platform
