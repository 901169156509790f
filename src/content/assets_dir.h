#pragma once
// Where the content's data files (track layouts, car dimensions, palettes) are read from.
#include <filesystem>

namespace content {

// $CIRCUITO_ASSETS_DIR when set, else the assets folder the build was configured with.
std::filesystem::path assets_dir();

}  // namespace content
