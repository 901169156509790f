/*
 * Draws the control pictures pixel by pixel from signed distances. Each shape function returns how
 * far a point lies from its edge, coverage turns that into a soft-edged share, and over blends a
 * colour by that share onto what is already there. Plates stack a disc, a rim and an optional
 * glyph in that order, and glyphs join simple shapes by taking the smaller distance. Registration
 * hands the resources a maker for each path, so the drawing runs when a maker is called. All
 * shapes are in pixels of a 128 by 128 square with y growing downwards.
 */
#include "platform/ui/touch_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/resources.h"
#include "platform/render/picture.h"

namespace platform {

namespace {

constexpr int side = 128;
// The interface's palette: panel, accent, text.
constexpr glm::vec4 panel{0.063f, 0.086f, 0.118f, 0.75f};
constexpr glm::vec4 accent{1.0f, 0.706f, 0.0f, 1.0f};
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};

// Signed distances in pixels, negative inside.
float circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float half_width) {
    const glm::vec2 ab = b - a;
    // The clamp keeps the nearest point between the ends, which makes the caps round. The two ends
    // must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - half_width;
}
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Inside when on the same side of all three edges; outside, the distance to the nearest edge.
    const std::array<glm::vec2, 3> v{a, b, c};
    float d = 1e9f;
    float sign = 1.0f;
    // Twice the signed area; its sign tells which way round the corners run, so callers may give
    // them in either order.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 e0 = v[static_cast<std::size_t>(i)];
        const glm::vec2 e1 = v[static_cast<std::size_t>((i + 1) % 3)];
        d = std::min(d, segment(p, e0, e1, 0.0f));
        const float cross = (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
        // A point exactly on an edge gives 0 and still counts as inside.
        if (cross * area < 0.0f) {
            inside = false;
        }
    }
    if (inside) {
        sign = -1.0f;
    }
    return sign * d;
}

// A ramp one pixel wide centred on the edge: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

glm::vec4 over(glm::vec4 below, glm::vec4 above, float cover) {
    const float a = above.a * cover;
    const float out_a = a + below.a * (1.0f - a);
    if (out_a <= 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const glm::vec3 rgb = (glm::vec3(above) * a + glm::vec3(below) * below.a * (1.0f - a)) / out_a;
    return {rgb, out_a};
}

using Glyph = std::function<float(glm::vec2)>;

// A control plate: the disc, its rim and a glyph, or only the disc and rim when there is none.
Picture plate(const Glyph& glyph, bool filled_disc = true) {
    Picture pic;
    pic.width = side;
    pic.height = side;
    pic.rgba.resize(static_cast<std::size_t>(side * side * 4));
    const glm::vec2 c{side * 0.5f, side * 0.5f};
    // The radius is 61, which leaves 3 pixels of margin for the rim's outer half and its soft
    // edge.
    const float r = side * 0.5f - 3.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Samples at the pixel's centre, so the picture comes out symmetric about 64.
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            glm::vec4 px{0.0f};
            if (filled_disc) {
                px = over(px, panel, coverage(circle(p, c, r)));
            }
            // The absolute value turns the circle of radius 59 into a band from 56.5 to 61.5,
            // covering the disc's own edge at 61.
            px = over(px, accent, coverage(std::fabs(circle(p, c, r - 2.0f)) - 2.5f));
            if (glyph) {
                px = over(px, white, coverage(glyph(p)));
            }
            // Four bytes a pixel, row by row: x 1, y 2 starts at (2 * 128 + 1) * 4 = 1028.
            const std::size_t i = static_cast<std::size_t>((y * side + x) * 4);
            for (int k = 0; k < 4; ++k) {
                // Clamped before rounding so that the value fits a byte; alpha 0.75 becomes 191.
                pic.rgba[i + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return pic;
}

Picture knob_picture() {
    Picture pic;
    pic.width = side;
    pic.height = side;
    pic.rgba.resize(static_cast<std::size_t>(side * side * 4));
    const glm::vec2 c{side * 0.5f, side * 0.5f};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            glm::vec4 px = over(glm::vec4{0.0f}, white, coverage(circle(p, c, side * 0.5f - 3.0f)));
            // An accent dot of radius 25.6 in the middle of the white disc of radius 61.
            px = over(px, accent, coverage(circle(p, c, side * 0.2f)));
            const std::size_t i = static_cast<std::size_t>((y * side + x) * 4);
            for (int k = 0; k < 4; ++k) {
                pic.rgba[i + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return pic;
}

// Two thick strokes run back from the tip, each going as far sideways as backwards, so they meet
// at a right angle. The direction must have length 1, or the size is scaled with it.
float chevron(glm::vec2 p, glm::vec2 tip, glm::vec2 along, float size) {
    const glm::vec2 across{-along.y, along.x};
    const glm::vec2 back = tip - along * size;
    return std::min(segment(p, tip, back + across * size, 7.0f), segment(p, tip, back - across * size, 7.0f));
}

}  // namespace

void register_touch_pictures(Resources& resources) {
    const glm::vec2 c{side * 0.5f, side * 0.5f};
    // Drawn on first lookup: a headless race never shows them.
    const auto add = [&resources](std::string_view path, std::function<Picture()> make) {
        if (!resources.has_picture(std::string(path))) {
            resources.add_picture_maker(std::string(path), std::move(make));
        }
    };
    // An empty glyph leaves the plate with its disc and rim alone.
    add(touch_pictures::ring, [] { return plate({}); });
    add(touch_pictures::knob, knob_picture);
    // The centre is captured by value, because the maker can run after this function has returned.
    add(touch_pictures::arrow_left, [c] {
        return plate([c](glm::vec2 p) {
            return triangle(p, c + glm::vec2{-30, 0}, c + glm::vec2{22, -30}, c + glm::vec2{22, 30});
        });
    });
    add(touch_pictures::arrow_right, [c] {
        return plate([c](glm::vec2 p) {
            return triangle(p, c + glm::vec2{30, 0}, c + glm::vec2{-22, -30}, c + glm::vec2{-22, 30});
        });
    });
    // Throttle: a pointer up over a bar; brake and reverse: the same pointing down.
    add(touch_pictures::throttle, [c] {
        return plate([c](glm::vec2 p) {
            // The smaller distance joins the two shapes. The triangle's base lies 4 below the
            // centre and the bar spans 16 to 28 below, so a gap of 12 pixels parts them.
            return std::min(triangle(p, c + glm::vec2{0, -34}, c + glm::vec2{-28, 4}, c + glm::vec2{28, 4}),
                            segment(p, c + glm::vec2{-24, 22}, c + glm::vec2{24, 22}, 6.0f));
        });
    });
    add(touch_pictures::brake, [c] {
        return plate([c](glm::vec2 p) {
            return std::min(triangle(p, c + glm::vec2{0, 34}, c + glm::vec2{-28, -4}, c + glm::vec2{28, -4}),
                            segment(p, c + glm::vec2{-24, -22}, c + glm::vec2{24, -22}, 6.0f));
        });
    });
    // Handbrake: the lever's warning sign, a ring round a bar.
    add(touch_pictures::handbrake, [c] {
        return plate([c](glm::vec2 p) {
            // The ring covers radii 23 to 33. The bar with its round caps reaches 20 from the
            // centre, which leaves 3 pixels clear.
            return std::min(std::fabs(circle(p, c, 28.0f)) - 5.0f,
                            segment(p, c + glm::vec2{0, -14}, c + glm::vec2{0, 14}, 6.0f));
        });
    });
    // Boost: two chevrons forward (up).
    add(touch_pictures::boost, [c] {
        return plate([c](glm::vec2 p) {
            // The first tip is 26 above the centre with its arms ending 22 lower and 22 to each
            // side; the second is the same shape 30 pixels further down.
            return std::min(chevron(p, c + glm::vec2{0, -26}, {0, -1}, 22.0f),
                            chevron(p, c + glm::vec2{0, 4}, {0, -1}, 22.0f));
        });
    });
}

}  // namespace platform
