#include "platform/services.h"

#include <cstdlib>
#include <ctime>

#include "platform/format/culture.h"

namespace platform {

namespace {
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

Device::Device() : data_path_(default_data_path()), unique_id_("n/a") {}

void Device::open_url(std::string_view url) { opened_urls_.emplace_back(url); }

LocalDate Device::today() const {
    if (pinned_date_.year != 0) {
        return pinned_date_;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) {
        return min;
    }
    std::uniform_int_distribution<int> dist(min, max_exclusive - 1);
    return dist(engine_);
}

float Random::range(float min, float max) {
    if (max <= min) {
        return min;
    }
    std::uniform_real_distribution<float> dist(min, max);
    return dist(engine_);
}

Services::Services() : culture_(std::make_unique<Culture>()) {}
Services::~Services() = default;

}  // namespace platform
