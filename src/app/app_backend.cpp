/*
 * Chooses between a headless backend and a window backend that is loaded at run time from a shared
 * module. Because the module is opened with dlopen, the executable can start where the window
 * libraries are absent. Failures on the window path are raised as BackendError, which
 * make_backend() either passes on or answers with a headless backend.
 */
#include "app/app_backend.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "app/sdl_module.h"
#include "platform/backend/headless/headless_backend.h"

namespace circuito_app {

namespace {

std::unique_ptr<platform::Backend> make_headless(const platform::Settings& settings) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    // A rate of 50 gives frames of 0.02 s; with no positive rate the backend keeps its own
    // default.
    if (settings.frame_rate > 0) {
        backend->set_frame_seconds(1.0 / settings.frame_rate);
    }
    return backend;
}

// The window module beside the executable, opened once. It stays loaded until the process ends:
// the backend's code, and SDL's own exit handlers, live in it.
SdlModuleEntry sdl_module() {
    std::error_code unknown;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path();
    const std::filesystem::path path = folder / sdl_module_file;
    // RTLD_NOW resolves the functions here, so a missing library fails while falling back is still
    // possible, not in the middle of a run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        throw platform::BackendError("the window module could not be loaded: " + std::string(dlerror()));
    }
    void* entry = dlsym(module, sdl_module_entry);
    if (entry == nullptr) {
        throw platform::BackendError("the window module " + path.string() + " has no entry point " +
                                     sdl_module_entry);
    }
    return reinterpret_cast<SdlModuleEntry>(entry);
}

std::unique_ptr<platform::Backend> make_window(const SdlModuleRequest& request) {
    std::string error;
    // The entry returns an owning raw pointer, taken over at once; null means failure, with the
    // reason in error.
    std::unique_ptr<platform::Backend> backend(sdl_module()(&request, &error));
    if (!backend) {
        throw platform::BackendError(error);
    }
    return backend;
}

}  // namespace

std::unique_ptr<platform::Backend> make_backend(const platform::Options& options,
                                                const platform::Settings& settings) {
    if (options.headless || settings.backend == "headless") {
        return make_headless(settings);
    }
    SdlModuleRequest window;
    window.allow_fullscreen = settings.fullscreen;
    if (options.fixed_step || options.screenshot) {
        window.fixed_frame_seconds = settings.frame_rate > 0
                                         ? 1.0 / settings.frame_rate
                                         : platform::HeadlessBackend::default_frame_seconds;
    }
    try {
        return make_window(window);
    } catch (const platform::BackendError& e) {
        // An explicit request for a window must not quietly turn into a headless run.
        if (settings.backend == "sdl") {
            throw;
        }
        std::cerr << "circuito: no window (" << e.what() << "); running headless\n";
        return make_headless(settings);
    }
}

}  // namespace circuito_app
