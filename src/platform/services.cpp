/*
 * Connects the game to the machine it runs on: data folder, URL launching, local date, random
 * draws and the bundle that configures them. Settings enter through apply, which keeps a copy and
 * pushes values into the culture, device, screen and adverts; the HTTP client reads its limits
 * from that copy when it is first asked for. From then on begin_frame drives the per-frame work,
 * HTTP before adverts.
 */
#include "platform/services.h"

#include <sys/wait.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/ads/ads_sdk.h"
#include "platform/device/device_identity.h"
#include "platform/device/url_launch.h"
#include "platform/format/culture.h"
#include "platform/net/http_client.h"

namespace platform {

namespace {
// A variable that is set but empty counts as unset. With neither variable usable, the folder lies
// under the working directory.
std::filesystem::path default_data_path() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "circuito";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "circuito";
    }
    return std::filesystem::current_path() / "circuito-data";
}
}  // namespace

// --- Device -------------------------------------------------------------------------------

Device::Device() : data_path_(default_data_path()), unique_id_(read_device_identifier()) {}

// One last sweep; an opener still running is not waited for, so it cannot hold up shutdown.
Device::~Device() {
    reap_openers();
}

const std::filesystem::path& Device::persistent_data_path() const {
    if (!data_path_ready_) {
        std::error_code error;
        std::filesystem::create_directories(data_path_, error);
        // The flag is set on success alone, so a folder that could not be made is tried again at
        // the next call.
        data_path_ready_ = !error;
    }
    return data_path_;
}

bool Device::open_url(std::string_view url) {
    // Recorded before the checks, so a refused URL still appears in opened_urls().
    opened_urls_.emplace_back(url);
    reap_openers();
    if (url_opener_.empty() || !is_launchable_url(url)) {
        return false;
    }
    const pid_t child = spawn_url_opener(url_opener_, std::string(url));
    if (child <= 0) {
        return false;
    }
    opener_children_.push_back(child);
    return true;
}

void Device::reap_openers() {
    // Openers exit at once after handing the URL on; collect them without waiting.
    std::erase_if(opener_children_, [](int child) {
        int status = 0;
        const pid_t result = ::waitpid(child, &status, WNOHANG);
        // waitpid gives 0 while the child runs, its id once collected and -1 on an error; the last
        // two drop the entry.
        return result != 0;
    });
}

LocalDate Device::today() const {
    if (pinned_date_.year != 0) {
        return pinned_date_;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// --- Random -------------------------------------------------------------------------------

int Random::range(int min, int max_exclusive) {
    // An empty range returns without a draw, so the engine's sequence does not advance.
    if (max_exclusive <= min) {
        return min;
    }
    // In 64 bits so that the full int range does not overflow.
    const std::int64_t last = static_cast<std::int64_t>(max_exclusive) - 1;
    std::uniform_int_distribution<std::int64_t> dist(min, last);
    return static_cast<int>(dist(engine_));
}

float Random::scale_step(float min, float max, std::uint32_t k) {
    assert(k <= kFloatSteps && "a float draw step lies in [0, kFloatSteps]");
    if (k == kFloatSteps) {
        return max;
    }
    // In double, because max - min can overflow a float. With min 2, max 4 and k = 2^23 (half the
    // steps) this gives 3.
    const double value =
        static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * k / kFloatSteps;
    // Narrowing to float may round past an end; clamp needs its bounds in order, while min and max
    // may come swapped.
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    return std::clamp(static_cast<float>(value), low, high);
}

float Random::range(float min, float max) {
    std::uniform_int_distribution<std::uint32_t> dist(0, kFloatSteps);
    return scale_step(min, max, dist(engine_));
}

// --- Services -----------------------------------------------------------------------------

Services::Services() : culture_(std::make_unique<Culture>()), ads_(std::make_unique<AdsSdk>()) {}

// Delegates first because apply dereferences the culture and the adverts.
Services::Services(const Settings& settings) : Services() {
    apply(settings);
}

// Defined here, where the types behind the unique_ptr members are complete.
Services::~Services() = default;

void Services::apply(const Settings& settings) {
    settings_ = settings;
    // In place: callers may hold a reference to the culture.
    *culture_ = Culture(settings.culture);
    if (!settings.data_folder.empty()) {
        device_.set_persistent_data_path(settings.data_folder);
    }
    device_.set_package_identifier(settings.package_identifier);
    device_.set_url_opener(settings.open_urls_externally ? settings.url_opener : std::string());
    screen_.set_target_frame_rate(settings.frame_rate);
    ads_->set_simulation(ads_simulation_from_name(settings.ads_simulation).value_or(AdsSimulation::normal));
}

HttpClient& Services::http() {
    if (!http_) {
        HttpClientOptions options;
        options.ca_file = settings_.service_ca_file;
        options.connect_timeout_ms = settings_.service_connect_timeout_ms;
        options.total_timeout_ms = settings_.service_timeout_ms;
        http_ = std::make_unique<HttpClient>(options);
    }
    return *http_;
}

void Services::begin_frame(float unscaled_dt) {
    // Tests the pointer instead of calling http(), which would create the client.
    if (http_) {
        http_->poll();
    }
    ads_->update(unscaled_dt);
}

}  // namespace platform
