#pragma once
// The pictures of the garage screens, drawn from the game's data at start-up under the paths the
// catalogues name: a paint swatch for every paint a car offers (in the paint's own colour), a rim
// picture for each of the six rims (its colour and spoke pattern), the "N/A" placeholder, the body
// kit button, the six performance parts and the installed-part background.
#include <string>
#include <vector>

namespace platform {
class Resources;
}

namespace content {

// Registers what is not registered yet; the car materials must be there (the swatches take their
// colours from the paint materials). Cheap to call again.
void register_garage_pictures(platform::Resources& resources);

// The paths register_garage_pictures fills.
std::vector<std::string> garage_picture_paths();

}  // namespace content
