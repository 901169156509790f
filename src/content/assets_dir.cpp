/*
 * Picks the assets folder afresh on each call; an empty environment variable counts as unset.
 */
#include "content/assets_dir.h"

#include <cstdlib>

namespace content {

std::filesystem::path assets_dir() {
    if (const char* dir = std::getenv("CIRCUITO_ASSETS_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return CIRCUITO_DEFAULT_ASSETS_DIR;
}

}  // namespace content
