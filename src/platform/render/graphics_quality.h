#pragma once
// How much the windowed renderer draws. Low: blob shadows under the cars, fewer trees, no
// anti-aliasing. High: the sun's shadow map, anti-aliasing, every tree. Automatic measures the
// first frames and picks one.
namespace platform {

enum class GraphicsQuality { automatic, low, high };

// "auto", "low", "high"; false for any other word.
bool parse_graphics_quality(const char* word, GraphicsQuality& out);

}  // namespace platform
