/*
 * Opens libcurl at run time and resolves the functions the HTTP client calls into a table of
 * pointers. load() works in a fixed order: open the file, look up the functions, then run curl's
 * global set-up. It fills in the library only when all of that succeeded. open_curl() keeps one
 * result per file name, failures included, so a name that failed is not tried again by the same
 * process.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform::detail {

namespace {

CurlLoad load(const std::string& file) {
    CurlLoad out;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        out.error = file + " could not be loaded (" + (why != nullptr ? why : "unknown reason") +
                    "); install libcurl to go on line";
        return out;
    }
    CurlLibrary lib;
    bool complete = true;
    // The type of the pointer passed in gives the cast its target. Only the first missing name is
    // reported, though the remaining lookups still run.
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr && complete) {
            complete = false;
            out.error = file + " has no function " + name + " (a libcurl older than 7.68?)";
        }
    };
    find(lib.global_init, "curl_global_init");
    find(lib.easy_init, "curl_easy_init");
    find(lib.easy_setopt, "curl_easy_setopt");
    find(lib.easy_getinfo, "curl_easy_getinfo");
    find(lib.easy_strerror, "curl_easy_strerror");
    find(lib.easy_cleanup, "curl_easy_cleanup");
    find(lib.multi_init, "curl_multi_init");
    find(lib.multi_add_handle, "curl_multi_add_handle");
    find(lib.multi_remove_handle, "curl_multi_remove_handle");
    find(lib.multi_perform, "curl_multi_perform");
    find(lib.multi_info_read, "curl_multi_info_read");
    find(lib.multi_poll, "curl_multi_poll");
    find(lib.multi_wakeup, "curl_multi_wakeup");
    find(lib.multi_cleanup, "curl_multi_cleanup");
    if (!complete) {
        return out;
    }
    // curl's global set-up is not thread-safe: it runs here, under the loader's lock, before any
    // worker of this library exists.
    if (const CURLcode code = lib.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        out.error = file + " could not be set up (" + lib.easy_strerror(code) + ")";
        return out;
    }
    out.library = lib;
    return out;
}

}  // namespace

const CurlLoad& open_curl(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, CurlLoad> loaded;
    std::lock_guard lock(mutex);
    auto found = loaded.find(file);
    if (found == loaded.end()) {
        // Loading under the lock makes a second thread wait for the first one's result. The
        // returned reference stays valid after the unlock, because map entries do not move and
        // none is erased or changed here.
        found = loaded.emplace(file, load(file)).first;
    }
    return found->second;
}

}  // namespace platform::detail
