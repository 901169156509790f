/*
 * Paints the track's surfaces and signs pixel by pixel in code, with no image files. The ground
 * pictures build on a hash of the pixel position: used directly it gives fine grain, and through
 * several layers of smooth noise it gives larger patches. Their result depends only on the
 * arguments, so the same seed gives the same picture again. Kerb, chequer, rail and window
 * pictures are fixed patterns, and signs add letters from a small built-in font. Drawing goes
 * through a canvas that turns colours from 0 to 1 into RGBA bytes.
 */
#include "content/materials/track_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>

namespace content {
namespace {

// The products wrap around, which is well defined for unsigned numbers. The shifts then fold high
// bits into the low ones, which matter most because unit() reads only the low 24.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 24 bits fit a float exactly, so the result runs evenly from 0 to 1 with both ends included.
float unit(std::uint32_t h) {
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Starts as opaque white. set() does not check its coordinates, so callers must stay inside the
// picture.
struct Canvas {
    platform::Picture p;
    Canvas(int w, int h) {
        p.width = w;
        p.height = h;
        p.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    }
    void set(int x, int y, glm::vec3 c, float a = 1.0f) {
        const auto at = static_cast<std::size_t>((y * p.width + x) * 4);
        // Clamping comes first because sums of noise and highlights may pass 1. Adding 0.5 makes
        // the cast round to the nearest: 0.5 gives 128.
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        p.rgba[at] = byte(c.r);
        p.rgba[at + 1] = byte(c.g);
        p.rgba[at + 2] = byte(c.b);
        p.rgba[at + 3] = byte(a);
    }
};

// Several octaves of tiling noise over a picture of `size` pixels: `cells` lattice cells at the
// coarsest octave.
float fractal(int x, int y, int size, int cells, std::uint32_t seed, int octaves = 4) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the lattice: 8 cells become 16, 32 and 64, with half the weight each
        // time.
        const int period = cells << o;
        // The scale makes `size` pixels span exactly one period. With size 64 and 8 cells, pixel
        // 64 lands on lattice point 8, which wraps to 0, so the picture repeats without a seam.
        const float scale = static_cast<float>(period) / static_cast<float>(size);
        sum += weight * tiling_noise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                                     seed + static_cast<std::uint32_t>(o) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    // Four octaves weigh 0.9375 together; dividing by the total brings the result back to the full
    // range of 0 to 1.
    return sum / total;
}

// 5 x 7 glyphs, a row a byte (low five bits, leftmost the highest).
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};
// The blank must stay the last entry, since glyph() falls back to whatever stands there.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Characters without an entry, lower-case letters among them, come out as a blank of the same
// width.
const Glyph& glyph(char c) {
    for (const Glyph& g : kFont) {
        if (g.c == c) {
            return g;
        }
    }
    return kFont[std::size(kFont) - 1];
}

}  // namespace

// Blends the hashed values of the four lattice points around (x, y). The period must be above
// zero, as positions are reduced by it.
float tiling_noise(float x, float y, int period, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Pictures ask for powers of two from the origin on: a mask then gives what the remainder
    // gives, without its division (four a sample, several samples a pixel).
    const bool mask = period > 0 && (period & (period - 1)) == 0 && fx >= 0.0f && fy >= 0.0f;
    const auto wrap = [period, mask](float v) {
        if (mask) {
            return static_cast<std::uint32_t>(static_cast<int>(v) & (period - 1));
        }
        // The remainder of a negative number is negative in C++, so the period is added back: with
        // period 8, -1 becomes 7.
        const int i = static_cast<int>(v) % period;
        return static_cast<std::uint32_t>(i < 0 ? i + period : i);
    };
    // The far neighbours wrap too: at x = 7.5 with period 8 the pair is 7 and 0, the same point
    // the next tile starts from.
    const std::uint32_t x0 = wrap(fx), x1 = wrap(fx + 1.0f), y0 = wrap(fy), y1 = wrap(fy + 1.0f);
    float tx = x - fx;
    float ty = y - fy;
    // This easing is flat at both ends, so neighbouring cells join without a visible crease: 0.25
    // becomes about 0.156.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = unit(hash(x0, y0, seed)), b = unit(hash(x1, y0, seed));
    const float c = unit(hash(x0, y1, seed)), d = unit(hash(x1, y1, seed));
    // Blends along x on the lower and the upper lattice row, then between the two along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

platform::Picture asphalt_picture(std::uint32_t seed) {
    Canvas c(256, 64);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(c.p.width);
            // The patches shift the base of 0.30 by up to 0.05 and the grain by up to 0.03, so
            // grey stays within 0.22 to 0.38 before the rubber darkens it.
            float grey = 0.30f + 0.10f * (fractal(x, y, 64, 8, seed) - 0.5f) +
                         0.06f * (unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed)) - 0.5f);
            // Rubber laid down in the middle of the lane.
            grey *= 1.0f - 0.10f * std::exp(-std::pow((u - 0.5f) / 0.16f, 2.0f));
            glm::vec3 colour(grey * 0.97f, grey * 0.98f, grey);
            // Taking the smaller distance treats both edges alike. The line between 0.25 and 0.40
            // m covers columns 5 and 6 and, mirrored, 249 and 250.
            const float from_edge = std::min(u, 1.0f - u) * 14.0f;  // metres on a 14 m road
            if (from_edge > 0.25f && from_edge < 0.40f) {
                colour = glm::vec3(0.86f);
            }
            c.set(x, y, colour);
        }
    }
    return c.p;
}

platform::Picture grass_picture(glm::vec3 grass, glm::vec3 dry, std::uint32_t seed) {
    Canvas c(128, 128);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            const float patch = fractal(x, y, 128, 4, seed);
            const float blade = unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 7u));
            // Patch values up to 0.35 are pure grass and those from 0.975 pure dry; 0.5 mixes in
            // 24 percent of dry.
            glm::vec3 colour = glm::mix(grass, dry, std::clamp((patch - 0.35f) * 1.6f, 0.0f, 1.0f));
            colour *= 0.86f + 0.26f * blade;
            // Alpha carries a broader noise of its own, with a shifted seed so that it does not
            // follow the colour patches.
            c.set(x, y, colour, fractal(x, y, 128, 2, seed + 91u, 3));
        }
    }
    return c.p;
}

platform::Picture sand_picture(glm::vec3 sand, std::uint32_t seed) {
    Canvas c(128, 128);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            const float grain = unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed));
            const float patch = fractal(x, y, 128, 4, seed + 3u);
            // Brightness runs from 0.84 to 1.12 of the given sand, and the canvas clamps what
            // passes 1. Alpha is again a separate noise, not a constant 1.
            c.set(x, y, sand * (0.84f + 0.18f * patch + 0.1f * grain), fractal(x, y, 128, 2, seed + 57u, 3));
        }
    }
    return c.p;
}

platform::Picture kerb_picture() {
    Canvas c(16, 64);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            // Half the height is red and half is light, so repeating the picture along y gives
            // evenly alternating blocks.
            const bool red = y < c.p.height / 2;
            c.set(x, y, red ? glm::vec3(0.78f, 0.10f, 0.08f) : glm::vec3(0.92f, 0.92f, 0.90f));
        }
    }
    return c.p;
}

platform::Picture chequer_picture() {
    Canvas c(64, 16);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            // Squares are 8 pixels wide, eight across and two down. Both counts are even, so the
            // pattern continues when the picture repeats.
            const bool white = ((x / 8) + (y / 8)) % 2 == 0;
            c.set(x, y, white ? glm::vec3(0.93f) : glm::vec3(0.06f));
        }
    }
    return c.p;
}

platform::Picture guard_rail_picture() {
    Canvas c(64, 128);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            const float up = (static_cast<float>(x) + 0.5f) / 64.0f;  // 0 at the foot, 1 at the top
            const float along = (static_cast<float>(y) + 0.5f) / 128.0f * 4.0f;  // metres
            const float noise = unit(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 17u));
            glm::vec3 colour(0.62f + 0.06f * noise, 0.61f + 0.06f * noise, 0.58f + 0.06f * noise);  // concrete
            // The 128 rows stand for 4 m, so a post appears every 2 m and is four rows wide: rows
            // 0 to 3 and 64 to 67. It starts above 0.3 of the height.
            const bool post = std::fmod(along, 2.0f) < 0.12f && up > 0.3f;
            if (post) {
                colour = glm::vec3(0.45f, 0.46f, 0.48f);
            }
            // Comes after the post so that the rail passes in front of it.
            if (up > 0.55f && up < 0.82f) {
                // The rail's two ridges catch the light.
                const float ridge = std::sin((up - 0.55f) / 0.27f * 6.2831853f * 1.5f);
                // The sine makes one and a half turns across the rail, which gives two bright
                // crests with one dark trough between them.
                colour = glm::vec3(0.72f, 0.74f, 0.77f) + glm::vec3(0.12f * ridge);
            }
            if (up > 0.97f) {
                colour *= 0.8f;
            }
            c.set(x, y, colour);
        }
    }
    return c.p;
}

platform::Picture windows_picture() {
    Canvas c(64, 64);
    for (int y = 0; y < c.p.height; ++y) {
        for (int x = 0; x < c.p.width; ++x) {
            // Leaves three columns of wall in each 16, so four windows of 13 columns stand side by
            // side, on rows 21 to 43.
            const bool glass = y > 20 && y < 44 && (x % 16) > 2;
            // The glass brightens towards low y: row 21 gets 0.115 added and row 43 only 0.005.
            c.set(x, y, glass ? glm::vec3(0.16f, 0.22f, 0.30f) + glm::vec3(0.12f * static_cast<float>(44 - y) / 24.0f)
                              : glm::vec3(0.90f, 0.89f, 0.86f));
        }
    }
    return c.p;
}

platform::Picture sign_picture(const std::string& text, glm::vec3 board, glm::vec3 letters, int width,
                               int height) {
    Canvas c(width, height);
    const int border = std::max(2, height / 12);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < border || y < border || x >= width - border || y >= height - border;
            c.set(x, y, edge ? letters : board);
        }
    }
    // As large as fits: each glyph 5 wide with a gap of 1, 7 high.
    const int n = static_cast<int>(text.size());
    // The last letter needs no gap, hence 6n - 1 cells across. "START" on 256 x 64 has a border of
    // 5, so the width allows 236 / 29 = 8 and the height 44 / 7 = 6, and the cell is 6 pixels. An
    // empty text divides by 1 instead of -1 and draws only the board.
    const int cell = std::max(1, std::min((width - 4 * border) / std::max(1, 6 * n - 1), (height - 4 * border) / 7));
    // Centres the text block: in the same example it is 174 wide and 42 high, and starts at (41,
    // 11).
    const int x0 = (width - cell * (6 * n - 1)) / 2;
    const int y0 = (height - cell * 7) / 2;
    for (int i = 0; i < n; ++i) {
        const Glyph& g = glyph(text[static_cast<std::size_t>(i)]);
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Column 0 tests bit 4 and column 4 tests bit 0, which keeps the letters from
                // being mirrored.
                if ((g.rows[static_cast<std::size_t>(row)] >> (4 - col) & 1) == 0) {
                    continue;
                }
                // Each set bit becomes a solid square of cell x cell pixels, and each letter
                // starts six cells after the one before.
                for (int dy = 0; dy < cell; ++dy) {
                    for (int dx = 0; dx < cell; ++dx) {
                        c.set(x0 + (i * 6 + col) * cell + dx, y0 + row * cell + dy, letters);
                    }
                }
            }
        }
    }
    return c.p;
}

}  // namespace content
