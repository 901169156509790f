#pragma once
// Internal: libcurl is opened on the first request instead of being bound at start, so that a run
// that never goes on line loads none of it (nor its TLS, LDAP and Kerberos libraries).
#include <curl/curl.h>

#include <optional>
#include <string>

namespace platform::detail {

// The functions of libcurl the client calls.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

struct CurlLoad {
    std::optional<CurlLibrary> library;
    // Why there is none: the file and what failed.
    std::string error;
};

// Opens the library `file` (e.g. "libcurl.so.4") once per process and sets it up; later calls with
// the same name give the same result. The library stays loaded until the process ends.
const CurlLoad& open_curl(const std::string& file);

}  // namespace platform::detail
