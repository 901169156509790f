#pragma once
// Which backend the circuito executable runs on.
#include <memory>

#include "platform/core/backend.h"
#include "platform/settings/options.h"

namespace circuito_app {

// --headless or backend "headless": no window. "sdl": a window, or an error. "auto": a window
// when one can be opened, else headless with a note on stderr. --fixed-step or --screenshot give
// the window frames of a fixed length, as headless, so its pictures repeat.
std::unique_ptr<platform::Backend> make_backend(const platform::Options& options,
                                                const platform::Settings& settings);

}  // namespace circuito_app
