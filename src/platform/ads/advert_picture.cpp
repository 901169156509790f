/*
 * Computes an opaque RGBA picture one pixel at a time, with no image file read.
 * make_advert_picture walks the rows from the top, turns each pixel's centre into x and y between
 * 0 and 1, and asks pixel for a colour, which byte converts to channel values. Nothing is kept
 * between pixels, so the same size gives the same picture.
 */
#include "platform/ads/advert_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Height of the hills above the horizon at x (0..1), in picture heights.
float hill_height(float x) {
    return 0.05f + 0.035f * std::sin(x * 9.0f + 1.3f) + 0.02f * std::sin(x * 23.0f + 0.4f);
}

// Later layers overwrite earlier ones: sky, sun, hills above the horizon; ground, grid, road,
// markings below it.
Rgb pixel(float x, float y, float aspect) {
    constexpr float horizon = 0.58f;
    const Rgb sky_top{0.10f, 0.04f, 0.26f};
    const Rgb sky_low{0.98f, 0.45f, 0.26f};
    const Rgb sun_top{1.00f, 0.86f, 0.30f};
    const Rgb sun_low{1.00f, 0.33f, 0.45f};
    const Rgb hills{0.16f, 0.06f, 0.25f};
    const Rgb ground{0.05f, 0.10f, 0.14f};
    const Rgb road{0.13f, 0.13f, 0.17f};
    const Rgb line{0.96f, 0.96f, 0.98f};
    const Rgb dash{1.00f, 0.78f, 0.18f};

    if (y < horizon) {
        Rgb c = mix(sky_top, sky_low, std::pow(y / horizon, 1.6f));
        // The sun: a disc cut by bands that widen towards the horizon.
        const float dx = (x - 0.5f) * aspect;
        const float dy = y - 0.42f;
        const float r = 0.19f;
        // dx was scaled by the aspect, so both distances are in picture heights and the disc stays
        // round in a wide picture.
        if (dx * dx + dy * dy < r * r) {
            const float t = (y - (0.42f - r)) / (2 * r);
            const float band = std::fmod((horizon - y) * 60.0f, 1.0f);
            // Bands repeat every 1/60 of the height. At y = 0.515 the share cut is 0.095 / 0.19 *
            // 0.55, about 0.28 of a band; the sun's upper half stays whole.
            const bool cut = y > 0.42f && band < (y - 0.42f) / r * 0.55f;
            if (!cut) {
                c = mix(sun_top, sun_low, t);
            }
        }
        if (y > horizon - hill_height(x)) {
            c = hills;
        }
        return c;
    }
    // Below the horizon: a road narrowing to a point on it.
    const float depth = (y - horizon) / (1.0f - horizon);  // 0 at the horizon, 1 at the bottom
    // Half the road's width: 0.015 at the horizon, 0.515 at the bottom, just past the picture's
    // sides.
    const float half = 0.015f + 0.50f * depth;
    const float off = std::abs(x - 0.5f);
    Rgb c = mix(ground, mix(ground, sky_low, 0.25f), 1.0f - depth);
    // Grid lines across the ground, closer together in the distance.
    if (std::fmod(1.0f / (depth + 0.05f), 0.8f) < 0.06f) {
        // The 0.05 keeps the reciprocal finite: it falls from 20 near the horizon to about 0.95 at
        // the bottom, so equal steps of it bunch up in the distance.
        c = mix(c, sky_low, 0.35f);
    }
    if (off < half) {
        c = road;
        if (off > half * 0.93f) {
            c = line;
        } else if (off < half * 0.03f + 0.001f && std::fmod(1.0f / (depth + 0.05f), 1.2f) < 0.6f) {
            c = dash;
        }
    }
    return c;
}

}  // namespace

Picture make_advert_picture(int width, int height) {
    Picture out;
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    // Widened before multiplying, so a large size does not overflow int.
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
    std::size_t i = 0;
    for (int row = 0; row < out.height; ++row) {
        const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(out.height);
        for (int col = 0; col < out.width; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(out.width);
            const Rgb c = pixel(x, y, aspect);
            out.rgba[i++] = byte(c.r);
            out.rgba[i++] = byte(c.g);
            out.rgba[i++] = byte(c.b);
            out.rgba[i++] = 255;
        }
    }
    return out;
}

}  // namespace platform
