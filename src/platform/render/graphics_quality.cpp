/*
 * Turns a setting's word into a quality level by exact, case-sensitive comparison.
 */
#include "platform/render/graphics_quality.h"

#include <cstring>

namespace platform {

bool parse_graphics_quality(const char* word, GraphicsQuality& out) {
    // strcmp may not be given null; as with an unknown word, `out` stays untouched.
    if (word == nullptr) {
        return false;
    }
    if (std::strcmp(word, "auto") == 0) {
        out = GraphicsQuality::automatic;
    } else if (std::strcmp(word, "low") == 0) {
        out = GraphicsQuality::low;
    } else if (std::strcmp(word, "high") == 0) {
        out = GraphicsQuality::high;
    } else {
        return false;
    }
    return true;
}

}  // namespace platform
