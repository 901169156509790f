/*
 * Runs the game without window or sound: frame length is a settable number, the mixer is silent,
 * and a screenshot request throws BackendError.
 */
#include "platform/backend/headless/headless_backend.h"

#include <cassert>

#include "platform/backend/headless/silent_mixer.h"

namespace platform {

void HeadlessBackend::set_frame_seconds(double seconds) {
    // Defining NDEBUG removes this check, so callers must pass a positive value themselves.
    assert(seconds > 0.0 && "a frame must last some time");
    frame_seconds_ = seconds;
}

void HeadlessBackend::save_screenshot(Engine&, const std::filesystem::path& png_path) {
    throw BackendError("cannot save the screenshot \"" + png_path.string() +
                       "\": the headless backend draws no pictures; run with the windowed backend");
}

std::unique_ptr<AudioMixer> HeadlessBackend::create_mixer() {
    return std::make_unique<SilentMixer>();
}

}  // namespace platform
