// The kit's pictures, drawn from vector shapes when first shown: white icons that an Image's
// colour tints, medals in their metals, and a few gradients.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "content/ui_kit/icon_canvas.h"
#include "content/ui_kit/ui_kit.h"
#include "platform/engine.h"

namespace content::ui_kit {

namespace {

using glm::vec2;
using glm::vec4;
using namespace shapes;

constexpr int icon_size = 64;
constexpr int medal_size = 128;
// Lengths are fractions of the picture's side, so this stroke is 6.4 pixels wide on a 64-pixel
// icon and shapes can be reused at medal size.
constexpr float stroke = 0.1f;
constexpr float pi = std::numbers::pi_v<float>;
const vec4 white{1.0f};

// The direction must have length 1, since it scales both the arms' reach back and their spread.
// Tip (0.34, 0.5) with direction (-1, 0) puts the arm ends at (0.54, 0.28) and (0.54, 0.72).
Shape chevron(vec2 tip, vec2 direction) {
    const vec2 side{-direction.y, direction.x};
    const vec2 back = tip - direction * 0.2f;
    return path({back + side * 0.22f, tip, back - side * 0.22f}, stroke * 1.1f);
}

Shape arrow(vec2 from, vec2 to) {
    const vec2 d = (to - from) / std::sqrt((to - from).x * (to - from).x + (to - from).y * (to - from).y);
    return unite(segment(from, to - d * 0.02f, stroke), chevron(to, d));
}

Shape trophy() {
    // Bowl: a cup narrowing to the stem, with two handles, a stem and a foot.
    const Shape bowl = polygon({{0.26f, 0.16f},
                                {0.74f, 0.16f},
                                {0.70f, 0.40f},
                                {0.60f, 0.55f},
                                {0.53f, 0.60f},
                                {0.47f, 0.60f},
                                {0.40f, 0.55f},
                                {0.30f, 0.40f}});
    // With y down, pi/2 to 3 pi/2 passes through the left side and -pi/2 to pi/2 through the
    // right, so both handles bulge away from the bowl.
    const Shape handles = unite(arc({0.27f, 0.30f}, 0.10f, 0.06f, pi * 0.5f, pi * 1.5f),
                                arc({0.73f, 0.30f}, 0.10f, 0.06f, -pi * 0.5f, pi * 0.5f));
    // The stem spans y 0.59 to 0.77, overlapping the bowl, which ends at 0.60, and the foot, which
    // starts at 0.76. Without the overlap the soft edges could leave a faint seam.
    const Shape stem = box({0.5f, 0.68f}, {0.045f, 0.09f});
    const Shape foot =
        unite(box({0.5f, 0.80f}, {0.17f, 0.04f}, 0.02f), box({0.5f, 0.86f}, {0.22f, 0.04f}, 0.02f));
    return unite(unite(bowl, handles), unite(stem, foot));
}

Shape gear() {
    Shape out = circle({0.5f, 0.5f}, 0.27f);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * pi / 4.0f;
        const vec2 dir{std::cos(a), std::sin(a)};
        // A tooth starts at radius 0.22, inside the 0.27 disc, so it joins without a gap; its
        // round end reaches 0.36 + 0.065 = 0.425.
        out = unite(out, segment(vec2(0.5f) + dir * 0.22f, vec2(0.5f) + dir * 0.36f, 0.13f));
    }
    return subtract(out, circle({0.5f, 0.5f}, 0.11f));
}

Shape car_side() {
    const Shape body = box({0.5f, 0.58f}, {0.40f, 0.10f}, 0.06f);
    const Shape cabin = polygon({{0.28f, 0.50f}, {0.38f, 0.32f}, {0.64f, 0.32f}, {0.76f, 0.50f}});
    const Shape wheels = unite(circle({0.28f, 0.70f}, 0.10f), circle({0.72f, 0.70f}, 0.10f));
    const Shape arches = unite(circle({0.28f, 0.70f}, 0.14f), circle({0.72f, 0.70f}, 0.14f));
    const Shape windows = unite(polygon({{0.35f, 0.48f}, {0.41f, 0.37f}, {0.49f, 0.37f}, {0.49f, 0.48f}}),
                                polygon({{0.53f, 0.48f}, {0.53f, 0.37f}, {0.62f, 0.37f}, {0.69f, 0.48f}}));
    // The order matters: the arches are cut first and the wheels added last, or the cuts would
    // remove them. Radii 0.14 and 0.10 leave a clear gap of 0.04 around each wheel.
    return unite(subtract(subtract(unite(body, cabin), arches), windows), wheels);
}

using Painter = std::function<void(IconCanvas&)>;

// Builds the shapes without painting a pixel. The names become part of the resource keys in
// register_resources, so renaming an entry changes the key it is looked up by.
std::vector<std::pair<std::string, Painter>> icon_table() {
    std::vector<std::pair<std::string, Painter>> t;
    const auto shape = [&t](std::string name, Shape s) {
        // The painter owns its shape, so it stays usable after this function's locals are gone.
        t.emplace_back(std::move(name), [s = std::move(s)](IconCanvas& c) { c.fill(s, white); });
    };
    shape("pause",
          unite(box({0.36f, 0.5f}, {0.08f, 0.27f}, 0.04f), box({0.64f, 0.5f}, {0.08f, 0.27f}, 0.04f)));
    shape("play", polygon({{0.32f, 0.2f}, {0.80f, 0.5f}, {0.32f, 0.8f}}));
    shape("camera", subtract(unite(box({0.5f, 0.56f}, {0.36f, 0.24f}, 0.07f),
                                   box({0.5f, 0.30f}, {0.13f, 0.06f}, 0.03f)),
                             ring({0.5f, 0.56f}, 0.13f, 0.07f)));
    // The arc sweeps 306 degrees, from -63 to 243, leaving a 54-degree gap centred on the top. The
    // triangle sits on the -63-degree end as the arrow head.
    shape("reset", unite(arc({0.5f, 0.52f}, 0.27f, stroke, -pi * 0.35f, pi * 1.35f),
                         polygon({{0.62f, 0.12f}, {0.86f, 0.30f}, {0.60f, 0.40f}})));
    // The half circle's ends lie at (0.52, 0.34) and (0.52, 0.78), exactly where the two straight
    // strokes meet it; moving one means moving the other.
    shape("back", unite(arc({0.52f, 0.56f}, 0.22f, stroke, -pi * 0.5f, pi * 0.5f),
                        unite(segment({0.30f, 0.34f}, {0.52f, 0.34f}, stroke),
                              unite(segment({0.52f, 0.78f}, {0.40f, 0.78f}, stroke),
                                    chevron({0.18f, 0.34f}, {-1.0f, 0.0f})))));
    shape("cup", trophy());
    shape("star", star({0.5f, 0.53f}, 0.40f, 0.17f));
    // Drawn smaller than the full star because the outline adds 0.035 outside: 0.36 + 0.035 =
    // 0.395, close to the full star's 0.40.
    shape("star.empty", outline(star({0.5f, 0.53f}, 0.36f, 0.155f), 0.07f));
    // From pi to 2 pi is the upper half of the circle with y down. The shackle's round ends reach
    // y 0.45, just into the body, whose top is at 0.44.
    shape("lock", subtract(unite(box({0.5f, 0.64f}, {0.27f, 0.20f}, 0.05f),
                                 arc({0.5f, 0.40f}, 0.16f, stroke, pi, 2.0f * pi)),
                           unite(circle({0.5f, 0.60f}, 0.055f), box({0.5f, 0.70f}, {0.022f, 0.07f}))));
    shape("coin", unite(subtract(circle({0.5f, 0.5f}, 0.36f), ring({0.5f, 0.5f}, 0.27f, 0.045f)),
                        box({0.5f, 0.5f}, {0.0f, 0.0f})));
    // The square cut out of the head extends past the circle at the upper right, which opens the
    // jaw instead of leaving a closed hole.
    shape("wrench",
          subtract(unite(segment({0.30f, 0.70f}, {0.60f, 0.40f}, 0.13f), circle({0.66f, 0.34f}, 0.17f)),
                   unite(box({0.74f, 0.26f}, {0.07f, 0.07f}), circle({0.30f, 0.70f}, 0.03f))));
    // The triangle's base corners lie 0.195 to either side at y 0.52, where the circle is about
    // 0.196 wide on each side, so the drop's outline runs on without a step.
    shape("paint",
          unite(circle({0.5f, 0.62f}, 0.22f), polygon({{0.5f, 0.14f}, {0.695f, 0.52f}, {0.305f, 0.52f}})));
    {
        Shape rim = ring({0.5f, 0.5f}, 0.33f, 0.08f);
        rim = unite(rim, circle({0.5f, 0.5f}, 0.09f));
        for (int i = 0; i < 5; ++i) {
            const float a = -pi / 2.0f + static_cast<float>(i) * 2.0f * pi / 5.0f;
            // Spokes stop at 0.31, within the ring's band of 0.29 to 0.37. They all start at the
            // centre, so the axle hole has to be cut after they are joined.
            rim =
                unite(rim, segment({0.5f, 0.5f}, vec2(0.5f) + 0.31f * vec2(std::cos(a), std::sin(a)), 0.08f));
        }
        shape("rim", subtract(rim, circle({0.5f, 0.5f}, 0.035f)));
    }
    shape("car", car_side());
    shape("settings", gear());
    shape("info", subtract(circle({0.5f, 0.5f}, 0.38f),
                           unite(circle({0.5f, 0.31f}, 0.055f), box({0.5f, 0.60f}, {0.045f, 0.16f}, 0.02f))));
    shape("shop", subtract(unite(box({0.5f, 0.62f}, {0.30f, 0.24f}, 0.05f),
                                 arc({0.5f, 0.38f}, 0.14f, 0.07f, pi, 2.0f * pi)),
                           unite(circle({0.38f, 0.50f}, 0.03f), circle({0.62f, 0.50f}, 0.03f))));
    shape("close", unite(segment({0.26f, 0.26f}, {0.74f, 0.74f}, stroke * 1.2f),
                         segment({0.74f, 0.26f}, {0.26f, 0.74f}, stroke * 1.2f)));
    shape("arrow.left", chevron({0.34f, 0.5f}, {-1.0f, 0.0f}));
    shape("arrow.right", chevron({0.66f, 0.5f}, {1.0f, 0.0f}));
    shape("arrow.up", chevron({0.5f, 0.34f}, {0.0f, -1.0f}));
    shape("arrow.down", chevron({0.5f, 0.66f}, {0.0f, 1.0f}));
    shape("check", path({{0.22f, 0.52f}, {0.42f, 0.72f}, {0.80f, 0.30f}}, stroke * 1.3f));
    // The cuts form the ribbon and the lid's edge: a vertical slot from x 0.465 to 0.535, and a
    // gap from y 0.47 to 0.51 that parts the lid from the box.
    shape("gift",
          subtract(unite(unite(box({0.5f, 0.66f}, {0.28f, 0.20f}, 0.03f),
                               box({0.5f, 0.40f}, {0.33f, 0.07f}, 0.03f)),
                         unite(ring({0.40f, 0.25f}, 0.08f, 0.05f), ring({0.60f, 0.25f}, 0.08f, 0.05f))),
                   unite(box({0.5f, 0.62f}, {0.035f, 0.30f}), box({0.5f, 0.49f}, {0.40f, 0.02f}))));
    shape("video", unite(box({0.42f, 0.5f}, {0.26f, 0.20f}, 0.05f),
                         polygon({{0.66f, 0.5f}, {0.88f, 0.32f}, {0.88f, 0.68f}})));
    (void)arrow;
    return t;
}

// A cup in a metal: darker at the bottom, a light band down its left side for the shine.
platform::Picture medal_cup(vec4 metal) {
    IconCanvas c(medal_size);
    // Brightening can pass 1, so it is capped: a channel of 0.8 gives 1.08 and is held at 1, while
    // the dark end gets 0.44.
    const vec4 light{glm::min(glm::vec3(metal) * 1.25f + 0.08f, glm::vec3(1.0f)), 1.0f};
    const vec4 dark{glm::vec3(metal) * 0.55f, 1.0f};
    const Shape cup = trophy();
    // Painted before the cup, whose fill then hides the inner half of the line. What remains is a
    // dark rim 0.0175 wide, about 2 pixels at medal size.
    c.fill(outline(cup, 0.035f), vec4(glm::vec3(metal) * 0.35f, 1.0f));
    c.fill_gradient(cup, light, dark, 0.16f, 0.9f);
    // The highlight: a soft band across the bowl's left.
    const Shape bowl_shine =
        intersect(cup, polygon({{0.33f, 0.18f}, {0.42f, 0.18f}, {0.42f, 0.52f}, {0.38f, 0.48f}}));
    // Intersecting with the cup keeps the shine from spilling past its edge if the band or the cup
    // is reshaped.
    c.fill(bowl_shine, vec4(1.0f, 1.0f, 1.0f, 0.55f));
    c.fill(intersect(cup, box({0.5f, 0.86f}, {0.2f, 0.008f})), vec4(1.0f, 1.0f, 1.0f, 0.35f));
    return c.picture();
}

platform::Picture medal_star(bool full) {
    IconCanvas c(icon_size);
    const Shape s = star({0.5f, 0.53f}, 0.40f, 0.17f);
    // The full star draws its outline first, so the fill covers the inner half and a 0.02 rim is
    // left. The empty star draws it last, so the whole 0.06 line shows.
    if (full) {
        c.fill(outline(s, 0.04f), palette::rgb(0x8A5A00));
        // The gradient's limits match the star's own height: the top point is at 0.53 - 0.40 =
        // 0.13 and the lowest points are near 0.85.
        c.fill_gradient(s, palette::rgb(0xFFE07A), palette::rgb(0xF5A000), 0.13f, 0.85f);
        c.fill(intersect(s, box({0.5f, 0.3f}, {0.4f, 0.14f})), vec4(1.0f, 1.0f, 1.0f, 0.25f));
    } else {
        c.fill(s, palette::rgb(0x000000, 0.35f));
        c.fill(outline(s, 0.06f), palette::rgb(0x7D8894));
    }
    return c.picture();
}

// One pixel wide, since the colour changes only with height. Needs a height of at least 2, because
// height - 1 is a divisor, and colours within 0 to 1, because nothing is clamped before the
// conversion to bytes.
platform::Picture vertical_gradient(vec4 top, vec4 bottom, int height = 64) {
    platform::Picture p{1, height, std::vector<std::uint8_t>(static_cast<std::size_t>(height) * 4)};
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 makes the first row exactly `top` and the last exactly `bottom`;
        // an end alpha of 0.75 is stored as 191.
        const float t = static_cast<float>(y) / static_cast<float>(height - 1);
        const vec4 c = top + (bottom - top) * t;
        for (int k = 0; k < 4; ++k) {
            p.rgba[static_cast<std::size_t>(y) * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        }
    }
    return p;
}

}  // namespace

// Lists the table's names without the "ui/icons/" prefix, in table order; cups, stars and
// gradients are not included.
std::vector<std::string> icon_names() {
    std::vector<std::string> out;
    for (const auto& [name, painter] : icon_table()) {
        out.push_back(name);
    }
    return out;
}

void register_resources(platform::Engine& engine) {
    auto& res = engine.resources();
    // Each picture is drawn on its first lookup: a run shows a few of them, a headless one none.
    const auto table = std::make_shared<const std::vector<std::pair<std::string, Painter>>>(icon_table());
    for (std::size_t i = 0; i < table->size(); ++i) {
        // Each maker holds a share of the table and its own copy of i, so the painters stay alive
        // after this function returns.
        res.add_picture_maker("ui/icons/" + (*table)[i].first, [table, i] {
            IconCanvas c(icon_size);
            (*table)[i].second(c);
            return c.picture();
        });
    }
    res.add_picture_maker("ui/cups/gold", [] { return medal_cup(palette::gold); });
    res.add_picture_maker("ui/cups/silver", [] { return medal_cup(palette::silver); });
    res.add_picture_maker("ui/cups/bronze", [] { return medal_cup(palette::bronze); });
    res.add_picture_maker("ui/stars/full", [] { return medal_star(true); });
    res.add_picture_maker("ui/stars/empty", [] { return medal_star(false); });
    res.add_picture_maker("ui/gradients/shade", [] {
        return vertical_gradient({0, 0, 0, 0}, {0, 0, 0, 0.75f});
    });
    // Keeps white in all rows and fades just the alpha, so the transparent end does not darken
    // towards black.
    res.add_picture_maker("ui/gradients/sheen", [] {
        return vertical_gradient({1, 1, 1, 0.22f}, {1, 1, 1, 0});
    });
    res.add_picture_maker("ui/gradients/background", [] {
        return vertical_gradient(palette::background_top, palette::background_bottom, 256);
    });
}

}  // namespace content::ui_kit
