/*
 * Vets a URL by its prefix and its bytes, and starts an opener program through posix_spawnp. The
 * two functions are independent: spawning does not run the check, so a caller that needs it asks
 * is_launchable_url first.
 */
#include "platform/device/url_launch.h"

#include <spawn.h>

#include <algorithm>
#include <array>
#include <cctype>

extern char** environ;

namespace platform {

namespace {
bool starts_with_scheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool is_launchable_url(std::string_view url) {
    const bool scheme_ok = starts_with_scheme(url, "http://") || starts_with_scheme(url, "https://") ||
                           starts_with_scheme(url, "market://");
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    return scheme_ok && clean;
}

pid_t spawn_url_opener(const std::string& program, const std::string& url) {
    if (program.empty()) {
        return -1;
    }
    std::string program_arg = program;
    std::string url_arg = url;
    // argv takes writable char pointers and ends with a null entry, hence the local copies.
    std::array<char*, 3> argv = {program_arg.data(), url_arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

}  // namespace platform
